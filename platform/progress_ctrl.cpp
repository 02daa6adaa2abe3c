/*
 * Wraps a QProgressBar with no text in the classic progress-control calls. Each call looks up the
 * widget again through Bar and does nothing, or returns 0, while there is no widget; the step size
 * and the two colors are kept on the object itself.
 */
#include "platform/progress_ctrl.h"

#include <QProgressBar>

#include "platform/wnd_host.h"

namespace {
QProgressBar* Bar(QWidget* w) { return qobject_cast<QProgressBar*>(w); }
}  // namespace

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("msctls_progress32", nullptr, style, rect, parent, id);
}

QWidget* CProgressCtrl::CreateWidget(QWidget* parent, DWORD, DWORD) {
  auto* bar = new platform_detail::Host<QProgressBar>(WidgetKind::Progress, parent);
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  return bar;
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  // An upper bound below the lower one collapses the range to a single value: SetRange32(50, 10)
  // gives 50..50.
  if (QProgressBar* bar = Bar(Widget())) bar->setRange(lower, std::max(lower, upper));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  QProgressBar* bar = Bar(Widget());
  lower = bar != nullptr ? bar->minimum() : 0;
  upper = bar != nullptr ? bar->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos) {
  QProgressBar* bar = Bar(Widget());
  if (bar == nullptr) return 0;
  const int old = GetPos();
  bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
  return old;
}

int CProgressCtrl::GetPos() const {
  QProgressBar* bar = Bar(Widget());
  if (bar == nullptr) return 0;
  // A value below the minimum, which QProgressBar holds when it shows no progress, is reported as
  // the minimum.
  return bar->value() < bar->minimum() ? bar->minimum() : bar->value();
}

int CProgressCtrl::SetStep(int step) { return std::exchange(step_, step); }

int CProgressCtrl::StepIt() {
  QProgressBar* bar = Bar(Widget());
  if (bar == nullptr) return 0;
  const int old = GetPos();
  // With range 0..100, position 95 and step 10, next is 105, which wraps to 0 + 5 = 5; the clamp
  // then catches steps larger than the whole range and negative steps below the minimum.
  int next = old + step_;
  // Stepping past the end starts again from the beginning, as the classic bar does.
  if (next > bar->maximum()) next = bar->minimum() + (next - bar->maximum());
  bar->setValue(std::clamp(next, bar->minimum(), bar->maximum()));
  return old;
}

COLORREF CProgressCtrl::SetBarColor(COLORREF color) {
  const COLORREF old = std::exchange(bar_, color);
  // Without a widget, or for CLR_DEFAULT, the color is only recorded and the palette is left as it
  // is.
  if (QProgressBar* bar = Bar(Widget()); bar != nullptr && color != CLR_DEFAULT) {
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Highlight, ToQColor(color));
    bar->setPalette(pal);
  }
  return old;
}

COLORREF CProgressCtrl::SetBkColor(COLORREF color) {
  const COLORREF old = std::exchange(back_, color);
  if (QProgressBar* bar = Bar(Widget()); bar != nullptr && color != CLR_DEFAULT) {
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    pal.setColor(QPalette::Window, ToQColor(color));
    bar->setPalette(pal);
  }
  return old;
}
