/*
 * Maps a key and the player's state to an action without touching a window. TransportKey chooses
 * play/pause, a point at the position, or a seek clamped into the file, stepping by a second, by a
 * fixed step, by a whole frame or to a key frame. Key-frame times in seconds become whole
 * milliseconds through FirstMsAt. KeyFrameAtOrBefore relies on those times being in ascending
 * order.
 */
#include "shared_ui/transport_keys.h"

#include <algorithm>
#include <cmath>

#include "platform/messages.h"

namespace quandle {

namespace {

// The first whole millisecond inside a frame or key frame that starts at `seconds`.
int64_t FirstMsAt(double seconds) { return static_cast<int64_t>(std::ceil(seconds * 1000 - 1e-6)); }

// One frame (`stepMs`) on or back from `positionMs`: the frame the position shows is counted
// whole, so a step always lands in the neighbouring frame.
int64_t FrameStep(int64_t positionMs, double stepMs, int direction) {
  if (stepMs <= 0) return positionMs;
  // With stepMs 40 and position 95, floor(2.375) is 2, so stepping on gives frame 3 at 120 and
  // stepping back gives frame 1 at 40. The 1e-9 keeps position 80 in frame 2 despite rounding.
  const double frame = std::floor(static_cast<double>(positionMs) / stepMs + 1e-9) + direction;
  return FirstMsAt(std::max(0.0, frame) * stepMs / 1000);
}

}  // namespace

std::optional<int64_t> KeyFrameAtOrBefore(const std::vector<double>& keyFrameSeconds, int64_t ms) {
  std::optional<int64_t> found;
  for (double seconds : keyFrameSeconds) {
    const int64_t at = FirstMsAt(seconds);
    // Since the times ascend, the first later key frame ends the search.
    if (at > ms) break;
    found = at;
  }
  return found;
}

TransportKeyAction TransportKey(unsigned key, bool shift, bool ctrl, const TransportContext& context) {
  using Kind = TransportKeyAction::Kind;
  const auto seek = [&](int64_t ms) {
    // A negative length clamps every seek to 0.
    return TransportKeyAction{Kind::Seek, std::clamp<int64_t>(ms, 0, std::max<int64_t>(context.lengthMs, 0))};
  };
  const int64_t position = context.positionMs;
  switch (key) {
    case VK_SPACE: return shift || ctrl ? TransportKeyAction{} : TransportKeyAction{Kind::PlayPause};
    case 'I': return shift || ctrl ? TransportKeyAction{} : TransportKeyAction{Kind::SetStart};
    case 'O': return shift || ctrl ? TransportKeyAction{} : TransportKeyAction{Kind::SetEnd};
    case VK_HOME: return seek(0);
    case VK_END: return seek(context.lengthMs);
    case VK_LEFT:
    case VK_RIGHT: {
      // Direction is +1 for Right in a left-to-right window and for Left in a right-to-left one.
      const int direction = (key == VK_RIGHT) != context.rightToLeft ? 1 : -1;
      if (ctrl) {
        if (context.keyFrameSeconds.empty()) return {};
        if (direction < 0) {
          // Searching from position - 1 means a position exactly on a key frame goes to the one
          // before it.
          const std::optional<int64_t> before = KeyFrameAtOrBefore(context.keyFrameSeconds, position - 1);
          return before ? seek(*before) : TransportKeyAction{};
        }
        for (double seconds : context.keyFrameSeconds) {
          if (FirstMsAt(seconds) > position) return seek(FirstMsAt(seconds));
        }
        return {};
      }
      if (shift) return seek(position + direction * 1000);
      // Without byFrame the step is stepMs rounded to whole milliseconds, 100 by default.
      if (!context.byFrame) return seek(position + direction * std::llround(context.stepMs));
      return seek(FrameStep(position, context.stepMs, direction));
    }
    default: return {};
  }
}

}  // namespace quandle
