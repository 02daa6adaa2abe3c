/*
 * Builds the progress lines from language-table texts and splits and joins '/'-separated paths by
 * string work alone; only FileSizeOf touches the file system.
 */
#include "shared_ui/job_progress_text.h"

#include <sys/stat.h>

namespace quandle {

std::string FileProgressLine(const LanguageTable& texts, const std::string& path, int percent) {
  return FileNameOf(path) + "   " + std::to_string(percent) + "% " + texts.Text("TISHI", "wjwc");
}

std::string TotalProgressLine(const LanguageTable& texts, int done, int count) {
  return std::to_string(done) + " " + texts.Text("TISHI", "wjwczg") + " " + std::to_string(count) + " " +
         texts.Text("TISHI", "wj1");
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // A path without '/' is already a name, and a path ending in '/' gives "".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.find_last_of('.');
  // "a.tar.gz" gives ".gz", and ".profile" gives "" because its only point comes first.
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

std::string BaseNameOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  // "/x/clip.mp4" gives "clip", and ".profile" stays whole.
  return name.substr(0, name.size() - ExtensionOf(name).size());
}

std::string JoinPath(std::string folder, const std::string& name) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + (folder == "/" ? "" : "/") + name;
}

uint64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  // A failed stat gives 0, the same as an empty file.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace quandle
