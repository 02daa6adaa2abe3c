// Bitmaps: an opaque picture in memory that a memory CDC draws into and that BitBlt copies from.
// Colour bitmaps hold 32-bit RGB pixels; monochrome bitmaps hold only black (0) and white (1)
// and convert on copies as the window code expects (colour -> mono: pixels of the source DC's
// background colour become white, all others black; mono -> colour: black takes the target DC's
// text colour, white its background colour).
//
// Numbered bitmaps come through the bitmap-resource lookup (platform/bitmap_resources.h).
// Pictures with transparency are flattened onto white, the key colour the skins use for "no
// pixel". The owner of a CBitmap is whoever declares it; a CDC that has it
// selected only refers to it. User-interface thread only.
#pragma once

#include <QImage>
#include <string>

#include "platform/gdi_objects.h"
#include "platform/geometry.h"

class CDC;

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 32;
  void* bmBits = nullptr;
};

class CBitmap : public CGdiObject {
 public:
  CBitmap() = default;

  // Loads the program's bitmap resource `id`; FALSE (and no bitmap) when it is missing or does
  // not decode. Replaces what the object held.
  BOOL LoadBitmap(UINT id);
  // Loads a picture file (PNG, BMP, JPEG); FALSE when it does not decode.
  BOOL LoadFromFile(const std::string& path);
  // A bitmap like the ones `dc` draws on: colour, or monochrome when `dc` is a memory DC that
  // holds a monochrome bitmap or none at all. Filled black.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  // bitsPerPixel 1 gives a monochrome bitmap, anything else a colour one; `bits` (rows of
  // bytes, each row padded to 2 bytes as the classic call expects) may be null (all black).
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  // Adopts a picture (converted to the colour format).
  BOOL FromImage(const QImage& image);
  BOOL DeleteObject() override;

  int GetBitmap(BITMAP* bm) const;
  CSize GetBitmapDimension() const { return {image_.width(), image_.height()}; }
  bool IsMonochrome() const { return mono_; }
  operator CBitmap*() { return this; }

  // The pixels, for the layer's drawing code and for tests.
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

 private:
  friend class CDC;
  QImage image_;  // Format_RGB32 (mono: only 0xFF000000 and 0xFFFFFFFF)
  bool mono_ = false;
};
using HBITMAP = CBitmap*;

// Bitmap resource `id` from the bitmap-resource lookup (null image when missing), flattened onto
// white.
QImage LoadBitmapResource(UINT id);
