#include "video_ui/direct_cut_start.h"

#include <cstdio>

#include "app/time_text.h"
#include "shared_ui/transport_keys.h"

namespace quandle::clip {

std::optional<int64_t> DirectCutStartMs(const std::vector<double>& keyFrameSeconds, int64_t startMs) {
  // The key frame's first whole millisecond, as the keys go there: a start at that millisecond
  // shows the key frame itself.
  const std::optional<int64_t> keyMs = KeyFrameAtOrBefore(keyFrameSeconds, startMs);
  if (!keyMs || *keyMs >= startMs) return std::nullopt;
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
