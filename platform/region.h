// Regions: a set of pixels made of rectangles, for window shapes (CWnd::SetWindowRgn) and clipping
// (CDC::SelectClipRgn). A plain value owned by its declarer. SetWindowRgn copies the region into
// the window (the system owns it from then on), so the CRgn may be reused or destroyed after.
#pragma once

#include <QRegion>
#include <vector>

#include "platform/gdi_objects.h"
#include "platform/geometry.h"

inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
// Results of CombineRgn / GetRgnBox.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

class CRgn : public CGdiObject {
 public:
  CRgn() = default;
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  // The union of `count` rectangles.
  BOOL CreateFromRects(const RECT* rects, int count);
  BOOL CreateFromQt(const QRegion& region);
  BOOL DeleteObject() override;

  // this = a <mode> b (a and b may be this). Returns the kind of the result, or RGN_ERROR.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  int OffsetRgn(int dx, int dy);
  BOOL PtInRegion(int x, int y) const;
  int GetRgnBox(RECT* rect) const;
  BOOL EqualRgn(const CRgn* other) const;

  const QRegion& ToQt() const { return region_; }
  operator CRgn*() { return this; }

 private:
  int Kind() const;
  QRegion region_;
};
using HRGN = CRgn*;
