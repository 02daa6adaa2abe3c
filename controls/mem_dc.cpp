/*
 * Draws into an off-screen bitmap the size of the target rectangle, then copies that bitmap back
 * to the target in the destructor. Callers keep using the target's logical coordinates.
 */
#include "controls/mem_dc.h"

XCMemDC::XCMemDC(CDC* dc, const RECT* rect, bool copyScreen)
    : m_pDC(dc), m_memDC(dc != nullptr) {
  // With no target DC nothing is created, and Mirror and the destructor test the same flag and do
  // nothing.
  if (!m_memDC) return;
  if (rect == nullptr) {
    dc->GetClipBox(&m_rect);
  } else {
    m_rect = *rect;
  }
  CreateCompatibleDC(dc);
  m_bitmap.CreateCompatibleBitmap(dc, m_rect.Width(), m_rect.Height());
  m_oldBitmap = SelectObject(&m_bitmap);
  SetMapMode(dc->GetMapMode());
  // Moving the window origin to the rectangle's corner makes a drawing at (left, top) land on
  // bitmap pixel (0, 0).
  SetWindowOrg(m_rect.left, m_rect.top);
  if (copyScreen) {
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), dc, m_rect.left, m_rect.top,
           SRCCOPY);
  } else {
    FillSolidRect(&m_rect, dc->GetBkColor());
  }
}

void XCMemDC::Mirror() {
  if (!m_memDC) return;
  if (QImage* image = TargetImage()) image->mirror(true, false);
}

XCMemDC::~XCMemDC() {
  if (!m_memDC) return;
  m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                m_rect.top, SRCCOPY);
  SelectObject(m_oldBitmap);
}
