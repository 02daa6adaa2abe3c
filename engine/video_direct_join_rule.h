// Whether probed video files may be joined without re-encoding: same file type (extension, any
// letter case), same frame size and same video profile, and none of them RealMedia (.rmvb).
// Pure; any thread.
#pragma once

#include <string>
#include <vector>

namespace quandle::video {

struct JoinCandidate {
  std::string path;  // UTF-8
  int width = 0;     // probed frame size
  int height = 0;
  int profile = 0;   // probed codec profile of the video stream
};

// Empty when `files` (in join order) may be joined directly; otherwise the reason, naming the
// first pair of neighbours that differ.
std::string DirectJoinRefusal(const std::vector<JoinCandidate>& files);

}  // namespace quandle::video
