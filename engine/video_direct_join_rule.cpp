#include "engine/video_direct_join_rule.h"

#include <algorithm>
#include <cctype>

namespace quandle::video {

namespace {

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension without its dot, in lower case; empty when the name has none.
std::string Extension(const std::string& path) {
  std::string name = FileName(path);
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string Size(const JoinCandidate& f) {
  return std::to_string(f.width) + "x" + std::to_string(f.height);
}

}  // namespace

std::string DirectJoinRefusal(const std::vector<JoinCandidate>& files) {
  for (size_t n = 0; n < files.size(); ++n) {
    const JoinCandidate& f = files[n];
    if (Extension(f.path) == "rmvb") {
      return "RealMedia files (" + FileName(f.path) + ") can only be joined by re-encoding.";
    }
    if (n == 0) continue;
    const JoinCandidate& prev = files[n - 1];
    if (Extension(prev.path) != Extension(f.path)) {
      return "A direct join needs files of one type: " + FileName(prev.path) + " and " +
             FileName(f.path) + " differ.";
    }
    if (prev.width != f.width || prev.height != f.height) {
      return "A direct join needs one frame size: " + FileName(prev.path) + " is " + Size(prev) +
             ", " + FileName(f.path) + " is " + Size(f) + ".";
    }
    if (prev.profile != f.profile) {
      return "A direct join needs one video profile: " + FileName(prev.path) + " and " +
             FileName(f.path) + " differ.";
    }
  }
  return {};
}

}  // namespace quandle::video
