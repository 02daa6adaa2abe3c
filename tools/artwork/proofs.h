// Proof pictures for looking at the artwork, never shipped: a contact sheet of all bitmaps of a
// program, and each window's picture with the faces it shows first laid over it.
#pragma once

#include "description.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

namespace artwork {

struct RenderedBitmap {
  const BitmapEntry* entry = nullptr;
  QString program;
  QImage image;
};

// The bitmaps of `program` no wider than `maxWidth` px (0: all) on a grey board, sorted by
// number, each magnified `zoom` times and captioned with its number and size.
QImage ContactSheet(const QList<RenderedBitmap>& bitmaps, const QString& program, int zoom,
                    int maxWidth = 0);

// The window's picture with the labels outlined and the faces marked show=<mode> laid on it
// (white taken as outside for shaped faces).
QImage WindowPreview(const Description& d, const WindowEntry& w, const QImage& picture,
                     const QList<RenderedBitmap>& bitmaps, QChar mode);

}  // namespace artwork
