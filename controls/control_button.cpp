/*
 * Paints an owner-drawn button from bitmaps and tracks the mouse for its hover face. DrawItem
 * picks the hover or normal face and draws it through DrawFace, either stretched or composed from
 * background, mask and face. DrawCaption may then redraw that face with its icon moved aside for a
 * word, and while the button is held the pressed face goes on top the same way. OnMouseMove
 * requests hover and leave notices, which set and clear the hover flag. SetRegionFromBitmap can
 * cut the window to a bitmap's non-white pixels.
 */
#include "controls/control_button.h"

#include <QFontInfo>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "controls/bitmap_region.h"
#include "platform/region.h"

namespace {

// How long the mouse rests before the hover face shows, milliseconds.
constexpr DWORD kHoverTimeMs = 1;
// The ring round the button that has the keyboard focus: the skin's accent, two pixels wide.
constexpr COLORREF kFocusRing = RGB(255, 156, 0);
// Caption: pixels between the icon and the word, kept free at each end, and the smallest font.
constexpr int kCaptionGap = 6;
constexpr int kCaptionMargin = 6;
constexpr int kSmallestCaptionPx = 8;

}  // namespace

CControlButton::CControlButton() = default;

void CControlButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // Only the button-type bits are replaced, so the other styles stay and DrawItem does all the
  // painting.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CControlButton::SetBitmaps(UINT hoverId, UINT normalId, UINT pressedId, UINT spareId) {
  m_bmpHover.LoadBitmap(hoverId);
  m_bmpNormal.LoadBitmap(normalId);
  m_bmpPressed.LoadBitmap(pressedId);
  m_bmpSpare.LoadBitmap(spareId);
  // Faces can be set before the window exists; only a live window is repainted.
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
  // Drawing copies a piece the button's own size, starting at (m_bgX, m_bgY) in this picture.
  m_useBackground = true;
}

std::optional<QRegion> CControlButton::BitmapToRegion(const CBitmap* bitmap, COLORREF key,
                                                      COLORREF tolerance) {
  // A missing or unloaded bitmap gives no region at all, not an empty one.
  if (bitmap == nullptr || !bitmap->IsValid()) return std::nullopt;
  return quandle::BitmapToRegion(bitmap->Image(), key, tolerance);
}

BOOL CControlButton::SetRegionFromBitmap(UINT bitmapId, BOOL apply) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
  // White is the key with zero tolerance, so only exact RGB(255, 255, 255) pixels are left out of
  // the shape.
  const std::optional<QRegion> shape = BitmapToRegion(&bitmap, RGB(255, 255, 255), 0);
  if (!shape) return FALSE;
  // The region is built even without a window or without apply, so the return value still tells
  // whether a shape exists.
  if (apply && GetSafeHwnd() != nullptr) {
    CRgn region;
    region.CreateFromQt(*shape);
    SetWindowRgn(&region, TRUE);
    m_regionApplied = true;
  }
  return TRUE;
}

void CControlButton::OnMouseMove(UINT flags, CPoint point) {
  // One tracking request per entry: OnMouseLeave clears m_tracking so the next entry asks again,
  // and a failed request is retried on the next move.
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
  // This repaints with erase, but OnEraseBkgnd does nothing, so the hover face is drawn straight
  // over what is there.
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
  // Masked drawing has three unstretched steps. First the background piece is copied. Then
  // MERGEPAINT (NOT mask OR screen) whitens the screen where the mask is black. Finally SRCAND
  // ANDs the face in, so the face shows there, and elsewhere the background remains where the face
  // is white.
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
    // Unmasked faces are stretched from their bitmap's dimension to the button rectangle.
    const CSize size = face.GetBitmapDimension();
    dc->StretchBlt(rect.left, rect.top, w, h, &faceDC, 0, 0, size.cx, size.cy, SRCCOPY);
  }
  faceDC.SelectObject(oldFace);
}

void CControlButton::SetCaption(const std::string& text, COLORREF colour) {
  // An unchanged caption and colour skip the repaint.
  if (text == m_caption && colour == m_captionColour) return;
  m_caption = text;
  m_captionColour = colour;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CControlButton::DrawCaption(CDC* dc, const CRect& rect, const CBitmap& face) {
  const QWidget* self = GetSafeHwnd();
  // The caption rebuilds a stretched face and needs the window's font, so masked faces, empty
  // faces and a windowless button get none.
  if (m_caption.empty() || m_useMask || !face.IsValid() || self == nullptr) return;
  const int w = rect.Width();
  const int h = rect.Height();
  if (w <= 0 || h <= 0) return;
  const QImage drawn = face.Image().scaled(w, h);  // as DrawFace stretched it
  // The button's body: the pixels of the middle row in the colour just inside its left edge (a
  // face may show some of the window beyond the body); the icon sits in the body's middle.
  const QColor body = drawn.pixelColor(std::min(4, w - 1), h / 2);
  // Colour distance is the sum of the channel differences, and under 24 counts as body. Example:
  // (100,100,100) against (110,105,100) gives 15, which is body.
  const auto isBody = [&](int x) {
    const QColor c = drawn.pixelColor(x, h / 2);
    return std::abs(c.red() - body.red()) + std::abs(c.green() - body.green()) + std::abs(c.blue() - body.blue()) < 24;
  };
  int bodyLeft = 0;
  int bodyRight = w;
  while (bodyLeft < w - 1 && !isBody(bodyLeft)) ++bodyLeft;
  while (bodyRight > bodyLeft + 1 && !isBody(bodyRight - 1)) --bodyRight;
  // The two scans always leave bodyRight at least one past bodyLeft, so bodyWidth is at least 1.
  const int bodyWidth = bodyRight - bodyLeft;
  // The icon is a square no taller than the height less 8 and no wider than a third of the body.
  // Example: height 40 and body 120 give min(32, 40) = 32.
  const int icon = std::max(std::min(h - 8, bodyWidth / 3), 0);
  const QRect iconRect(bodyLeft + (bodyWidth - icon) / 2, (h - icon) / 2, icon, icon);
  const QString text = QString::fromStdString(m_caption);
  QFont font = self->font();
  font.setBold(true);
  // Fixing a pixel size, even for a font given in points, lets the loop below shrink it one pixel
  // at a time.
  font.setPixelSize(QFontInfo(font).pixelSize());
  int textWidth = QFontMetrics(font).horizontalAdvance(text);
  // Shrinks until icon, gap and word fit within the body less a margin at each end, stopping at
  // kSmallestCaptionPx even if they still do not fit.
  while (icon + kCaptionGap + textWidth > bodyWidth - 2 * kCaptionMargin && font.pixelSize() > kSmallestCaptionPx) {
    font.setPixelSize(font.pixelSize() - 1);
    textWidth = QFontMetrics(font).horizontalAdvance(text);
  }
  // Icon and word are centred as a pair, but never nearer than the margin to the body's left edge.
  // Example: body 0-120, icon 32, text 50 gives left = max(6, (120-32-6-50)/2) = 16.
  const int left = bodyLeft + std::max(kCaptionMargin, (bodyWidth - icon - kCaptionGap - textWidth) / 2);
  const bool rightToLeft = self->layoutDirection() == Qt::RightToLeft;
  // Right to left, the word comes first and the icon follows it after the gap.
  const int iconX = rightToLeft ? left + textWidth + kCaptionGap : left;
  const int textX = rightToLeft ? left : left + icon + kCaptionGap;

  QImage composed = drawn;
  QPainter painter(&composed);
  // The body's colour covers the icon's old place, row by row (a face may shade from top to
  // bottom), taken just beside the icon.
  const int beside = std::max(iconRect.left() - 2, 0);
  for (int y = iconRect.top(); y <= iconRect.bottom(); ++y) {
    painter.fillRect(QRect(iconRect.left(), y, iconRect.width(), 1), drawn.pixelColor(beside, y));
  }
  // The icon is copied from the untouched image, so its original pixels appear even where its new
  // place overlaps the square just cleared.
  painter.drawImage(QPoint(iconX, iconRect.top()), drawn, iconRect);
  painter.setFont(font);
  painter.setPen(QColor(GetRValue(m_captionColour), GetGValue(m_captionColour), GetBValue(m_captionColour)));
  painter.drawText(QRect(textX, 0, textWidth + 1, h), Qt::AlignLeft | Qt::AlignVCenter, text);
  painter.end();
  // The composed picture covers what DrawFace drew, at the same place and size.
  dc->DrawImage(rect.left, rect.top, composed, w, h);
}

void CControlButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis->pDC;
  if (dc == nullptr) return;
  const CRect rect(dis->rcItem);
  const int saved = dc->SaveDC();
  m_focused = (dis->itemState & (ODS_FOCUS | ODS_SELECTED | ODS_DEFAULT)) != 0;
  CBitmap& face = m_hover ? m_bmpHover : m_bmpNormal;
  DrawFace(dc, rect, face);
  DrawCaption(dc, rect, face);
  dc->RestoreDC(saved);
  // While held, the pressed face and its caption go over the first face; an empty pressed face
  // leaves the first one showing.
  if (dis->itemState & ODS_SELECTED) {
    DrawFace(dc, rect, m_bmpPressed);
    DrawCaption(dc, rect, m_bmpPressed);
  }
  // The focus shows once the keyboard has moved it (Tab), as desktop programs show it.
  const QWidget* self = GetSafeHwnd();
  // Qt sets WA_KeyboardFocusChange on the top-level window once the keyboard has moved focus, so
  // focus gained by clicking alone draws no ring.
  if ((dis->itemState & ODS_FOCUS) && self != nullptr && self->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
    CBrush ring(kFocusRing);
    CRect frame = rect;
    dc->FrameRect(&frame, &ring);
    // Two one-pixel frames, the second one pixel further in, make the ring two pixels wide.
    frame.DeflateRect(1, 1);
    dc->FrameRect(&frame, &ring);
  }
}
