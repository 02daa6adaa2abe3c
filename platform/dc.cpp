/*
 * Implements the device context on top of Qt images: every drawing call first asks TargetImage for
 * the image of the current target (a selected bitmap, a window's surface or a caller's image), and
 * does nothing or returns FALSE when there is none. Logical coordinates go through ToDevice (minus
 * window origin, plus viewport origin), and the optional clip region in state_ limits every write.
 * Pixel-exact work (blits, fills, thin lines, focus frames, single pixels) writes QRgb values into
 * scan lines directly, while wide pens, polygons, ellipses, text and pictures go through Paint
 * with a QPainter. Each operation on a window target ends with Drawn so the window's surface
 * learns that its picture changed.
 */
#include "platform/dc.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/wnd.h"

namespace {

// Fully opaque black and white; a monochrome target only ever stores one of these two values.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Pixels are always written opaque; FromPixel drops the alpha again when a value is read back.
QRgb ToPixel(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromPixel(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }

// The boolean function of a ternary raster operation over pattern, source and destination.
inline std::uint32_t ApplyRop(unsigned index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Common codes take a direct formula; the loop below gives the same result for them, only more
  // slowly.
  switch (index) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0xBB: return ~s | d;
    case 0x66: return s ^ d;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    default: break;
  }
  // Generic truth table: bit n of `index` is the result for pattern = bit 2 of n, source = bit 1,
  // destination = bit 0. For MERGECOPY (0xC0) only bits 7 and 6 are set, giving p&s&d | p&s&~d =
  // p&s.
  std::uint32_t r = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if (((index >> bit) & 1u) == 0) continue;
    const std::uint32_t tp = (bit & 4u) ? p : ~p;
    const std::uint32_t ts = (bit & 2u) ? s : ~s;
    const std::uint32_t td = (bit & 1u) ? d : ~d;
    r |= tp & ts & td;
  }
  return r;
}

// QPainter's composition mode that computes source raster operation `index` exactly as ApplyRop
// does (with an opaque source), or nothing.
std::optional<QPainter::CompositionMode> SourceRopMode(unsigned index) {
  // 0x33 (NOTSRCCOPY) is listed here but not in ApplyRop's fast cases; there the generic loop
  // yields ~s.
  switch (index) {
    case 0xCC: return QPainter::CompositionMode_Source;                // SRCCOPY
    case 0x88: return QPainter::RasterOp_SourceAndDestination;         // SRCAND
    case 0xEE: return QPainter::RasterOp_SourceOrDestination;          // SRCPAINT
    case 0xBB: return QPainter::RasterOp_NotSourceOrDestination;       // MERGEPAINT
    case 0x66: return QPainter::RasterOp_SourceXorDestination;         // SRCINVERT
    case 0x33: return QPainter::RasterOp_NotSource;                    // NOTSRCCOPY
    default: return std::nullopt;
  }
}

// Whole pixels that hold `text` in `font`: the fractional advance and line height rounded up, so
// that a box of this size never cuts the last letter.
CSize TextExtentOf(const QFont& font, const QString& text) {
  // Measured with the fractional metrics, so an advance of 40.2 gives 41 pixels rather than 40.
  const QFontMetricsF fm(font);
  return {static_cast<int>(std::ceil(fm.horizontalAdvance(text))), static_cast<int>(std::ceil(fm.height()))};
}

// Also used when SelectObject is given a null font, so state_.font is never left null by that
// call.
CFont* DefaultFont() { return static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

// A fresh DC starts with a black pen, a white brush and the default GUI font, and has no target
// until CreateCompatibleDC, AttachWindow or AttachImage.
CDC::CDC() {
  state_.pen = static_cast<CPen*>(GetStockObject(BLACK_PEN));
  state_.brush = static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
  state_.font = DefaultFont();
}

CDC::~CDC() = default;

// Only switches the kind and drops any selected bitmap; the attributes in state_ are kept.
BOOL CDC::CreateCompatibleDC(CDC* /*like*/) {
  kind_ = Kind::Memory;
  bitmap_ = nullptr;
  return TRUE;
}

// Returns FALSE on a DC that had no target. Saved levels are dropped, but the current attributes
// in state_ stay.
BOOL CDC::DeleteDC() {
  const bool had = kind_ != Kind::None;
  kind_ = Kind::None;
  bitmap_ = nullptr;
  window_ = nullptr;
  image_ = nullptr;
  saved_.clear();
  return had ? TRUE : FALSE;
}

// Stores a QPointer to the widget, so the DC loses its target on its own when the window is
// destroyed.
BOOL CDC::AttachWindow(CWnd* wnd) {
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return FALSE;
  kind_ = Kind::Window;
  window_ = wnd->GetSafeHwnd();
  return TRUE;
}

BOOL CDC::AttachImage(QImage* image) {
  if (image == nullptr || image->isNull()) return FALSE;
  kind_ = Kind::Image;
  image_ = image;
  return TRUE;
}

// The handle is the DC itself, and only while it has an image to draw on.
void* CDC::GetSafeHdc() const { return TargetImage() != nullptr ? const_cast<CDC*>(this) : nullptr; }

QImage* CDC::TargetImage() const {
  switch (kind_) {
    case Kind::Memory:
      // A memory DC draws only on a valid selected bitmap's image; an invalid or missing bitmap
      // means no target.
      return bitmap_ != nullptr && bitmap_->IsValid() ? &bitmap_->image_ : nullptr;
    case Kind::Window: {
      if (window_.isNull()) return nullptr;
      // The window's picture belongs to the surface; a null image (e.g. before the first layout)
      // counts as no target.
      platform_detail::Surface* s = platform_detail::SurfaceOf(window_.data());
      if (s == nullptr) return nullptr;
      QImage& img = s->SurfaceImage();
      return img.isNull() ? nullptr : &img;
    }
    case Kind::Image: return image_;
    case Kind::None: return nullptr;
  }
  return nullptr;
}

// A memory DC without a bitmap counts as monochrome, so colour-to-mono conversion applies when
// blitting from it.
bool CDC::IsMono() const { return kind_ == Kind::Memory && (bitmap_ == nullptr || bitmap_->IsMonochrome()); }

// Only window targets have someone to notify; bitmaps and attached images are read by their owners
// directly.
void CDC::Drawn() const {
  if (kind_ == Kind::Window && !window_.isNull()) {
    if (platform_detail::Surface* s = platform_detail::SurfaceOf(window_.data())) s->SurfaceDrawn();
  }
}

// Only a memory DC accepts the bitmap; on other kinds the call changes nothing and returns the
// current bitmap_.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  CBitmap* old = bitmap_;
  if (kind_ == Kind::Memory) bitmap_ = bitmap;
  state_.bitmap = bitmap_;
  return old;
}

// A null pen or brush keeps the current one, and the old one is still returned.
CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = state_.pen;
  if (pen != nullptr) state_.pen = pen;
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = state_.brush;
  if (brush != nullptr) state_.brush = brush;
  return old;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* old = state_.font;
  state_.font = font != nullptr ? font : DefaultFont();
  return old;
}

// Dispatches on the stock object's dynamic type; any other kind of stock object selects nothing
// and returns nullptr.
CGdiObject* CDC::SelectStockObject(int which) {
  CGdiObject* obj = GetStockObject(which);
  if (auto* pen = dynamic_cast<CPen*>(obj)) return SelectObject(pen);
  if (auto* brush = dynamic_cast<CBrush*>(obj)) return SelectObject(brush);
  if (auto* font = dynamic_cast<CFont*>(obj)) return SelectObject(font);
  return nullptr;
}

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(state_.textColor, c); }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(state_.bkColor, c); }
int CDC::SetBkMode(int mode) { return std::exchange(state_.bkMode, mode); }
int CDC::SetStretchBltMode(int mode) { return std::exchange(state_.stretchMode, mode); }
// Only MM_TEXT is supported, so the requested mode is ignored and MM_TEXT is reported as the
// previous one.
int CDC::SetMapMode(int /*mode*/) { return MM_TEXT; }

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(state_.windowOrg, CPoint(x, y)); }
CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(state_.viewportOrg, CPoint(x, y)); }
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  const CPoint old = state_.viewportOrg;
  state_.viewportOrg.Offset(dx, dy);
  return old;
}

int CDC::GetDeviceCaps(int index) const {
  const QImage* img = TargetImage();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return img != nullptr ? img->width() : 0;
    case VERTRES: return img != nullptr ? img->height() : 0;
    // Memory DCs report 1 bit per pixel while monochrome; all other targets report 32. Resolution
    // is a fixed 96 dots per inch.
    case BITSPIXEL: return IsMono() ? 1 : 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

int CDC::SaveDC() {
  // Copies the current bitmap into the state so RestoreDC can put the same bitmap back.
  state_.bitmap = bitmap_;
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

BOOL CDC::RestoreDC(int saved) {
  if (saved_.empty()) return FALSE;
  // Levels count from 1. With three saves, RestoreDC(2) restores the second state and leaves one
  // saved level; RestoreDC(-1) restores the third and leaves two.
  size_t level = saved < 0 ? saved_.size() : static_cast<size_t>(saved);
  if (level == 0 || level > saved_.size()) return FALSE;
  state_ = saved_[level - 1];
  saved_.resize(level - 1);
  // Only a memory DC takes the restored bitmap back; other kinds keep no bitmap.
  if (kind_ == Kind::Memory) bitmap_ = state_.bitmap;
  return TRUE;
}

QPoint CDC::ToDevice(int x, int y) const {
  return {x - state_.windowOrg.x + state_.viewportOrg.x, y - state_.windowOrg.y + state_.viewportOrg.y};
}

// Normalized first, so RECT{5,0,2,3} gives a device rectangle starting at x 2, 3 wide.
QRect CDC::ToDevice(const RECT& r) const {
  CRect n(r);
  n.NormalizeRect();
  const QPoint tl = ToDevice(n.left, n.top);
  return QRect(tl.x(), tl.y(), n.Width(), n.Height());
}

// With no clip region the whole `bounds` is drawable.
QRegion CDC::DeviceClip(const QRect& bounds) const {
  QRegion region(bounds);
  if (state_.clip) region &= *state_.clip;
  return region;
}

int CDC::GetClipBox(RECT* rect) const {
  if (rect == nullptr) return RGN_ERROR;
  const QImage* img = TargetImage();
  const QRect bounds = img != nullptr ? img->rect() : QRect();
  const QRegion clip = DeviceClip(bounds);
  QRect box = clip.boundingRect();
  // Converts back from device to logical coordinates, the reverse of ToDevice.
  box.translate(state_.windowOrg.x - state_.viewportOrg.x, state_.windowOrg.y - state_.viewportOrg.y);
  *rect = clip.isEmpty() ? RECT{} : RECT(CRect(box));
  if (clip.isEmpty()) return NULLREGION;
  return clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::SelectClipRgn(CRgn* region) {
  if (region == nullptr) {
    state_.clip.reset();
    return SIMPLEREGION;
  }
  // A clip region is given in device coordinates.
  state_.clip = region->ToQt();
  // Stored as given: window and viewport origins are not applied to a selected region.
  return state_.clip->isEmpty() ? NULLREGION : (state_.clip->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
  const QRect dev = ToDevice(RECT{l, t, r, b});
  const QImage* img = TargetImage();
  // With no clip yet, the whole target is the starting region (or the rectangle itself when there
  // is no target). Any non-empty result is reported as COMPLEXREGION, even a single rectangle.
  QRegion current = state_.clip ? *state_.clip : QRegion(img != nullptr ? img->rect() : dev);
  state_.clip = current.intersected(dev);
  return state_.clip->isEmpty() ? NULLREGION : COMPLEXREGION;
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  const QRect dev = ToDevice(RECT{l, t, r, b});
  const QImage* img = TargetImage();
  QRegion current = state_.clip ? *state_.clip : QRegion(img != nullptr ? img->rect() : dev);
  state_.clip = current.subtracted(dev);
  return state_.clip->isEmpty() ? NULLREGION : COMPLEXREGION;
}

template <class F>
void CDC::Paint(F&& paint) {
  QImage* img = TargetImage();
  if (img == nullptr) return;
  {
    // The painter is scoped so it has finished with the image before Drawn announces the change.
    QPainter p(img);
    if (state_.clip) p.setClipRegion(*state_.clip);
    // Painter coordinates stay logical; the translation does the same mapping as ToDevice.
    p.translate(state_.viewportOrg.x - state_.windowOrg.x, state_.viewportOrg.y - state_.windowOrg.y);
    paint(p);
  }
  Drawn();
}

void CDC::Raster(const QRect& dst, const QImage* source, DWORD rop) {
  QImage* img = TargetImage();
  if (img == nullptr) return;
  // The operation's index is the third byte of the code: SRCCOPY 0x00CC0020 gives 0xCC.
  const unsigned index = (rop >> 16) & 0xFFu;
  const std::uint32_t pattern =
      state_.brush != nullptr && !state_.brush->IsNull() ? ToPixel(state_.brush->Color()) : kBlack;
  const bool mono = IsMono();
  // Only pixels inside both the target and the clip region are visited.
  const QRegion region = DeviceClip(dst.intersected(img->rect()));
  // The source operations of the skinned controls go through QPainter's raster operations, which
  // give the same pixels as the loop below (opaque results, bitwise on the stored values) without
  // a call per pixel. A monochrome target keeps the loop: it snaps every result to black or white.
  if (source != nullptr && !mono && source->format() == QImage::Format_RGB32) {
    // Drawn is still signalled when the clipped region is empty.
    if (const std::optional<QPainter::CompositionMode> mode = SourceRopMode(index)) {
      if (!region.isEmpty()) {
        QPainter p(img);
        p.setClipRegion(region);
        p.setCompositionMode(*mode);
        p.drawImage(dst.topLeft(), *source);
      }
      Drawn();
      return;
    }
  }
  for (const QRect& r : region) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img->scanLine(y));
      const QRgb* srow =
          source != nullptr ? reinterpret_cast<const QRgb*>(source->constScanLine(y - dst.top())) : nullptr;
      for (int x = r.left(); x <= r.right(); ++x) {
        const std::uint32_t s = srow != nullptr ? srow[x - dst.left()] : 0u;
        std::uint32_t out = ApplyRop(index, pattern, s, row[x]) | 0xFF000000u;
        // On a monochrome target only a result that is pure white stays white; every other colour
        // becomes black.
        if (mono) out = (out & 0x00FFFFFFu) == 0x00FFFFFFu ? kWhite : kBlack;
        row[x] = out;
      }
    }
  }
  Drawn();
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) {
  const unsigned index = (rop >> 16) & 0xFFu;
  // Truth-table bits with source 1 (2, 3, 6, 7) are shifted onto those with source 0 (0, 1, 4, 5);
  // equal means the source never matters. PATCOPY 0xF0: 0x30 == 0x30, so it goes to PatBlt.
  // SRCCOPY 0xCC: 0x33 != 0x00, so it needs the source.
  const bool usesSource = ((index >> 2) & 0x33u) != (index & 0x33u);
  if (!usesSource) return PatBlt(x, y, w, h, rop);
  return StretchBlt(x, y, w, h, src, xSrc, ySrc, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                     DWORD rop) {
  if (TargetImage() == nullptr || src == nullptr) return FALSE;
  const QImage* simg = src->TargetImage();
  if (simg == nullptr) return FALSE;
  // Empty sizes draw nothing yet count as success.
  if (w == 0 || h == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  const QRect dst = ToDevice(RECT{x, y, x + w, y + h});
  const QPoint s0 = src->ToDevice(xSrc, ySrc);
  // The source rectangle always has a positive size; the signs are handled by the mirroring below.
  QRect srect(s0.x(), s0.y(), std::abs(wSrc), std::abs(hSrc));
  // Pixels outside the source read as black, as a copy from beyond a bitmap's edge does.
  QImage piece(srect.size(), QImage::Format_RGB32);
  piece.fill(kBlack);
  {
    // Onto black: a see-through pixel of a window picture reads as its colour, made opaque.
    QPainter p(&piece);
    // A source without alpha is copied as is; one with alpha is laid over the black fill.
    p.setCompositionMode(simg->hasAlphaChannel() ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), *simg, srect);
  }
  // Colour <-> monochrome conversion.
  const bool srcMono = src->IsMono();
  const bool dstMono = IsMono();
  if (srcMono != dstMono) {
    const QRgb bk = ToPixel(src->GetBkColor());
    const QRgb text = ToPixel(GetTextColor());
    const QRgb back = ToPixel(GetBkColor());
    for (int yy = 0; yy < piece.height(); ++yy) {
      auto* row = reinterpret_cast<QRgb*>(piece.scanLine(yy));
      for (int xx = 0; xx < piece.width(); ++xx) {
        if (dstMono) {
          // Colour to monochrome: pixels equal to the source DC's background colour become white,
          // all others black.
          row[xx] = (row[xx] | 0xFF000000u) == (bk | 0xFF000000u) ? kWhite : kBlack;
        } else {
          // Monochrome to colour: black pixels take this DC's text colour and the rest its
          // background colour.
          row[xx] = (row[xx] & 0x00FFFFFFu) == 0 ? text : back;
        }
      }
    }
  }
  if (piece.size() != dst.size()) {
    const Qt::TransformationMode mode =
        state_.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
    // Converted back to RGB32 because smooth scaling may change the format, and Raster reads
    // pixels as QRgb and needs RGB32 for its QPainter path.
    piece = piece.scaled(dst.size(), Qt::IgnoreAspectRatio, mode).convertToFormat(QImage::Format_RGB32);
  }
  if (wSrc < 0 || hSrc < 0 || w < 0 || h < 0) {
    // Flips along an axis when exactly one of the two sizes is negative: w = -10 with wSrc = 10
    // flips horizontally, while both negative leave the piece as is.
    piece = piece.mirrored((wSrc < 0) != (w < 0), (hSrc < 0) != (h < 0));
  }
  Raster(dst, &piece, rop);
  return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
  if (TargetImage() == nullptr) return FALSE;
  Raster(ToDevice(RECT{x, y, x + w, y + h}), nullptr, rop);
  return TRUE;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  if (rect == nullptr) return;
  // The background colour changes even when there is no target or the rectangle is null-sized.
  SetBkColor(color);
  const QRect dev = ToDevice(*rect);
  QImage* img = TargetImage();
  if (img == nullptr) return;
  QRgb px = ToPixel(color);
  if (IsMono()) px = (px & 0x00FFFFFFu) == 0x00FFFFFFu ? kWhite : kBlack;
  for (const QRect& r : DeviceClip(dev.intersected(img->rect()))) {
    for (int yy = r.top(); yy <= r.bottom(); ++yy) {
      auto* row = reinterpret_cast<QRgb*>(img->scanLine(yy));
      // Direct scan-line fill, so the colour is stored exactly, with no blending.
      std::fill(row + r.left(), row + r.right() + 1, px);
    }
  }
  Drawn();
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
  if (rect == nullptr || brush == nullptr || brush->IsNull()) return;
  // FillSolidRect changes the background colour, so it is saved and restored here.
  const COLORREF keep = GetBkColor();
  FillSolidRect(rect, brush->Color());
  SetBkColor(keep);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
  if (rect == nullptr || brush == nullptr || brush->IsNull()) return;
  const CRect r(*rect);
  const COLORREF keep = GetBkColor();
  // The four 1-pixel strips cover the outer edge of the rectangle, with the right and bottom ones
  // placed just inside.
  FillSolidRect(r.left, r.top, r.Width(), 1, brush->Color());
  FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, brush->Color());
  FillSolidRect(r.left, r.top, 1, r.Height(), brush->Color());
  FillSolidRect(r.right - 1, r.top, 1, r.Height(), brush->Color());
  SetBkColor(keep);
}

void CDC::InvertRect(const RECT* rect) {
  if (rect == nullptr) return;
  // DSTINVERT needs no source or brush: each pixel's colour bits are inverted.
  Raster(ToDevice(*rect), nullptr, DSTINVERT);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect == nullptr) return;
  const CRect r(*rect);
  Draw3dRect(r.left, r.top, r.Width(), r.Height(), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // Top and left edges stop one pixel short of the far corners.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  // The negative sizes are normalized by ToDevice, so these fill column x + cx - 1 and row y + cy
  // - 1; being drawn last, the bottom-right colour owns both far corners.
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::DrawFocusRect(const RECT* rect) {
  QImage* img = TargetImage();
  if (rect == nullptr || img == nullptr) return;
  const QRect dev = ToDevice(*rect);
  if (dev.isEmpty()) return;
  const QRegion clip = DeviceClip(img->rect());
  // XOR on the colour bits only, so flipping a pixel twice restores it exactly.
  auto flip = [&](int x, int y) {
    if (!clip.contains(QPoint(x, y))) return;
    auto* row = reinterpret_cast<QRgb*>(img->scanLine(y));
    row[x] ^= 0x00FFFFFFu;
  };
  const int l = dev.left(), t = dev.top(), r = dev.right(), b = dev.bottom();
  // Every second pixel along the edges. A one-row or one-column frame must not flip the same pixel
  // twice, or it would cancel itself.
  for (int x = l; x <= r; x += 2) {
    flip(x, t);
    if (b != t) flip(x, b);
  }
  // Starts at t + 2 so the corners, already flipped by the horizontal pass, are not flipped again
  // and the 2-pixel spacing holds.
  for (int y = t + 2; y < b; y += 2) {
    flip(l, y);
    if (r != l) flip(r, y);
  }
  Drawn();
}

void CDC::PixelLine(QPoint a, QPoint b, QRgb color) {
  QImage* img = TargetImage();
  if (img == nullptr) return;
  // Points outside the image fall outside this region as well, so the writes below stay in bounds.
  const QRegion clip = DeviceClip(img->rect());
  int x0 = a.x(), y0 = a.y();
  const int x1 = b.x(), y1 = b.y();
  // Bresenham's line algorithm with a combined error term, stepping x, y or both at each pixel.
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (!(x0 == x1 && y0 == y1)) {  // the end point is not drawn
    if (clip.contains(QPoint(x0, y0))) reinterpret_cast<QRgb*>(img->scanLine(y0))[x0] = color;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  Drawn();
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(state_.position, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y) {
  if (TargetImage() == nullptr) return FALSE;
  const QPen pen = state_.pen != nullptr ? state_.pen->ToQt() : QPen(Qt::black);
  const CPoint from = state_.position;
  // Thin solid pens are drawn pixel by pixel for exact pixels; other pens go through QPainter, and
  // NoPen draws nothing.
  if (pen.style() == Qt::SolidLine && pen.width() <= 1) {
    PixelLine(ToDevice(from.x, from.y), ToDevice(x, y), pen.color().rgb());
  } else if (pen.style() != Qt::NoPen) {
    Paint([&](QPainter& p) {
      p.setPen(pen);
      p.drawLine(from.x, from.y, x, y);
    });
  }
  // The position moves even when nothing was drawn.
  state_.position = CPoint(x, y);
  return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
  if (points == nullptr || count < 2) return FALSE;
  // Consecutive LineTo calls leave out each end point; the segment starts still cover the inner
  // points.
  const CPoint keep = state_.position;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
  // The classic call draws the last point too and leaves the current position alone.
  const QPen pen = state_.pen != nullptr ? state_.pen->ToQt() : QPen(Qt::black);
  if (pen.style() != Qt::NoPen) SetPixel(points[count - 1].x, points[count - 1].y, FromQColor(pen.color()));
  state_.position = keep;
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  // The shape is closed by QPainter; its coordinates stay logical because Paint applies the
  // origins.
  if (points == nullptr || count < 2) return FALSE;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  Paint([&](QPainter& p) {
    p.setPen(state_.pen != nullptr ? state_.pen->ToQt() : QPen(Qt::black));
    p.setBrush(state_.brush != nullptr ? state_.brush->ToQt() : QBrush());
    p.drawPolygon(poly);
  });
  return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
  if (TargetImage() == nullptr) return FALSE;
  CRect rc(l, t, r, b);
  // Normalized, so swapped corners describe the same rectangle.
  rc.NormalizeRect();
  const bool hasPen = state_.pen != nullptr && state_.pen->ToQt().style() != Qt::NoPen;
  const COLORREF keep = GetBkColor();
  if (state_.brush != nullptr && !state_.brush->IsNull()) {
    CRect inner = rc;
    // With a pen the fill is shrunk by one pixel on each side: rc (0,0,10,5) fills (1,1,9,4) and
    // the outline covers the rest.
    if (hasPen) inner.DeflateRect(1, 1);
    FillSolidRect(&inner, state_.brush->Color());
  }
  if (hasPen) {
    const COLORREF pc = state_.pen->Color();
    FillSolidRect(rc.left, rc.top, rc.Width(), 1, pc);
    FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, pc);
    FillSolidRect(rc.left, rc.top, 1, rc.Height(), pc);
    FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), pc);
  }
  SetBkColor(keep);
  return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
  if (TargetImage() == nullptr) return FALSE;
  Paint([&](QPainter& p) {
    p.setPen(state_.pen != nullptr ? state_.pen->ToQt() : QPen(Qt::black));
    p.setBrush(state_.brush != nullptr ? state_.brush->ToQt() : QBrush());
    // The size passed is one pixel less than r - l by b - t in each direction.
    p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
  });
  return TRUE;
}

BOOL CDC::TextOut(int x, int y, const std::string& text) {
  if (TargetImage() == nullptr) return FALSE;
  const QString s = QString::fromStdString(text);
  const QFont font = state_.font != nullptr ? state_.font->ToQt() : QFont();
  const QFontMetrics fm(font);
  const CSize extent = TextExtentOf(font, s);
  Paint([&](QPainter& p) {
    p.setFont(font);
    const QRect box(x, y, extent.cx, extent.cy);
    // The OPAQUE box is the rounded-up extent at (x, y), so (x, y) is the top-left of the text and
    // the baseline sits at y + ascent.
    if (state_.bkMode == OPAQUE) p.fillRect(box, ToQColor(state_.bkColor));
    p.setPen(ToQColor(state_.textColor));
    p.drawText(QPoint(x, y + fm.ascent()), s);
  });
  return TRUE;
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format) {
  if (rect == nullptr) return 0;
  const QString s = QString::fromStdString(text);
  const QFont font = state_.font != nullptr ? state_.font->ToQt() : QFont();
  const QFontMetrics fm(font);
  int flags = 0;
  // Horizontal alignment: DT_CENTER wins over DT_RIGHT; neither means left.
  flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    // Vertical alignment is honoured only for single-line text; multi-line text is always
    // top-aligned.
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    flags |= Qt::TextSingleLine;
  } else {
    flags |= Qt::AlignTop;
  }
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  // Without DT_NOPREFIX an ampersand marks the next letter as a mnemonic.
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  const CRect r(*rect);
  // Measuring with an empty rectangle uses a very large box at the rectangle's corner, so the size
  // is not cut down to zero.
  QRect box = fm.boundingRect(r.ToQt().isEmpty() && (format & DT_CALCRECT) ? QRect(r.left, r.top, 100000, 100000) : r.ToQt(),
                              flags, s);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + box.width();
    rect->bottom = rect->top + box.height();
    return box.height();
  }
  if (TargetImage() == nullptr) return 0;
  QString shown = s;
  // Elision uses the rectangle's width; the returned height is still the one measured for the full
  // text.
  if (format & DT_END_ELLIPSIS) shown = fm.elidedText(s, Qt::ElideRight, r.Width());
  Paint([&](QPainter& p) {
    p.setFont(font);
    if (!(format & DT_NOCLIP)) p.setClipRect(r.ToQt(), Qt::IntersectClip);
    if (state_.bkMode == OPAQUE) p.fillRect(fm.boundingRect(r.ToQt(), flags, shown), ToQColor(state_.bkColor));
    p.setPen(ToQColor(state_.textColor));
    p.drawText(r.ToQt(), flags, shown);
  });
  return box.height();
}

CSize CDC::GetTextExtent(const std::string& text) const {
  return TextExtentOf(state_.font != nullptr ? state_.font->ToQt() : QFont(), QString::fromStdString(text));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (tm == nullptr) return FALSE;
  const QFont font = state_.font != nullptr ? state_.font->ToQt() : QFont();
  const QFontMetrics fm(font);
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  // Internal leading is the line height minus the font's pixel size, clamped at zero.
  tm->tmInternalLeading = fm.height() - font.pixelSize() > 0 ? fm.height() - font.pixelSize() : 0;
  tm->tmExternalLeading = fm.leading();
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  return TRUE;
}

void CDC::DrawImage(int x, int y, const QImage& image, int w, int h) {
  if (image.isNull() || TargetImage() == nullptr) return;
  // A negative width or height keeps the picture's own size on that axis.
  const QRect dst(x, y, w < 0 ? image.width() : w, h < 0 ? image.height() : h);
  Paint([&](QPainter& p) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, state_.stretchMode == HALFTONE);
    p.drawImage(dst, image);
  });
}

COLORREF CDC::GetPixel(int x, int y) const {
  const QImage* img = TargetImage();
  const QPoint d = ToDevice(x, y);
  // Outside the target, or with no target, the answer is CLR_NONE.
  if (img == nullptr || !img->rect().contains(d)) return CLR_NONE;
  return FromPixel(img->pixel(d));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  QImage* img = TargetImage();
  const QPoint d = ToDevice(x, y);
  // Points outside the clip are not written and also give CLR_NONE.
  if (img == nullptr || !img->rect().contains(d) || !DeviceClip(img->rect()).contains(d)) return CLR_NONE;
  QRgb px = ToPixel(color);
  if (IsMono()) px = (px & 0x00FFFFFFu) == 0x00FFFFFFu ? kWhite : kBlack;
  img->setPixel(d, px);
  Drawn();
  // Returns the colour actually stored, which on a monochrome target is black or white.
  return FromPixel(px);
}

CPaintDC::CPaintDC(CWnd* wnd) {
  AttachWindow(wnd);
  CRect client;
  if (wnd != nullptr) wnd->GetClientRect(&client);
  // The paint rectangle is the whole client area (empty when there is no window), and fErase stays
  // FALSE.
  m_ps.rcPaint = client;
}

CClientDC::CClientDC(CWnd* wnd) { AttachWindow(wnd); }
