/*
 * Routes control bitmap loads through one shared source function. When a source is installed and
 * returns a picture, that picture is flattened onto white and used. Otherwise, or when it returns
 * a null image, the program's resources answer.
 */
#include "controls/bitmap_source.h"

#include <QPainter>

#include <utility>

namespace {

// Built on first use, so an install and a load may happen in either order.
ControlBitmapSource& Source() {
  static ControlBitmapSource source;
  return source;
}

}  // namespace

ControlBitmapSource SetControlBitmapSource(ControlBitmapSource source) {
  return std::exchange(Source(), std::move(source));
}

BOOL LoadControlBitmap(CBitmap& bitmap, UINT id) {
  if (Source()) {
    const QImage image = Source()(id);
    if (!image.isNull()) {
      // Like the resources: see-through pixels are flattened onto white.
      QImage flat(image.size(), QImage::Format_RGB32);
      flat.fill(Qt::white);
      QPainter painter(&flat);
      painter.drawImage(0, 0, image);
      painter.end();
      return bitmap.FromImage(flat);
    }
  }
  return bitmap.LoadBitmap(id);
}
