/*
 * Builds the placeholder main dialog from template 102, or from a fallback of the program's own
 * size when the template cannot be loaded. At start-up it titles the window from a fresh
 * LanguageTable read from the current language file.
 */
#include "app/startup/placeholder_main_dialog.h"

#include <algorithm>

#include "app/executable_path.h"
#include "app/language_table.h"
#include "app/settings_file.h"
#include "platform/win_app.h"

namespace {

constexpr UINT kMainTemplate = 102;

}  // namespace

DialogTemplate CPlaceholderMainDlg::MakeTemplate(quandle::Program program) {
  std::optional<DialogTemplate> loaded = LoadDialogTemplate(kMainTemplate);
  DialogTemplate t;
  if (loaded) {
    t = *loaded;
  } else {
    t.number = static_cast<int>(kMainTemplate);
    t.width = program == quandle::Program::Sound ? 456 : 472;
    t.height = program == quandle::Program::Sound ? 287 : 362;
    t.pointSize = 9;
    t.faceName = "MS Shell Dlg";
    t.styles = {"popup", "visible", "appwindow", "acceptfiles"};
  }
  // These styles are added even when the template lacks them, so the window always has a title bar
  // and a close box.
  for (const char* style : {"caption", "sysmenu", "minimizebox"}) {
    if (!t.HasStyle(style)) t.styles.emplace_back(style);
  }
  // Skinned buttons draw nothing until their skin exists; show them as plain buttons.
  for (DialogControlTemplate& c : t.controls) {
    c.flags.erase(std::remove(c.flags.begin(), c.flags.end(), "ownerdraw"), c.flags.end());
  }
  return t;
}

CPlaceholderMainDlg::CPlaceholderMainDlg(quandle::Program program) : CDialog(MakeTemplate(program)) {}

std::string CPlaceholderMainDlg::CaptionFromLanguage() {
  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  // A default-constructed table has no built-in English, so the name is empty when the file lacks
  // it and OnInitDialog falls back to the application name.
  quandle::LanguageTable texts;
  texts.Load(quandle::CurrentLanguageFilePath(settings));
  const std::string name = texts.Text("APPLICATION", "name");
  if (name.empty()) return {};
  return name + " " + texts.Text("APPLICATION", "version");
}

BOOL CPlaceholderMainDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string caption = CaptionFromLanguage();
  if (caption.empty()) caption = AfxGetAppName();
  SetWindowText(caption);
  return TRUE;
}

void CPlaceholderMainDlg::OnDropFiles(HDROP) {
  // Files are accepted (the window takes drops); loading them belongs to the real main window.
}
