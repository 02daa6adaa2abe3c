/*
 * Keeps the installed handler in a function-local static. FindBitmapResource calls the handler
 * when one is set and otherwise loads ":/bitmaps/<id>.png" from the Qt resources.
 */
#include "platform/bitmap_resources.h"

#include <QString>

#include <utility>

namespace {

BitmapResourceHandler& Handler() {
  static BitmapResourceHandler handler;
  return handler;
}

QImage CompiledIn(UINT id) { return QImage(QStringLiteral(":/bitmaps/%1.png").arg(id)); }

}  // namespace

BitmapResourceHandler SetBitmapResourceHandler(BitmapResourceHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

QImage FindBitmapResource(UINT id) {
  if (Handler()) return Handler()(id);
  return CompiledIn(id);
}
