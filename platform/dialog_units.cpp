/*
 * Turns a dialog template into the pixel scale its controls use: a skinned template takes its base
 * units from the skin table, any other measures its substituted font, and DialogUnitsToPixels
 * scales each rectangle edge by those units.
 */
#include "platform/dialog_units.h"

#include <QFontMetrics>

#include "platform/gdi_objects.h"
#include "platform/skin_scale.h"

QFont DialogFont(const DialogTemplate& t) {
  QFont font(SubstituteFontFace(t.faceName));
  font.setPixelSize(MulDiv(t.pointSize, 96, 72));
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // If the 52 letters measure 312 pixels: 312 / 26 = 12, then (12 + 1) / 2 = 6.
  return {(width / 26 + 1) / 2, fm.height()};
}

DialogBaseUnits BaseUnitsOf(const DialogTemplate& t) {
  if (t.HasStyle("skinscale")) {
    if (const auto skin = quandle::skin::SkinScaleOf(t.pointSize)) return {skin->baseWidth, skin->baseHeight};
  }
  return BaseUnitsOf(DialogFont(t));
}

CRect DialogUnitsToPixels(const RECT& dlu, DialogBaseUnits base) {
  return CRect(MulDiv(dlu.left, base.cx, 4), MulDiv(dlu.top, base.cy, 8), MulDiv(dlu.right, base.cx, 4),
               MulDiv(dlu.bottom, base.cy, 8));
}
