#include "controls/bitmap_region.h"

#include <QRect>

#include <algorithm>
#include <vector>

namespace quandle {

namespace {

// Rectangles gathered before they are merged into the result: bounds the size of each batch
// handed to the region code.
constexpr int kBatch = 2000;

struct ChannelRange {
  int low;
  int high;
  bool Contains(int v) const { return v >= low && v <= high; }
};

ChannelRange RangeOf(COLORREF key, COLORREF tolerance, int shift) {
  const int k = static_cast<int>((key >> shift) & 0xFF);
  const int t = static_cast<int>((tolerance >> shift) & 0xFF);
  return {k, std::min(k + t, 255)};
}

void Flush(std::vector<QRect>& rects, QRegion& result) {
  if (rects.empty()) return;
  QRegion batch;
  batch.setRects(rects.data(), static_cast<int>(rects.size()));
  result = result.united(batch);
  rects.clear();
}

}  // namespace

std::optional<QRegion> BitmapToRegion(const QImage& bitmap, COLORREF key,
                                      COLORREF tolerance) {
  if (bitmap.isNull()) return std::nullopt;
  const QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  const ChannelRange red = RangeOf(key, tolerance, 0);
  const ChannelRange green = RangeOf(key, tolerance, 8);
  const ChannelRange blue = RangeOf(key, tolerance, 16);
  auto transparent = [&](QRgb p) {
    if (qAlpha(p) == 0) return true;
    return red.Contains(qRed(p)) && green.Contains(qGreen(p)) && blue.Contains(qBlue(p));
  };

  // Rows with the same runs as the row above extend its band, so the region comes out in its
  // compact banded form (one rectangle per run per band).
  QRegion result;
  std::vector<QRect> rects;
  rects.reserve(kBatch);
  std::vector<std::pair<int, int>> band;  // runs [x0, x1) of the open band
  std::vector<std::pair<int, int>> runs;  // runs of the current row
  int bandTop = 0;
  auto closeBand = [&](int bandBottom) {
    for (const auto& [x0, x1] : band) {
      rects.emplace_back(x0, bandTop, x1 - x0, bandBottom - bandTop);
      if (static_cast<int>(rects.size()) == kBatch) Flush(rects, result);
    }
    band.clear();
  };
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    runs.clear();
    int x = 0;
    while (x < width) {
      while (x < width && transparent(row[x])) ++x;
      const int x0 = x;
      while (x < width && !transparent(row[x])) ++x;
      if (x > x0) runs.emplace_back(x0, x);
    }
    if (runs != band) {
      closeBand(y);
      band.swap(runs);
      bandTop = y;
    }
  }
  closeBand(image.height());
  Flush(rects, result);
  return result;
}

}  // namespace quandle
