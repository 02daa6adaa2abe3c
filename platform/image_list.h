// CImageList: a row of small pictures of one size, cut from a bitmap strip; pixels of the mask
// colour are transparent. Used for the check images of list headers. A plain value owned by its
// declarer; controls that show it refer to it. User-interface thread only.
#pragma once

#include <QIcon>
#include <QImage>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"

class CDC;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList {
 public:
  // From bitmap resource `bitmapId` cut into `cx`-wide pictures; `mask` is the transparent colour
  // (CLR_NONE: none). FALSE when the resource is missing or narrower than `cx`.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  // An empty list of cx x cy pictures.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Appends the pictures of `bitmap` cut to the list's width; returns the first index or -1.
  int Add(CBitmap* bitmap, COLORREF mask);
  BOOL DeleteImageList();
  int GetImageCount() const { return static_cast<int>(images_.size()); }
  BOOL GetSafeHandle() const { return created_ ? TRUE : FALSE; }
  // Draws picture `index` with its transparency at `point`.
  BOOL Draw(CDC* dc, int index, POINT point, UINT style);

  // Picture `index` (transparent pixels with alpha 0); a null image when out of range.
  QImage Image(int index) const;
  QIcon Icon(int index) const;

 private:
  int AddStrip(const QImage& strip, COLORREF mask);
  bool created_ = false;
  int cx_ = 0;
  int cy_ = 0;
  std::vector<QImage> images_;
};
