/*
 * Implements CBitmap over a QImage in Format_RGB32. Each loader first drops what the object held
 * through DeleteObject, then sets image_, mono_ and valid_ together. Pictures from resources,
 * files and QImages pass through Flatten, which removes transparency. CreateBitmap builds blank
 * bitmaps or bitmaps from raw bits, and GetBitmap reports the size in the classic BITMAP layout.
 */
#include "platform/bitmap.h"

#include <QPainter>

#include "platform/bitmap_resources.h"
#include "platform/dc.h"

namespace {

// A picture with alpha is painted over a white canvas, so its transparent pixels end up white; an
// opaque one is only converted. A null input stays null, which every caller treats as failure.
QImage Flatten(const QImage& picture) {
  if (picture.isNull()) return {};
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
  QImage out(picture.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, picture);
  return out;
}

}  // namespace

QImage LoadBitmapResource(UINT id) {
  return Flatten(FindBitmapResource(id));
}

BOOL CBitmap::LoadBitmap(UINT id) {
  DeleteObject();
  QImage image = LoadBitmapResource(id);
  if (image.isNull()) return FALSE;
  image_ = std::move(image);
  mono_ = false;
  valid_ = true;
  return TRUE;
}

BOOL CBitmap::LoadFromFile(const std::string& path) {
  DeleteObject();
  QImage image = Flatten(QImage(QString::fromStdString(path)));
  if (image.isNull()) return FALSE;
  image_ = std::move(image);
  mono_ = false;
  valid_ = true;
  return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // A null dc or a window DC gives a colour bitmap; a memory DC gives a monochrome one when
  // nothing, or a monochrome bitmap, is selected into it.
  const bool mono = dc != nullptr && dc->IsMemoryDC() &&
                    (dc->GetCurrentBitmap() == nullptr || dc->GetCurrentBitmap()->IsMonochrome());
  return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT /*planes*/, UINT bitsPerPixel, const void* bits) {
  DeleteObject();
  if (width <= 0 || height <= 0) return FALSE;
  image_ = QImage(width, height, QImage::Format_RGB32);
  if (image_.isNull()) return FALSE;
  // Opaque black, so a bitmap made without bits starts all black.
  image_.fill(0xFF000000u);
  mono_ = bitsPerPixel == 1;
  if (bits != nullptr) {
    const auto* bytes = static_cast<const unsigned char*>(bits);
    if (mono_) {
      // Mono rows are padded to whole 16-bit words, most significant bit first. For width 20:
      // (20+15)/16 = 2 words, 4 bytes per row, and pixel x is bit 7 - x%8 of byte x/8.
      const int stride = ((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < width; ++x) {
          const bool white = (bytes[y * stride + x / 8] >> (7 - x % 8)) & 1;
          row[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
        }
      }
    } else if (bitsPerPixel == 32) {
      for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(bytes + static_cast<size_t>(y) * width * 4);
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        // 32-bit source rows are unpadded, width*4 bytes each. The top byte of each pixel is
        // ignored and forced to opaque. Any other depth leaves the picture black.
        for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | (src[x] & 0x00FFFFFFu);
      }
    }
  }
  valid_ = true;
  return TRUE;
}

BOOL CBitmap::FromImage(const QImage& image) {
  DeleteObject();
  QImage flat = Flatten(image);
  if (flat.isNull()) return FALSE;
  image_ = std::move(flat);
  mono_ = false;
  valid_ = true;
  return TRUE;
}

BOOL CBitmap::DeleteObject() {
  image_ = QImage();
  mono_ = false;
  return CGdiObject::DeleteObject();
}

int CBitmap::GetBitmap(BITMAP* bm) const {
  if (bm == nullptr || !valid_) return 0;
  bm->bmType = 0;
  bm->bmWidth = image_.width();
  bm->bmHeight = image_.height();
  bm->bmBitsPixel = mono_ ? 1 : 32;
  bm->bmPlanes = 1;
  bm->bmWidthBytes = mono_ ? ((image_.width() + 15) / 16) * 2 : image_.width() * 4;
  bm->bmBits = nullptr;
  return static_cast<int>(sizeof(BITMAP));
}
