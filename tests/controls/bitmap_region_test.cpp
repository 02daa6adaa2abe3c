/*
 * Checks BitmapToRegion, which turns an image into an optional QRegion covering the pixels that do
 * not match a key colour within a tolerance. Key and tolerance are packed colour values built by
 * Ref. The tests cover an image with many runs, single-colour key and tolerance cases, a drawn
 * shape, and null and blank images. ExpectCovers compares the region against a per-pixel
 * predicate.
 */
#include "controls/bitmap_region.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>

namespace quandle {
namespace {

// Red goes in bits 0–7, green in 8–15 and blue in 16–23, so Ref(255, 0, 0) is 255 and Ref(0, 0,
// 255) is 255 << 16.
constexpr std::uint32_t Ref(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}
constexpr std::uint32_t kWhite = Ref(255, 255, 255);

// Each pixel inside the region exactly when `solid` says so.
void ExpectCovers(const QRegion& region, const QImage& image, auto solid) {
  // An ASSERT inside this void helper returns from the helper at the first mismatch, so only that
  // pixel's coordinates are reported.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(region.contains(QPoint(x, y)), solid(image.pixel(x, y))) << x << "," << y;
}

TEST(BitmapToRegion, ManyRunsBecomeOneRegion) {
  // Alternating black and white in every row, shifted by one from row to row: 150 runs a row,
  // 3000 in all, so the rectangles are gathered in more than one batch.
  QImage image(300, 20, QImage::Format_RGB32);
  // A pixel is black when x + y is even, so no two black pixels touch in a row. Each row has 150
  // single-pixel runs, and row 1 starts one pixel later than row 0, so runs never stack straight
  // down and cannot merge.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  const auto region = BitmapToRegion(image, kWhite, 0);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->rectCount(), 3000);
  // Black reaches x = 0 in row 0 and x = 299 in row 1 (1 + 299 is even), so the bounds span the
  // whole image.
  EXPECT_EQ(region->boundingRect(), QRect(0, 0, 300, 20));
  ExpectCovers(*region, image, [](QRgb p) { return qRed(p) == 0; });
}

TEST(BitmapToRegion, KeyColourAndTolerancePerChannel) {
  struct Case {
    const char* what;
    std::uint32_t key, tolerance;
    QRgb pixel;
    bool solid;
  };
  // Together these cases imply that a channel matches from the key up to key + tolerance, capped
  // at 255. "within tolerance" fits 240..250 on every channel. With a 250 key and 20 tolerance the
  // cap makes 255 match. Green 239 lies below 240 and so stays solid. Only the fully transparent
  // pixel is left out; alpha 128 counts as solid.
  const Case cases[] = {
      {"key itself", kWhite, 0, qRgb(255, 255, 255), false},
      {"near white without tolerance", kWhite, 0, qRgb(254, 255, 255), true},
      {"red key matches red", Ref(255, 0, 0), 0, qRgb(255, 0, 0), false},
      {"red key keeps blue", Ref(255, 0, 0), 0, qRgb(0, 0, 255), true},
      {"within tolerance", Ref(240, 240, 240), Ref(10, 10, 10), qRgb(250, 245, 240), false},
      {"tolerance above 255 saturates", Ref(250, 250, 250), Ref(20, 20, 20), qRgb(255, 255, 255), false},
      {"one channel outside", Ref(240, 240, 240), Ref(10, 10, 10), qRgb(250, 239, 240), true},
      {"fully transparent pixel", kWhite, 0, qRgba(0, 0, 0, 0), false},
      {"half transparent pixel", kWhite, 0, qRgba(0, 0, 0, 128), true},
  };
  for (const Case& c : cases) {
    // ARGB32 keeps the alpha of the transparent cases, which an RGB32 image would drop.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(c.pixel);
    const auto region = BitmapToRegion(image, c.key, c.tolerance);
    ASSERT_TRUE(region.has_value()) << c.what;
    // Each image is one colour, so the region is either empty or the whole 4 x 3 image.
    EXPECT_EQ(!region->isEmpty(), c.solid) << c.what;
    if (c.solid) {
      EXPECT_EQ(*region, QRegion(0, 0, 4, 3)) << c.what;
    }
  }
}

TEST(BitmapToRegion, ShapeFollowsThePicture) {
  // A white square with a black disc: the region is the disc, row by row.
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if ((x - 12) * (x - 12) + (y - 12) * (y - 12) < 100) image.setPixel(x, y, qRgb(10, 20, 30));
  const auto region = BitmapToRegion(image, kWhite, 0);
  ASSERT_TRUE(region.has_value());
  ExpectCovers(*region, image, [](QRgb p) { return p != qRgb(255, 255, 255); });
}

TEST(BitmapToRegion, NoBitmapGivesNoRegion) {
  // A null image gives no value at all, whereas an image made entirely of the key colour gives a
  // value holding an empty region.
  EXPECT_FALSE(BitmapToRegion(QImage(), kWhite, 0).has_value());
  QImage blank(5, 5, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const auto region = BitmapToRegion(blank, kWhite, 0);
  ASSERT_TRUE(region.has_value());
  EXPECT_TRUE(region->isEmpty());
}

}  // namespace
}  // namespace quandle
