/*
 * Runs the output-folder browser until the user cancels, picks a writable existing folder, or
 * picks one that cannot be written to; only a missing folder reopens the browser.
 */
#include "video_ui/output_folder.h"

#include "platform/folder_dialog.h"
#include "platform/message_box.h"

namespace quandle::clip {

std::optional<std::string> BrowseOutputFolder(CWnd* owner, const LanguageTable& texts, const std::string& initialFolder) {
  for (;;) {
    const std::optional<std::string> chosen = BrowseForFolder(owner, texts.Text("JIEMIAN", "xzml"), initialFolder);
    if (!chosen.has_value() || chosen->empty()) return std::nullopt;
    if (!FolderIsThere(*chosen)) {
      ShowMessageBox(owner, texts.Text("TISHI", "mlwx"), "", MB_OK | MB_ICONWARNING);
      // The browser reopens at initialFolder, not at the refused choice.
      continue;  // asked again
    }
    if (!CanCreateFileIn(*chosen)) {
      ShowMessageBox(owner, texts.Text("TISHI", "mlwqx"), "", MB_OK | MB_ICONWARNING);
      return std::nullopt;
    }
    return chosen;
  }
}

}  // namespace quandle::clip
