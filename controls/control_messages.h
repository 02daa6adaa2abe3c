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
