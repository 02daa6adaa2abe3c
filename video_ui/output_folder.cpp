#include "video_ui/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/folder_dialog.h"
#include "platform/message_box.h"
#include "platform/shell.h"

namespace quandle::clip {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether a file can be made in `folder`: makes a probe file of a fresh name of its own (never a
// user's name) and removes it again.
bool CanCreateFileIn(const std::string& folder) {
  std::string name = folder + (folder.back() == '/' ? "" : "/") + ".jlewhqlhqwenqfwk-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(name.c_str());
  return true;
}

}  // namespace

FolderProblem CheckOutputFolder(const std::string& folder, std::uint64_t requiredBytes) {
  if (!IsDirectory(folder)) return FolderProblem::Missing;
  if (!CanCreateFileIn(folder)) return FolderProblem::NotWritable;
  // When the file system cannot tell, the writes themselves will.
  const std::optional<std::uint64_t> free = FreeBytes(folder);
  if (free.has_value() && *free < requiredBytes) return FolderProblem::NoSpace;
  return FolderProblem::None;
}

std::optional<std::string> BrowseOutputFolder(CWnd* owner, const std::string& initialFolder) {
  for (;;) {
    const std::optional<std::string> chosen = BrowseForFolder(nullptr, kBrowseTitle, initialFolder);
    if (!chosen.has_value() || chosen->empty()) return std::nullopt;
    if (!IsDirectory(*chosen)) {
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
