#include "video_ui/output_folder.h"

#include "platform/folder_dialog.h"
#include "platform/message_box.h"

namespace quandle::clip {

std::optional<std::string> BrowseOutputFolder(CWnd* owner, const std::string& initialFolder) {
  for (;;) {
    const std::optional<std::string> chosen = BrowseForFolder(nullptr, kBrowseTitle, initialFolder);
    if (!chosen.has_value() || chosen->empty()) return std::nullopt;
    if (!FolderIsThere(*chosen)) {
      ShowMessageBox(owner, kBrowseMissingText, "", MB_OK);
      continue;  // asked again
    }
    if (!CanCreateFileIn(*chosen)) {
      ShowMessageBox(owner, kBrowseNotWritableText, "", MB_OK);
      return std::nullopt;
    }
    return chosen;
  }
}

}  // namespace quandle::clip
