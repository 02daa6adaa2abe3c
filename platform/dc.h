// Device contexts: what the windows and controls draw with. A CDC draws on one target:
//   - a memory DC (CreateCompatibleDC) draws on the CBitmap selected into it (nothing without one);
//   - a window DC (CPaintDC inside OnPaint, CClientDC / CWnd::GetDC any time) draws on the
//     window's own picture, which the layer keeps for every window and shows on screen: drawing
//     outside OnPaint appears once control returns to the event loop.
// The raster operations of BitBlt / StretchBlt / PatBlt are computed per pixel exactly as the
// window code expects (SRCCOPY, SRCAND = source AND destination, SRCPAINT = source OR
// destination, MERGEPAINT = NOT source OR destination, SRCINVERT, PATCOPY, ... any of the 256),
// with the monochrome conversions of bitmap.h. Coordinates are logical: device = logical -
// window origin + viewport origin (MM_TEXT only). Selected pens, brushes, fonts and bitmaps are
// referred to, not owned. User-interface thread only.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/gdi_objects.h"
#include "platform/geometry.h"
#include "platform/region.h"

class CWnd;

// Raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// Stretch modes (HALFTONE smooths, the others pick pixels).
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int MM_TEXT = 1;
// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
// GetDeviceCaps indices.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int DT_RASDISPLAY = 1;

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
};

struct PAINTSTRUCT {
  BOOL fErase = FALSE;
  RECT rcPaint;
};

namespace platform_detail {
// A window's own picture, kept by the layer for each window (see wnd.h).
class Surface {
 public:
  virtual QImage& SurfaceImage() = 0;
  // Called after each drawing operation on the picture.
  virtual void SurfaceDrawn() = 0;

 protected:
  ~Surface() = default;
};
Surface* SurfaceOf(QWidget* widget);
}  // namespace platform_detail

class CDC {
 public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory DC; `like` is ignored apart from being the usual argument. Drawing needs a bitmap
  // selected first.
  BOOL CreateCompatibleDC(CDC* like);
  BOOL DeleteDC();
  // A window DC over `wnd`'s picture (the layer's CPaintDC / CClientDC use this).
  BOOL AttachWindow(CWnd* wnd);
  // A DC over a caller's image (Format_RGB32 or Format_ARGB32_Premultiplied), e.g. to draw a
  // picture for a test. The image must outlive the DC.
  BOOL AttachImage(QImage* image);
  // Non-null while the DC has a target.
  void* GetSafeHdc() const;
  bool IsMemoryDC() const { return kind_ == Kind::Memory; }
  BOOL IsPrinting() const { return FALSE; }

  CBitmap* SelectObject(CBitmap* bitmap);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  // Selects a region as the clip region (copied); returns the region kind.
  int SelectObject(CRgn* region) { return SelectClipRgn(region); }
  CGdiObject* SelectStockObject(int which);
  CBitmap* GetCurrentBitmap() const { return bitmap_; }
  CPen* GetCurrentPen() const { return state_.pen; }
  CBrush* GetCurrentBrush() const { return state_.brush; }
  CFont* GetCurrentFont() const { return state_.font; }

  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const { return state_.textColor; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return state_.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return state_.bkMode; }
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const { return state_.stretchMode; }
  int SetMapMode(int mode);
  int GetMapMode() const { return MM_TEXT; }
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const { return state_.windowOrg; }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const { return state_.viewportOrg; }
  CPoint OffsetViewportOrg(int dx, int dy);
  CSize SetWindowExt(int cx, int cy) { return {cx, cy}; }
  CSize SetViewportExt(int cx, int cy) { return {cx, cy}; }
  int GetDeviceCaps(int index) const;

  // Saves the attributes (objects, colours, modes, origins, clip); returns its level (> 0).
  int SaveDC();
  // Restores level `saved` (-1: the latest) and drops the levels above it.
  BOOL RestoreDC(int saved);

  // Clipping, in logical coordinates.
  int GetClipBox(RECT* rect) const;
  int SelectClipRgn(CRgn* region);
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b);

  // Blits. FALSE when a DC has no target.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                  DWORD rop);
  // Pattern-only operations with the selected brush (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS,
  // WHITENESS).
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);

  // Fills with `color`; also makes `color` the background colour, as the window code expects.
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillSolidRect(const RECT& rect, COLORREF color) { FillSolidRect(&rect, color); }
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FillRect(const RECT* rect, CBrush* brush);
  void FrameRect(const RECT* rect, CBrush* brush);
  void InvertRect(const RECT* rect);
  void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  // The dotted XOR frame of a focused control; drawing it twice removes it.
  void DrawFocusRect(const RECT* rect);
  // Outline with the pen, inside with the brush, right and bottom edges excluded.
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Ellipse(int l, int t, int r, int b);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Draws from the current position to (x, y), the end point excluded; (x, y) becomes current.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  CPoint GetCurrentPosition() const { return state_.position; }

  // Text in UTF-8 with the selected font and text colour; with OPAQUE the text's box is first
  // filled with the background colour.
  BOOL TextOut(int x, int y, const std::string& text);
  // Returns the height of the text; with DT_CALCRECT only measures (widening `rect`).
  int DrawText(const std::string& text, RECT* rect, UINT format);
  // Whole pixels the text needs on one line in the selected font: its advance and the line
  // height, fractions rounded up (a box of this size holds all of it).
  CSize GetTextExtent(const std::string& text) const;
  BOOL GetTextMetrics(TEXTMETRIC* tm) const;

  // Draws a picture with its transparency (source over) at (x, y), scaled to w x h when given.
  void DrawImage(int x, int y, const QImage& image, int w = -1, int h = -1);

  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(int x, int y, COLORREF color);

  // The image the DC draws on now (nullptr: none); device coordinates.
  QImage* TargetImage() const;

 private:
  enum class Kind { None, Memory, Window, Image };
  struct State {
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    CBitmap* bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    CPoint windowOrg;
    CPoint viewportOrg;
    std::optional<QRegion> clip;  // device coordinates
    CPoint position;
  };

  bool IsMono() const;
  QPoint ToDevice(int x, int y) const;
  QRect ToDevice(const RECT& r) const;
  QRegion DeviceClip(const QRect& bounds) const;
  void Drawn() const;
  // Runs `paint` with a painter on the target, origin and clip applied.
  template <class F>
  void Paint(F&& paint);
  // Applies `rop` per pixel on `dst` (device) with the converted, scaled `source` (may be null for
  // pattern-only operations).
  void Raster(const QRect& dst, const QImage* source, DWORD rop);
  void PixelLine(QPoint a, QPoint b, QRgb color);

  Kind kind_ = Kind::None;
  CBitmap* bitmap_ = nullptr;  // memory DC
  QPointer<QWidget> window_;   // window DC
  QImage* image_ = nullptr;    // image DC
  State state_;
  std::vector<State> saved_;
};
using HDC = CDC*;

// The DC of OnPaint: a window DC over the window being painted.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  PAINTSTRUCT m_ps;
};

// A window DC usable at any time.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
};
using CWindowDC = CClientDC;
