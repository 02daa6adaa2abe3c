/*
 * Wraps a QSlider in the classic trackbar calls. WidgetAttached turns the slider's signals into
 * WM_HSCROLL or WM_VSCROLL messages sent to the parent window. The setters and getters work on the
 * widget directly and do nothing, or return 0, while it does not exist.
 */
#include "platform/slider_ctrl.h"

#include <QSlider>
#include <QTimer>

#include "platform/wnd_host.h"

namespace {
QSlider* Slider(QWidget* w) { return qobject_cast<QSlider*>(w); }
}  // namespace

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("msctls_trackbar32", nullptr, style, rect, parent, id);
}

QWidget* CSliderCtrl::CreateWidget(QWidget* parent, DWORD style, DWORD) {
  // TBS_VERT in the creation style picks the orientation; the range starts at 0..100 with a page
  // step of 20.
  auto* slider = new platform_detail::Host<QSlider>(WidgetKind::Slider, (style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal,
                                                    parent);
  slider->setRange(0, 100);
  slider->setPageStep(20);
  slider->setFocusPolicy(Qt::StrongFocus);
  return slider;
}

void CSliderCtrl::Scroll(UINT code, int pos) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  // The notification code goes in the low word of wParam and the position in the high word, and
  // lParam carries this slider's handle so the parent can tell which control scrolled.
  parent->SendMessage((style_ & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<unsigned>(pos)),
                      reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CSliderCtrl::WidgetAttached() {
  QSlider* slider = Slider(Widget());
  if (slider == nullptr) return;
  // Dragging reports each position as TB_THUMBTRACK; releasing reports the final value as
  // TB_THUMBPOSITION, followed by TB_ENDTRACK.
  QObject::connect(slider, &QSlider::sliderMoved, SignalContext(), [this](int v) { Scroll(TB_THUMBTRACK, v); });
  QObject::connect(slider, &QSlider::sliderReleased, SignalContext(), [this, slider] {
    Scroll(TB_THUMBPOSITION, slider->value());
    Scroll(TB_ENDTRACK, 0);
  });
  QObject::connect(slider, &QSlider::actionTriggered, SignalContext(), [this](int action) {
    UINT code = 0;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = TB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = TB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = TB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = TB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = TB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = TB_BOTTOM; break;
      // Other actions, such as moving the thumb by dragging, are already reported through
      // sliderMoved.
      default: return;
    }
    // The action is reported before the slider takes its new value; report after it.
    QTimer::singleShot(0, SignalContext(), [this, code] {
      Scroll(code, 0);
      Scroll(TB_ENDTRACK, 0);
    });
  });
}

void CSliderCtrl::SetRange(int min, int max, BOOL) {
  // A maximum below the minimum collapses the range to the minimum; the redraw flag is not used.
  if (QSlider* s = Slider(Widget())) s->setRange(min, std::max(min, max));
}
void CSliderCtrl::SetRangeMin(int min, BOOL) {
  if (QSlider* s = Slider(Widget())) s->setMinimum(min);
}
void CSliderCtrl::SetRangeMax(int max, BOOL) {
  if (QSlider* s = Slider(Widget())) s->setMaximum(max);
}
void CSliderCtrl::GetRange(int& min, int& max) const {
  min = GetRangeMin();
  max = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const {
  QSlider* s = Slider(Widget());
  return s != nullptr ? s->minimum() : 0;
}
int CSliderCtrl::GetRangeMax() const {
  QSlider* s = Slider(Widget());
  return s != nullptr ? s->maximum() : 0;
}
void CSliderCtrl::SetPos(int pos) {
  if (QSlider* s = Slider(Widget())) {
    // Blocking the widget's signals stops a position set by the program from being sent out as a
    // change of the slider.
    const QSignalBlocker block(s);
    s->setValue(pos);
    s->update();
  }
}
int CSliderCtrl::GetPos() const {
  QSlider* s = Slider(Widget());
  return s != nullptr ? s->value() : 0;
}
int CSliderCtrl::SetPageSize(int size) {
  QSlider* s = Slider(Widget());
  if (s == nullptr) return 0;
  const int old = s->pageStep();
  s->setPageStep(size);
  return old;
}
int CSliderCtrl::GetPageSize() const {
  QSlider* s = Slider(Widget());
  return s != nullptr ? s->pageStep() : 0;
}
int CSliderCtrl::SetLineSize(int size) {
  QSlider* s = Slider(Widget());
  if (s == nullptr) return 0;
  const int old = s->singleStep();
  s->setSingleStep(size);
  return old;
}
int CSliderCtrl::GetLineSize() const {
  QSlider* s = Slider(Widget());
  return s != nullptr ? s->singleStep() : 0;
}
void CSliderCtrl::SetTicFreq(int freq) {
  if (QSlider* s = Slider(Widget())) {
    s->setTickInterval(freq);
    // A frequency of zero or less removes the tick marks.
    s->setTickPosition(freq > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
  }
}
