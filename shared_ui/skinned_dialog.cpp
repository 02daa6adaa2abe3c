#include "shared_ui/skinned_dialog.h"

#include "platform/dc.h"
#include "platform/image.h"

void DragByBody(CWnd& window) {
  window.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(GetMessagePos()));
}

CSkinnedDialog::CSkinnedDialog(UINT templateId, CWnd* parent, Skin skin)
    : CDialog(templateId, parent), m_skin(skin) {
  m_controlBrush.CreateSolidBrush(skin.controlBack);
}

BOOL CSkinnedDialog::OnEraseBkgnd(CDC* dc) {
  CImage background;
  background.Load(m_skin.backgroundImage);
  CRect client;
  GetClientRect(&client);
  background.Draw(dc, client);
  return CDialog::OnEraseBkgnd(dc);
}

HBRUSH CSkinnedDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
  dc->SetTextColor(m_skin.text);
  dc->SetBkMode(TRANSPARENT);
  // The dialog itself stays hollow so that the default erase keeps the background picture.
  if (wnd == nullptr || wnd == this) return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  return &m_controlBrush;
}

void CSkinnedDialog::OnLButtonDown(UINT flags, CPoint point) {
  DragByBody(*this);
  CDialog::OnLButtonDown(flags, point);
}
