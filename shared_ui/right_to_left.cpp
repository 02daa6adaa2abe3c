#include "shared_ui/right_to_left.h"

#include <algorithm>
#include <utility>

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

// The columns of the logo at the left end of the band: from the first to past the last column of
// the band's left half that differs from the band's colour in any of its rows. Empty when none.
struct LogoColumns {
  int first = 0;
  int end = 0;
};

LogoColumns FindLogo(const QImage& image) {
  const int w = image.width();
  if (w < 4 || image.height() < 4) return {};
  const QRgb band = image.pixel(w / 2, 1);
  const int bandRows = BandRows(image);
  LogoColumns logo{w, 0};
  for (int y = 1; y < bandRows - 1; ++y) {
    for (int x = 1; x < w / 2; ++x) {
      if (image.pixel(x, y) == band) continue;
      logo.first = std::min(logo.first, x);
      logo.end = std::max(logo.end, x + 1);
    }
  }
  return logo.end > logo.first ? logo : LogoColumns{};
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

void DrawSkinBackground(CDC* dc, const CImage& background, const CRect& client, bool mirrored) {
  if (background.IsNull()) return;
  if (!mirrored) {
    background.Draw(dc, client);
    return;
  }
  const QImage& image = background.Image();
  QImage flipped = image.mirrored(true, false);
  if (const LogoColumns logo = FindLogo(image); logo.end > logo.first) {
    // The logo and its name read as drawn, at the right end of the band, as far from the right
    // edge as they were from the left one.
    QPainter painter(&flipped);
    const QRect source(logo.first, 1, logo.end - logo.first, BandRows(image) - 2);
    painter.drawImage(QPoint(image.width() - logo.end, 1), image, source);
  }
  dc->DrawImage(client.left, client.top, flipped, client.Width(), client.Height());
}

}  // namespace quandle
