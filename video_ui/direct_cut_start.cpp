#include "video_ui/direct_cut_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/time_text.h"

namespace quandle::clip {

std::optional<int64_t> DirectCutStartMs(const std::vector<double>& keyFrameSeconds, int64_t startMs) {
  // A key frame up to half a millisecond after the typed start is the one the start means.
  const double start = (static_cast<double>(startMs) + 0.5) / 1000;
  const auto after = std::upper_bound(keyFrameSeconds.begin(), keyFrameSeconds.end(), start);
  if (after == keyFrameSeconds.begin()) return std::nullopt;
  const int64_t keyMs = std::llround(*(after - 1) * 1000);
  if (keyMs >= startMs) return std::nullopt;
  return keyMs;
}

std::string DirectCutStartLine(const std::string& pattern, int64_t startMs, int64_t keyFrameMs) {
  char earlier[32];
  std::snprintf(earlier, sizeof earlier, "%.2f", static_cast<double>(startMs - keyFrameMs) / 1000);
  std::string line = pattern;
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%1", earlier}, {"%2", FormatTimeMs(keyFrameMs)}}) {
    const size_t at = line.find(mark);
    if (at != std::string::npos) line.replace(at, mark.size(), value);
  }
  return line;
}

}  // namespace quandle::clip
