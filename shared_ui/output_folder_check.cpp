/*
 * Decides whether a job may write into a folder. CheckOutputFolder runs the presence check, then
 * the write probe, then the free-space check, and returns the first problem found, so a missing
 * folder is never probed for writing.
 */
#include "shared_ui/output_folder_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/shell.h"

namespace quandle {

std::string FolderFromTypedText(const std::string& typed) {
  if (typed.empty() || typed.front() == '/') return typed;
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home != nullptr && *home != '\0' ? home : "/";
  if (typed == "~") return homeFolder;
  // "~/music" and "music" both become HOME + "/music"; with HOME unset or empty, homeFolder is "/"
  // and the result is "/music".
  const std::string rest = typed.rfind("~/", 0) == 0 ? typed.substr(2) : typed;
  return homeFolder + (homeFolder.back() == '/' ? "" : "/") + rest;
}

bool FolderIsThere(const std::string& folder, FolderNeed need) {
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return false;
  return need == FolderNeed::kAnyPath || S_ISDIR(st.st_mode);
}

bool CanCreateFileIn(const std::string& folder) {
  if (folder.empty()) return false;
  std::string name = folder + (folder.back() == '/' ? "" : "/") + ".jlewhqlhqwenqfwk-XXXXXX";
  // mkstemp replaces the trailing X's in place and creates the file exclusively, so it never opens
  // a file that already exists.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(name.c_str());
  return true;
}

FolderProblem CheckOutputFolder(const std::string& folder, std::uint64_t requiredBytes, FolderNeed need) {
  if (!FolderIsThere(folder, need)) return FolderProblem::Missing;
  if (!CanCreateFileIn(folder)) return FolderProblem::NotWritable;
  const std::optional<std::uint64_t> free = FreeBytes(folder);
  // A free size that cannot be read passes.
  if (free.has_value() && *free < requiredBytes) return FolderProblem::NoSpace;
  return FolderProblem::None;
}

}  // namespace quandle
