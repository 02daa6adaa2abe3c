// A stand-in main window until each program's own main window exists: the program's main dialog
// template (102) laid out as it is, with plain buttons, inert, and a title bar carrying the
// caption of the language table (APPLICATION name + " " + version) so it can be moved and
// closed. Without the template it is an empty window of the main window's size. Closing it ends
// the program. User-interface thread only.
#pragma once

#include <string>

#include "app/program.h"
#include "platform/dialog.h"

class CPlaceholderMainDlg : public CDialog {
 public:
  explicit CPlaceholderMainDlg(quandle::Program program);

  // The caption from the current language file ("" when it has no name).
  static std::string CaptionFromLanguage();

 protected:
  BOOL OnInitDialog() override;
  void OnDropFiles(HDROP drop) override;

 private:
  static DialogTemplate MakeTemplate(quandle::Program program);
};
