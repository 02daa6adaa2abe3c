/*
 * Keeps a map from each tool window's widget to its text and writes that text into the widget's
 * own Qt tool tip, or an empty tip while inactive. The map keys are QPointers, so a deleted widget
 * reads as null. AddTool and UpdateTipText store the text and show it, DelTool clears the tip and
 * forgets it, and Activate rewrites the tip of every stored widget.
 */
#include "platform/tool_tip.h"

#include "platform/wnd_host.h"

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  const RECT none{0, 0, 0, 0};
  // Created without WS_VISIBLE and hidden: this window itself never appears.
  if (!CWnd::Create("tooltips_class32", nullptr, style & ~WS_VISIBLE, none, parent, 0)) return FALSE;
  Widget()->hide();
  return TRUE;
}

void CToolTipCtrl::Show(QWidget* widget, const std::string& text) {
  if (widget != nullptr) widget->setToolTip(active_ ? QString::fromStdString(text) : QString());
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const std::string& text, const RECT*, UINT_PTR) {
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return FALSE;
  // Adding the same window again replaces its text.
  tools_[QPointer<QWidget>(wnd->GetSafeHwnd())] = text;
  Show(wnd->GetSafeHwnd(), text);
  return TRUE;
}

void CToolTipCtrl::UpdateTipText(const std::string& text, CWnd* wnd, UINT_PTR id) {
  if (wnd == nullptr) return;
  const auto it = tools_.find(QPointer<QWidget>(wnd->GetSafeHwnd()));
  if (it == tools_.end()) {
    // A window with no entry yet is added.
    AddTool(wnd, text, nullptr, id);
    return;
  }
  it->second = text;
  Show(wnd->GetSafeHwnd(), text);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR) {
  if (wnd == nullptr) return;
  const auto it = tools_.find(QPointer<QWidget>(wnd->GetSafeHwnd()));
  if (it == tools_.end()) return;
  if (!it->first.isNull()) it->first->setToolTip(QString());
  tools_.erase(it);
}

void CToolTipCtrl::Activate(BOOL activate) {
  active_ = activate != FALSE;
  // Entries whose widget was deleted stay in the map; Show ignores their null pointer.
  for (const auto& [widget, text] : tools_) Show(widget.data(), text);
}
