/*
 * Each CRgn holds one QRegion. Every Create call replaces it and marks the object valid, and the
 * queries classify the result through Kind by how many rectangles Qt keeps for it.
 */
#include "platform/region.h"

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  CRect r(left, top, right, bottom);
  // Swapped corners are put in order first, so (10, 10, 0, 0) yields the same region as (0, 0, 10,
  // 10).
  r.NormalizeRect();
  region_ = QRegion(r.ToQt());
  valid_ = true;
  return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return FALSE;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  CRect r(left, top, right, bottom);
  r.NormalizeRect();
  region_ = QRegion(r.ToQt(), QRegion::Ellipse);
  valid_ = true;
  return TRUE;
}

BOOL CRgn::CreateFromRects(const RECT* rects, int count) {
  // A null array is accepted only with no rectangles, and that gives an empty region.
  if (rects == nullptr && count > 0) return FALSE;
  QList<QRect> list;
  list.reserve(count);
  for (int i = 0; i < count; ++i) {
    const CRect r(rects[i]);
    // Empty rectangles add no pixels and are left out, so they do not skew the count checked
    // below.
    if (!r.IsRectEmpty()) list.push_back(r.ToQt());
  }
  region_ = QRegion();
  region_.setRects(list.constData(), static_cast<int>(list.size()));
  // setRects expects sorted, non-overlapping bands; rebuild by union when that is not the case.
  if (region_.rectCount() != static_cast<int>(list.size())) {
    QRegion united;
    for (const QRect& r : list) united += r;
    region_ = united;
  }
  valid_ = true;
  return TRUE;
}

BOOL CRgn::CreateFromQt(const QRegion& region) {
  region_ = region;
  valid_ = true;
  return TRUE;
}

BOOL CRgn::DeleteObject() {
  region_ = QRegion();
  return CGdiObject::DeleteObject();
}

int CRgn::Kind() const {
  if (region_.isEmpty()) return NULLREGION;
  return region_.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (a == nullptr || (mode != RGN_COPY && b == nullptr)) return RGN_ERROR;
  // Both operands are copied before region_ is written, which is what lets a or b be this;
  // RGN_COPY ignores b, and an unknown mode leaves the region unchanged.
  const QRegion ra = a->region_;
  const QRegion rb = b != nullptr ? b->region_ : QRegion();
  switch (mode) {
    case RGN_AND: region_ = ra.intersected(rb); break;
    case RGN_OR: region_ = ra.united(rb); break;
    case RGN_XOR: region_ = ra.xored(rb); break;
    case RGN_DIFF: region_ = ra.subtracted(rb); break;
    case RGN_COPY: region_ = ra; break;
    default: return RGN_ERROR;
  }
  valid_ = true;
  return Kind();
}

int CRgn::OffsetRgn(int dx, int dy) {
  region_.translate(dx, dy);
  return Kind();
}

BOOL CRgn::PtInRegion(int x, int y) const { return region_.contains(QPoint(x, y)) ? TRUE : FALSE; }

int CRgn::GetRgnBox(RECT* rect) const {
  if (rect == nullptr) return RGN_ERROR;
  *rect = CRect(region_.boundingRect());
  // An empty region reports an all-zero box instead of its bounding rectangle.
  if (region_.isEmpty()) *rect = RECT{};
  return Kind();
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
  return other != nullptr && region_ == other->region_ ? TRUE : FALSE;
}
