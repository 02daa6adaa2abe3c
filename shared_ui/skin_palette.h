// The colours of the standard widgets inside the skinned windows (drop-down lists, edits, list
// headers, scroll bars, progress bars, check boxes, spin arrows, tool-tips, and the message boxes
// and file dialogs the programs open): the dark tones of the skin, so that nothing light and grey
// is left between the skin's pictures. Set once for the whole program by its main window.
// User-interface thread only.
#pragma once

#include <QColor>

#include "platform/types.h"

// The skin's tones (the same as the artwork's palette), for whatever the programs draw themselves.
namespace skin_tones {
inline const QColor kPanel(46, 53, 63);
inline const QColor kField(38, 44, 52);
inline const QColor kRaised(62, 72, 82);
inline const QColor kText(232, 234, 238);
inline const QColor kDimText(140, 148, 160);
inline const QColor kAccent(255, 156, 0);
inline const QColor kOnAccent(36, 40, 47);
inline const QColor kOutline(20, 23, 28);
}  // namespace skin_tones

void ApplySkinPalette();

// The words drawn on the skin's buttons (CControlButton::SetCaption): on the orange action
// buttons, and on the grey ones.
inline constexpr COLORREF kCaptionOnAccent = RGB(36, 40, 47);
inline constexpr COLORREF kCaptionOnGrey = RGB(232, 234, 238);
