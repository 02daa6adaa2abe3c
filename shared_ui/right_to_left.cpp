#include "shared_ui/right_to_left.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace quandle {

namespace {

constexpr const char* kMirroredProperty = "quandleMirrored";

// The rows of a picture's title band: from the top, those whose middle pixel has the colour of the
// second row's middle (the first is the outline).
int BandRows(const QImage& image) {
  const QRgb band = image.pixel(image.width() / 2, 1);
  int rows = 1;
  while (rows < image.height() && image.pixel(image.width() / 2, rows) == band) ++rows;
  return rows;
}

// The width of the logo at the left end of the band: the last column of the band's left half that
// differs from the band's colour in any of its rows.
int LogoWidth(const QImage& image) {
  const int w = image.width();
  if (w < 4 || image.height() < 4) return 0;
  const QRgb band = image.pixel(w / 2, 1);
  const int bandRows = BandRows(image);
  int logo = 0;
  for (int y = 1; y < bandRows - 1; ++y) {
    for (int x = 1; x < w / 2; ++x) {
      if (image.pixel(x, y) != band) logo = std::max(logo, x + 1);
    }
  }
  return logo;
}

}  // namespace

bool RightToLeftNow() { return QApplication::layoutDirection() == Qt::RightToLeft; }

bool IsMirrored(const CWnd& window) {
  const QWidget* w = window.GetSafeHwnd();
  return w != nullptr && w->property(kMirroredProperty).toBool();
}

void SetMirrored(CWnd& window, bool mirrored) {
  QWidget* w = window.GetSafeHwnd();
  if (w == nullptr) return;
  w->setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);
  if (IsMirrored(window) == mirrored) return;
  const int width = w->width();
  for (QObject* object : w->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child == nullptr || child->isWindow()) continue;
    const QRect g = child->geometry();
    child->move(width - g.x() - g.width(), g.y());
  }
  w->setProperty(kMirroredProperty, mirrored);
  w->update();
}

void LayOutForDirection(CWnd& window) { SetMirrored(window, RightToLeftNow()); }

CRect MirroredRect(const CRect& rect, int width) {
  return CRect(width - rect.right, rect.top, width - rect.left, rect.bottom);
}

void DrawSkinBackground(CDC* dc, const CImage& background, const CRect& client, bool mirrored) {
  if (background.IsNull()) return;
  if (!mirrored) {
    background.Draw(dc, client);
    return;
  }
  const QImage& image = background.Image();
  QImage flipped = image.mirrored(true, false);
  if (const int logo = LogoWidth(image); logo > 1) {
    // The logo and its name read as drawn, at the right end of the band (the pictures' one-pixel
    // outline stays where the flip put it).
    QPainter painter(&flipped);
    const QRect source(1, 1, logo - 1, BandRows(image) - 2);
    painter.drawImage(QPoint(image.width() - logo, 1), image, source);
  }
  dc->DrawImage(client.left, client.top, flipped, client.Width(), client.Height());
}

}  // namespace quandle
