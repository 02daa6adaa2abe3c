// What the skinned windows of both programs share: a frameless window moves when its body is
// pressed, and the small settings dialogs draw a background picture under controls that all take
// one text colour on one solid brush. User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/language_table.h"
#include "app/program.h"
#include "platform/dialog.h"
#include "platform/gdi_objects.h"

// Moves the frameless `window` with the mouse, as a press on a caption would: call it from the
// window's left-button-down handler.
void DragByBody(CWnd& window);

// The settings dialogs: the picture `backgroundImage` (a path in the program folder, read again at
// every erase so a replaced skin shows at the next repaint) stretched over the whole window, every
// control's text in `text` on a solid `controlBack`, and dragging by the body. Each opening reads
// the program's current language (Texts) and lays the dialog out in its direction (right_to_left.h).
class CSkinnedDialog : public CDialog {
 public:
  struct Skin {
    const char* backgroundImage;
    COLORREF text;
    COLORREF controlBack;
    quandle::Program program;
  };
  CSkinnedDialog(UINT templateId, CWnd* parent, Skin skin);

 protected:
  // Reads the current language, then the base's start-up, then mirrors for a right-to-left one.
  BOOL OnInitDialog() override;
  // The texts of the current language as this opening read them (built-in English under them).
  const quandle::LanguageTable& Texts() const { return m_texts; }
  std::string Text(std::string_view section, std::string_view key) const { return m_texts.Text(section, key); }
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  Skin m_skin;
  quandle::LanguageTable m_texts;
  CBrush m_controlBrush;
};
