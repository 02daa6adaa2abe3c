// The colours of the standard widgets inside the skinned windows (drop-down lists, edits, list
// headers, scroll bars, progress bars, check boxes, spin arrows, tool-tips, and the message boxes
// and file dialogs the programs open): the dark tones of the skin, so that nothing light and grey
// is left between the skin's pictures. Set once for the whole program by its main window.
// User-interface thread only.
#pragma once

#include "platform/types.h"

void ApplySkinPalette();

// The words drawn on the skin's buttons (CControlButton::SetCaption): on the orange action
// buttons, and on the grey ones.
inline constexpr COLORREF kCaptionOnAccent = RGB(36, 40, 47);
inline constexpr COLORREF kCaptionOnGrey = RGB(232, 234, 238);
