// Output names that never overwrite an existing file. Asks the file system; user-interface thread
// (any thread works, but the answer is only true until someone creates the file).
#pragma once

#include <string>

namespace quandle {

// `firstCandidate` when nothing exists at that path; otherwise the first free name of
// stem + "(k)" + extension for k = 0, 1, 2, ..., where the extension runs from the last '.' of
// the file name (the part after the last '/'), dot included, and the stem is everything before
// it. The counter always goes onto `firstCandidate`: clip.mp4 -> clip(0).mp4 -> clip(1).mp4.
// A file name without '.' gets the counter at its end ("/music/my.folder/track" ->
// "/music/my.folder/track(0)"). Where the numbered name would exceed 255 bytes (the longest
// file name Linux file systems take), the stem loses whole characters from its end. Anything at
// a path counts as taken (files, folders, dangling links). Paths are bytes (UTF-8 or not). An
// empty candidate is returned as it is.
std::string UniqueOutputPath(const std::string& firstCandidate);

}  // namespace quandle
