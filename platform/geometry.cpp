/*
 * Converts the pixel point, size and rectangle values to and from Qt's types and computes
 * normalized, intersected and united rectangles; each method works on plain values and touches no
 * shared state.
 */
#include "platform/geometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

CPoint::CPoint(const QPoint& p) : POINT{p.x(), p.y()} {}
QPoint CPoint::ToQt() const { return {x, y}; }

CSize::CSize(const QSize& s) : SIZE{s.width(), s.height()} {}
QSize CSize::ToQt() const { return {cx, cy}; }

// QRect::right() is inclusive, so the exclusive right edge is left plus width: QRect(10, 20, 30,
// 40) gives (10, 20, 40, 60).
CRect::CRect(const QRect& r) : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()} {}
QRect CRect::ToQt() const { return QRect(left, top, Width(), Height()); }

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(const RECT& a, const RECT& b) {
  // Farther near edges and nearer far edges: (0,0,10,10) with (5,5,20,20) gives (5,5,10,10);
  // disjoint inputs leave right <= left, so the result is empty.
  CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom));
  if (r.IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  *this = r;
  return TRUE;
}

BOOL CRect::UnionRect(const RECT& a, const RECT& b) {
  const CRect ra(a), rb(b);
  if (ra.IsRectEmpty()) {
    *this = rb;
  } else if (rb.IsRectEmpty()) {
    *this = ra;
  } else {
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom));
  }
  if (IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  return TRUE;
}
