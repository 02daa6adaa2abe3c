/*
 * Base for the skinned dialogs: each one can be dragged by its body, reloads its language at
 * initialisation and lays itself out mirrored when the language is right to left. It paints the
 * skin's picture behind hollow controls, or behind its control brush.
 */
#include "shared_ui/skinned_dialog.h"

#include "platform/dc.h"
#include "platform/image.h"
#include "shared_ui/right_to_left.h"

void DragByBody(CWnd& window) {
  // Posting a caption hit with the cursor's last message position makes a press on the body move
  // the window, as a press on a title bar would.
  window.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(GetMessagePos()));
}

CSkinnedDialog::CSkinnedDialog(UINT templateId, CWnd* parent, Skin skin)
    : CDialog(templateId, parent), m_skin(skin), m_texts(skin.program) {
  m_controlBrush.CreateSolidBrush(skin.controlBack);
}

BOOL CSkinnedDialog::OnInitDialog() {
  // The texts are refreshed before the base initialisation runs, and the mirroring comes after it.
  m_texts = quandle::CurrentLanguage(m_skin.program);
  const BOOL result = CDialog::OnInitDialog();
  quandle::LayOutForDirection(*this);
  return result;
}

BOOL CSkinnedDialog::OnEraseBkgnd(CDC* dc) {
  CImage background;
  // The picture is loaded from its file on each erase.
  background.Load(m_skin.backgroundImage);
  CRect client;
  GetClientRect(&client);
  quandle::DrawSkinBackground(dc, background, client, quandle::IsMirrored(*this));
  return CDialog::OnEraseBkgnd(dc);
}

HBRUSH CSkinnedDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
  dc->SetTextColor(m_skin.text);
  dc->SetBkMode(TRANSPARENT);
  // The dialog itself stays hollow so that the default erase keeps the background picture.
  if (wnd == nullptr || wnd == this) return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  // Each child gets the one control brush, made from the skin in the constructor.
  return &m_controlBrush;
}

void CSkinnedDialog::OnLButtonDown(UINT flags, CPoint point) {
  DragByBody(*this);
  CDialog::OnLButtonDown(flags, point);
}
