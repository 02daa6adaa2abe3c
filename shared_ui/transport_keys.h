// The keys of both main windows' cut mode, as a display-free mapping from a key to what it does:
//   Space            play / pause
//   I, O             the start point, the end point at the position
//   Left, Right      one step back or on: one frame (Clip Trimmer; paused, the still is that
//                    exact frame) or 0.1 s (Sound Trimmer)
//   Shift+Left/Right one second
//   Ctrl+Left/Right  the previous / next key frame (where the key frames are known)
//   Home, End        the file's start, its end
// While the window runs right to left (its slider too), the arrows move the position the way
// they point: Left steps on, Right back.
// Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quandle {

struct TransportKeyAction {
  enum class Kind { None, PlayPause, SetStart, SetEnd, Seek };
  Kind kind = Kind::None;
  int64_t ms = 0;  // Seek: where to, within the file
};

struct TransportContext {
  int64_t positionMs = 0;
  int64_t lengthMs = 0;
  // One step of Left/Right, milliseconds: 100 ms, or (byFrame) a frame's duration, stepping from
  // frame to frame.
  double stepMs = 100;
  bool byFrame = false;
  // Key frames, seconds from the start, ascending; empty where unknown (Ctrl+Left/Right do nothing).
  std::vector<double> keyFrameSeconds;
  // The slider runs right to left: Left and Right swap their meanings.
  bool rightToLeft = false;
};

// `key`: a virtual-key code (VK_SPACE, 'I', VK_LEFT, ...).
TransportKeyAction TransportKey(unsigned key, bool shift, bool ctrl, const TransportContext& context);

// The key frame at or before `ms` (milliseconds, the first millisecond inside it); nothing when
// none is known there.
std::optional<int64_t> KeyFrameAtOrBefore(const std::vector<double>& keyFrameSeconds, int64_t ms);

}  // namespace quandle
