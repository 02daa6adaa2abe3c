// Right-to-left layout of the skinned windows (Arabic): every window is laid out from its
// left-to-right template and then mirrored, as desktop programs mirror theirs: each child's place
// across the window (x' = width - x - w), its text to the right (Qt's widgets follow the window's
// layout direction: labels, edits, drop-down lists, lists with their columns, progress bars), the
// background picture flipped except its logo. The program's own controls that draw themselves
// (the position slider, the waveform) run from the right too (controls/right_to_left_control.h).
// Mirroring twice gives the left-to-right layout back, so a window can switch at any time.
//
// The direction is the application's (UseLanguageForQt sets it from the language). Code that
// places a child beside another at run time asks IsMirrored and places it on the mirrored side.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/data_exchange.h"
#include "platform/dc.h"
#include "platform/image.h"
#include "platform/wnd.h"

namespace quandle {

// Whether the program lays its windows out right to left now.
bool RightToLeftNow();

// Mirrors `window`'s children (or puts them back) so that the window is laid out right to left
// when `mirrored`, else left to right; also sets the window's layout direction. Nothing when the
// window already is so.
void SetMirrored(CWnd& window, bool mirrored);
// SetMirrored(window, RightToLeftNow()).
void LayOutForDirection(CWnd& window);
// Whether `window`'s children are laid out mirrored now.
bool IsMirrored(const CWnd& window);

// An entry of a drop-down list of values with Latin units ("128 kbps", "44100 Hz"): right to
// left, a left-to-right mark goes before one that starts with a digit, so the number keeps its
// place before the unit ("kbps 128" otherwise); left to right, the text as it is.
std::string ValueForList(std::string_view text);
// The value an entry made by ValueForList shows (its mark taken off).
std::string ValueFromList(std::string text);
// DDX_CBString for a list filled through ValueForList: `value` holds the value without the mark.
void ExchangeValueText(CDataExchange* dx, int id, std::string& value);

// `rect` mirrored across a parent `width` pixels wide.
CRect MirroredRect(const CRect& rect, int width);

// Draws `background` stretched over `client`; `mirrored` flips it left to right except the logo
// at the left end of its title band (the first rows), which keeps its look and moves to the right
// end.
void DrawSkinBackground(CDC* dc, const CImage& background, const CRect& client, bool mirrored);

}  // namespace quandle
