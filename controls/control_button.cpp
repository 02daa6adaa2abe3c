#include "controls/control_button.h"

#include "controls/bitmap_region.h"
#include "platform/region.h"

namespace {

// How long the mouse rests before the hover face shows, milliseconds.
constexpr DWORD kHoverTimeMs = 1;

}  // namespace

CControlButton::CControlButton() = default;

void CControlButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CControlButton::SetBitmaps(UINT hoverId, UINT normalId, UINT pressedId, UINT spareId) {
  m_bmpHover.LoadBitmap(hoverId);
  m_bmpNormal.LoadBitmap(normalId);
  m_bmpPressed.LoadBitmap(pressedId);
  m_bmpSpare.LoadBitmap(spareId);
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CControlButton::SetMaskBitmap(UINT maskId, BOOL useMask) {
  m_bmpMask.LoadBitmap(maskId);
  m_useMask = useMask != FALSE;
}

void CControlButton::SetBackground(UINT backgroundId, int x, int y, int width, int height) {
  m_bmpBackground.LoadBitmap(backgroundId);
  m_bgX = x;
  m_bgY = y;
  m_bgWidth = width;
  m_bgHeight = height;
  m_useBackground = true;
}

std::optional<QRegion> CControlButton::BitmapToRegion(const CBitmap* bitmap, COLORREF key,
                                                      COLORREF tolerance) {
  if (bitmap == nullptr || !bitmap->IsValid()) return std::nullopt;
  return quandle::BitmapToRegion(bitmap->Image(), key, tolerance);
}

BOOL CControlButton::SetRegionFromBitmap(UINT bitmapId, BOOL apply) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
  const std::optional<QRegion> shape = BitmapToRegion(&bitmap, RGB(255, 255, 255), 0);
  if (!shape) return FALSE;
  if (apply && GetSafeHwnd() != nullptr) {
    CRgn region;
    region.CreateFromQt(*shape);
    SetWindowRgn(&region, TRUE);
    m_regionApplied = true;
  }
  return TRUE;
}

void CControlButton::OnMouseMove(UINT flags, CPoint point) {
  if (!m_tracking) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE | TME_HOVER;
    tme.hwndTrack = GetSafeHwnd();
    tme.dwHoverTime = kHoverTimeMs;
    m_tracking = TrackMouseEvent(&tme) != FALSE;
  }
  CButton::OnMouseMove(flags, point);
}

void CControlButton::OnMouseHover(UINT /*flags*/, CPoint /*point*/) {
  m_hover = true;
  Invalidate(TRUE);
}

void CControlButton::OnMouseLeave() {
  m_hover = false;
  m_tracking = false;
  Invalidate(FALSE);
}

BOOL CControlButton::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CControlButton::DrawFace(CDC* dc, const CRect& rect, CBitmap& face) {
  if (!face.IsValid()) return;
  const int w = rect.Width();
  const int h = rect.Height();
  CDC faceDC;
  faceDC.CreateCompatibleDC(dc);
  CBitmap* oldFace = faceDC.SelectObject(&face);
  if (m_useMask) {
    if (m_useBackground && m_bmpBackground.IsValid()) {
      CDC backDC;
      backDC.CreateCompatibleDC(dc);
      CBitmap* oldBack = backDC.SelectObject(&m_bmpBackground);
      dc->BitBlt(rect.left, rect.top, w, h, &backDC, m_bgX, m_bgY, SRCCOPY);
      backDC.SelectObject(oldBack);
    }
    if (m_bmpMask.IsValid()) {
      CDC maskDC;
      maskDC.CreateCompatibleDC(dc);
      CBitmap* oldMask = maskDC.SelectObject(&m_bmpMask);
      dc->BitBlt(rect.left, rect.top, w, h, &maskDC, 0, 0, MERGEPAINT);
      maskDC.SelectObject(oldMask);
    }
    dc->BitBlt(rect.left, rect.top, w, h, &faceDC, 0, 0, SRCAND);
  } else {
    const CSize size = face.GetBitmapDimension();
    dc->StretchBlt(rect.left, rect.top, w, h, &faceDC, 0, 0, size.cx, size.cy, SRCCOPY);
  }
  faceDC.SelectObject(oldFace);
}

void CControlButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis->pDC;
  if (dc == nullptr) return;
  const CRect rect(dis->rcItem);
  const int saved = dc->SaveDC();
  m_focused = (dis->itemState & (ODS_FOCUS | ODS_SELECTED | ODS_DEFAULT)) != 0;
  DrawFace(dc, rect, m_hover ? m_bmpHover : m_bmpNormal);
  dc->RestoreDC(saved);
  if (dis->itemState & ODS_SELECTED) DrawFace(dc, rect, m_bmpPressed);
}
