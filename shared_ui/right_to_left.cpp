#include "shared_ui/right_to_left.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace quandle {

namespace {

constexpr const char* kMirroredProperty = "quandleMirrored";

// The colour of a picture's title band: its second row's middle (the first is the outline).
QRgb BandColour(const QImage& image) { return image.pixel(image.width() / 2, 1); }

// The rows of a picture's title band: from the top, those at least half of whose pixels have the
// band's colour (a row through the title's letters still has more band than letters; the seam
// under the band has none).
int BandRows(const QImage& image) {
  const QRgb band = BandColour(image);
  int rows = 1;
  for (; rows < image.height(); ++rows) {
    int bandPixels = 0;
    for (int x = 0; x < image.width(); ++x) bandPixels += image.pixel(x, rows) == band;
    if (bandPixels * 2 < image.width()) break;
  }
  return rows;
}

// The columns of the logo and the title at the left end of the band: from the first column that
// differs from the band's colour in any of its rows to past the last one before a stretch of
// band wider than a title's gaps. Empty when none.
struct LogoColumns {
  int first = 0;
  int end = 0;
};

LogoColumns FindLogo(const QImage& image) {
  // Wider than the gap between the logo and the title or between two words (pixels).
  constexpr int kGapAfterTitle = 32;
  const int w = image.width();
  if (w < 4 || image.height() < 4) return {};
  const QRgb band = BandColour(image);
  const int bandRows = BandRows(image);
  LogoColumns logo{0, 0};
  for (int x = 1; x < w - 1; ++x) {
    if (logo.end > 0 && x - logo.end > kGapAfterTitle) break;
    for (int y = 1; y < bandRows; ++y) {
      if (image.pixel(x, y) == band) continue;
      if (logo.end == 0) logo.first = x;
      logo.end = x + 1;
      break;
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

namespace {
constexpr std::string_view kLeftToRightMark = "\u200E";
}  // namespace

std::string ValueForList(std::string_view text) {
  const bool number = !text.empty() && text.front() >= '0' && text.front() <= '9';
  return (number && RightToLeftNow() ? std::string(kLeftToRightMark) : std::string()) + std::string(text);
}

std::string ValueFromList(std::string text) {
  if (text.starts_with(kLeftToRightMark)) text.erase(0, kLeftToRightMark.size());
  return text;
}

void ExchangeValueText(CDataExchange* dx, int id, std::string& value) {
  std::string shown = ValueForList(value);
  DDX_CBString(dx, id, shown);
  if (dx->m_bSaveAndValidate) value = ValueFromList(std::move(shown));
}

CRect MirroredRect(const CRect& rect, int width) {
  return CRect(width - rect.right, rect.top, width - rect.left, rect.bottom);
}

namespace {

// `image` flipped left to right except its logo and title, which keep their look at the right end
// of the band, as far from the right edge as they were from the left one. Made once per picture
// (QImage::cacheKey): a window paints its background again each time a child on it changes, such
// as the position while playing. A few pictures are kept; more start the list again.
const QImage& MirroredPicture(const QImage& image) {
  constexpr size_t kPicturesKept = 8;
  static std::map<qint64, QImage> made;  // user-interface thread only
  if (const auto found = made.find(image.cacheKey()); found != made.end()) return found->second;
  if (made.size() >= kPicturesKept) made.clear();
  QImage flipped = image.mirrored(true, false);
  if (const LogoColumns logo = FindLogo(image); logo.end > logo.first) {
    QPainter painter(&flipped);
    const QRect source(logo.first, 1, logo.end - logo.first, BandRows(image) - 1);
    painter.drawImage(QPoint(image.width() - logo.end, 1), image, source);
  }
  return made.emplace(image.cacheKey(), std::move(flipped)).first->second;
}

}  // namespace

void DrawSkinBackground(CDC* dc, const CImage& background, const CRect& client, bool mirrored) {
  if (background.IsNull()) return;
  if (!mirrored) {
    background.Draw(dc, client);
    return;
  }
  dc->DrawImage(client.left, client.top, MirroredPicture(background.Image()), client.Width(), client.Height());
}

}  // namespace quandle
