#include "shared_ui/main_window_base.h"

#include "platform/cursor.h"
#include "shared_ui/skinned_dialog.h"

CMainWindowBase::CMainWindowBase(UINT templateId, CWnd* parent, Ids ids) : CDialog(templateId, parent), m_ids(ids) {}

BOOL CMainWindowBase::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE) {
    OnDeleteKey();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CMainWindowBase::OnTimer(UINT_PTR id) {
  if (id == m_ids.positionTimer) {
    OnPositionTimer();
  } else if (id == m_ids.jobTimer) {
    OnJobTimer();
  } else {
    CDialog::OnTimer(id);
  }
}

void CMainWindowBase::OnLButtonDown(UINT flags, CPoint point) {
  DragByBody(*this);
  CDialog::OnLButtonDown(flags, point);
}

BOOL CMainWindowBase::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  const int id = wnd != nullptr ? wnd->GetDlgCtrlID() : 0;
  if (id == m_ids.slider) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  if (id == m_ids.startEditor || id == m_ids.endEditor) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
  }
  return CDialog::OnSetCursor(wnd, hitTest, message);
}
