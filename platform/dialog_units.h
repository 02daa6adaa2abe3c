// Dialog units: template coordinates become pixels from the dialog font, as the classic dialogs
// compute them. Base width = the average width of the 52 letters "A..Za..z" in the font (rounded
// the classic way: (width / 26 + 1) / 2), base height = the font's height; then
// x px = x * baseWidth / 4 and y px = y * baseHeight / 8, each rounded. The Windows dialog faces
// are replaced by an installed one at the same point size (96 dots per inch).
// A skinned template (STYLE skinscale) takes its base units from the skin's table instead
// (platform/skin_scale.h), whatever fonts are installed.
// User-interface thread only (fonts need the running QApplication).
#pragma once

#include <QFont>

#include "platform/dialog_template.h"
#include "platform/geometry.h"

struct DialogBaseUnits {
  int cx = 0;  // pixels per 4 horizontal dialog units
  int cy = 0;  // pixels per 8 vertical dialog units
};

// The font of a dialog made from `t`.
QFont DialogFont(const DialogTemplate& t);
DialogBaseUnits BaseUnitsOf(const QFont& font);
// The base units a dialog made from `t` lays out with: the skin's for a skinned template, else
// those of DialogFont(t).
DialogBaseUnits BaseUnitsOf(const DialogTemplate& t);
// A rectangle in dialog units (left, top, right, bottom) in pixels.
CRect DialogUnitsToPixels(const RECT& dlu, DialogBaseUnits base);
