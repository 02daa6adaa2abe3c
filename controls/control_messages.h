// Messages the custom controls post to their parent window. wParam is always the control's
// identifier; lParam is given per message.
#pragma once

#include "platform/types.h"

// A time editor was changed by the user; lParam: its value in whole seconds (truncated).
inline constexpr UINT UM_TIME_CHANGED = 0x0432;  // 1074
// The slider's thumb is being dragged and its value changed; lParam: the position.
inline constexpr UINT UM_SLIDER_MOVING = 0x28D1;  // 10449
// The slider's thumb was released or moved by a key; lParam: the position.
inline constexpr UINT UM_SLIDER_MOVED = 0x28D2;  // 10450
// The waveform was clicked; lParam: the time clicked, ms from the file's start.
inline constexpr UINT UM_WAVEFORM_SEEK = 0x28D3;  // 10451
// An edge of the waveform's range moved, or a new range was drawn; lParam: which ends moved
// (CWaveformCtrl::kStartMoved, kEndMoved).
inline constexpr UINT UM_WAVEFORM_RANGE = 0x28D4;  // 10452
