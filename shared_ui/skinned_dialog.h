// What the skinned windows of both programs share: a frameless window moves when its body is
// pressed, and the small settings dialogs draw a background picture under controls that all take
// one text colour on one solid brush. User-interface thread only.
#pragma once

#include "platform/dialog.h"
#include "platform/gdi_objects.h"

// Moves the frameless `window` with the mouse, as a press on a caption would: call it from the
// window's left-button-down handler.
void DragByBody(CWnd& window);

// The settings dialogs: the picture `backgroundImage` (a path in the program folder, read again at
// every erase so a replaced skin shows at the next repaint) stretched over the whole window, every
// control's text in `text` on a solid `controlBack`, and dragging by the body.
class CSkinnedDialog : public CDialog {
 public:
  struct Skin {
    const char* backgroundImage;
    COLORREF text;
    COLORREF controlBack;
  };
  CSkinnedDialog(UINT templateId, CWnd* parent, Skin skin);

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  Skin m_skin;
  CBrush m_controlBrush;
};
