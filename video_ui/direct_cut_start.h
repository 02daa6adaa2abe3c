// Where a direct cut really starts: at the key frame at or before the chosen start, which the
// Clip Trimmer shows under the range ("direct cut starts 1.28 s earlier, at 00:01:06.120").
// Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quandle::clip {

// The key frame a direct cut from `startMs` starts at (its first whole millisecond, where
// Ctrl+Left/Right go), when it lies before the start; nothing when the start shows the key frame
// itself or the key frames are unknown (`keyFrameSeconds` empty, ascending).
std::optional<int64_t> DirectCutStartMs(const std::vector<double>& keyFrameSeconds, int64_t startMs);

// `pattern` (the language's line) with %1 the seconds the direct cut starts earlier (two
// decimals) and %2 the time it starts at (00:01:06.120).
std::string DirectCutStartLine(const std::string& pattern, int64_t startMs, int64_t keyFrameMs);

}  // namespace quandle::clip
