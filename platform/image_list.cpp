/*
 * Builds a list of equal-size pictures by cutting a bitmap strip left to right into cx-wide pieces
 * and turning pixels of the mask colour fully transparent. Both Create overloads reset the list
 * first and set the piece size; Add appends more pieces only after one of them succeeded. Draw,
 * Image and Icon read pieces by index with range checks.
 */
#include "platform/image_list.h"

#include <QPixmap>

#include "platform/dc.h"

BOOL CImageList::Create(UINT bitmapId, int cx, int /*grow*/, COLORREF mask) {
  // Reset first, so a failed Create leaves an empty list that reports not created.
  DeleteImageList();
  const QImage strip = LoadBitmapResource(bitmapId);
  if (strip.isNull() || cx <= 0 || strip.width() < cx) return FALSE;
  cx_ = cx;
  // The picture height is taken from the strip itself.
  cy_ = strip.height();
  created_ = true;
  AddStrip(strip, mask);
  return TRUE;
}

BOOL CImageList::Create(int cx, int cy, UINT /*flags*/, int /*initial*/, int /*grow*/) {
  DeleteImageList();
  if (cx <= 0 || cy <= 0) return FALSE;
  // No pictures yet; Add fills the list later.
  cx_ = cx;
  cy_ = cy;
  created_ = true;
  return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  if (!created_ || bitmap == nullptr || !bitmap->IsValid()) return -1;
  return AddStrip(bitmap->Image(), mask);
}

int CImageList::AddStrip(const QImage& strip, COLORREF mask) {
  const int first = static_cast<int>(images_.size());
  const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  // Only whole pieces are cut: a 50-wide strip with cx 16 gives pieces at x 0, 16 and 32, and the
  // last 2 columns are dropped.
  for (int x = 0; x + cx_ <= strip.width(); x += cx_) {
    // The height is clipped to the strip, and ARGB32 makes each scan line an array of QRgb for the
    // mask pass.
    QImage piece = strip.copy(x, 0, cx_, std::min(cy_, strip.height())).convertToFormat(QImage::Format_ARGB32);
    if (mask != CLR_NONE) {
      for (int y = 0; y < piece.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int i = 0; i < piece.width(); ++i) {
          // Only the RGB bits are compared; a match becomes 0, fully transparent black.
          if ((row[i] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) row[i] = 0;
        }
      }
    }
    images_.push_back(piece);
  }
  // The index of the first new piece, or -1 when the strip was narrower than one piece and nothing
  // was added.
  return images_.size() > static_cast<size_t>(first) ? first : -1;
}

BOOL CImageList::DeleteImageList() {
  const bool was = created_;
  images_.clear();
  created_ = false;
  return was ? TRUE : FALSE;
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT /*style*/) {
  if (dc == nullptr || index < 0 || index >= GetImageCount()) return FALSE;
  dc->DrawImage(point.x, point.y, images_[static_cast<size_t>(index)]);
  return TRUE;
}

QImage CImageList::Image(int index) const {
  if (index < 0 || index >= GetImageCount()) return {};
  return images_[static_cast<size_t>(index)];
}

QIcon CImageList::Icon(int index) const {
  const QImage image = Image(index);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
