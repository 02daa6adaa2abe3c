/*
 * Builds two proof images from bitmaps that are already rendered. ContactSheet picks one program's
 * bitmaps, optionally only those up to a given width, and sorts them by resource number. It then
 * lays them out in two passes: the first records each cell's corner and the board size, and the
 * second paints the images and their captions. WindowPreview copies a window picture, paints its
 * labels, and lays each face shown in the given mode at its placement.
 */
#include "proofs.h"

#include "render.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace artwork {

QImage ContactSheet(const QList<RenderedBitmap>& bitmaps, const QString& program, int zoom,
                    int maxWidth) {
  // These are pointers into `bitmaps`, so that list must outlive `mine`.
  QList<const RenderedBitmap*> mine;
  for (const RenderedBitmap& r : bitmaps) {
    if (r.program == program && (maxWidth == 0 || r.image.width() <= maxWidth)) mine << &r;
  }
  // std::sort is not stable, so bitmaps that share a number end up in no set order.
  std::sort(mine.begin(), mine.end(), [](const RenderedBitmap* a, const RenderedBitmap* b) {
    return a->entry->number < b->entry->number;
  });
  const int boardWidth = 1500, gap = 12, caption = 16;
  QFont font("DejaVu Sans");
  font.setPixelSize(11);

  // Flow layout: first pass places, second paints.
  QList<QPoint> at;
  // The first row starts below the title line, at y = 12 + 24 = 36.
  int x = gap, y = gap + 24, rowHeight = 0, width = 0;
  for (const RenderedBitmap* r : mine) {
    const QSize s = r->image.size() * zoom;
    // Each cell is at least 64 px wide so its caption fits. For example, a 10 px bitmap at zoom 2
    // still takes 64 + 12 px.
    const int cellW = std::max(s.width(), 64);
    // The `x > gap` test keeps a cell wider than the board alone on its own row instead of
    // wrapping before it forever.
    if (x + cellW + gap > boardWidth && x > gap) {
      x = gap;
      y += rowHeight + caption + gap;
      rowHeight = 0;
    }
    at << QPoint(x, y);
    x += cellW + gap;
    rowHeight = std::max(rowHeight, s.height());
    width = std::max(width, x);
  }
  // The sheet is at least 400 px wide so the title fits. With no bitmaps it is 400 x 64 (36 + 0 +
  // 16 + 12).
  QImage sheet(std::max(width, 400), y + rowHeight + caption + gap, QImage::Format_RGB32);
  sheet.fill(QColor(128, 128, 128));
  QPainter p(&sheet);
  p.setFont(font);
  p.setPen(QColor(20, 20, 20));
  p.drawText(QPoint(gap, 16), program + ": every bitmap resource (x" + QString::number(zoom) + ")");
  for (int i = 0; i < mine.size(); ++i) {
    const RenderedBitmap* r = mine[i];
    const QSize s = r->image.size() * zoom;
    p.drawImage(QRect(at[i], s), r->image);
    p.drawText(QPoint(at[i].x(), at[i].y() + s.height() + 12),
               QString("%1  %2x%3").arg(r->entry->number).arg(r->image.width()).arg(r->image.height()));
  }
  return sheet;
}

QImage WindowPreview(const Description& d, const WindowEntry& w, const QImage& picture,
                     const QList<RenderedBitmap>& bitmaps, QChar mode) {
  QImage img = picture.copy();
  QPainter p(&img);
  QFont font("DejaVu Sans");
  font.setPixelSize(10);
  p.setFont(font);
  for (const LabelEntry& l : w.labels) {
    const QRect r = w.PixelRect(l.du);
    p.fillRect(r, l.colour);
    p.setPen(QColor(208, 209, 210));
    p.drawText(r, Qt::AlignCenter, l.id);
  }
  QList<int> drawn;
  for (const RenderedBitmap& r : bitmaps) {
    const BitmapEntry& b = *r.entry;
    // `drawn` makes the first bitmap with a given number win, so later entries with that number
    // are skipped.
    if (b.window != w.id || !b.Option("show").contains(mode) || drawn.contains(b.number)) continue;
    drawn << b.number;
    QImage face = r.image.convertToFormat(QImage::Format_ARGB32);
    if (IsShaped(b)) {
      for (int y = 0; y < face.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(face.scanLine(y));
        for (int x = 0; x < face.width(); ++x) {
          // Transparent pixels let the window picture show around a shaped face.
          if (row[x] == kOutside) row[x] = 0;
        }
      }
    }
    p.drawImage(Placement(d, b), face);
  }
  return img;
}

}  // namespace artwork
