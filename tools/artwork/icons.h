// The glyphs of the skin: small vector drawings on a 24-unit grid, scaled into a square box.
// Called by the renderer with an antialiased QPainter; stateless.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace artwork {

// Names DrawGlyph knows.
QStringList GlyphNames();

// Draws one glyph into `box` (a square) in `ink`. `ground` is the colour behind the glyph, used
// where a glyph cuts a gap into itself (the badge of "add", the lens of "find").
// Returns false for an unknown name.
bool DrawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& ink,
               const QColor& ground);

// Draws "a" or "a+b" (side by side) centred on `centre`, each glyph `size` pixels square.
bool DrawIcon(QPainter& p, const QString& icons, const QPointF& centre, double size,
              const QColor& ink, const QColor& ground);

}  // namespace artwork
