/*
 * Exercises a device-context layer drawn over Qt images. The tests cover BitBlt raster operations
 * on single pixels and the mask-and-picture recipe for transparent blits. They also cover pens,
 * focus rectangles, window origins with saved and restored clip states, and text extents against
 * Qt's fractional font metrics. The last test paints a live window and reads it back with grab.
 * Each test builds its own memory DCs, image or window, so no drawing state passes from one test
 * to the next.
 */
#include <QFontMetricsF>
#include <QImage>

#include "platform/dc.h"
#include "platform/wnd.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

class Drawing : public QtTest {};

// Turns a COLORREF into the opaque QRgb that QImage::pixel returns, so the two can be compared
// directly.
QRgb Px(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// One source pixel onto one destination pixel with each raster operation the controls use.
TEST_F(Drawing, RasterOperationsCombinePixels) {
  const COLORREF src = RGB(0xF0, 0x0F, 0x33);
  const COLORREF dst = RGB(0x3C, 0xAA, 0x55);
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF expected;
  };
  // Expected colours are worked per channel. NOTSRCCOPY of F0,0F,33 gives 0F,F0,CC, DSTINVERT of
  // 3C,AA,55 gives C3,55,AA, and MERGEPAINT masks ~src to one byte before the OR.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, src},
      {"SRCAND", SRCAND, RGB(0xF0 & 0x3C, 0x0F & 0xAA, 0x33 & 0x55)},
      {"SRCPAINT", SRCPAINT, RGB(0xF0 | 0x3C, 0x0F | 0xAA, 0x33 | 0x55)},
      {"MERGEPAINT", MERGEPAINT, RGB((~0xF0 | 0x3C) & 0xFF, (~0x0F | 0xAA) & 0xFF, (~0x33 | 0x55) & 0xFF)},
      {"SRCINVERT", SRCINVERT, RGB(0xF0 ^ 0x3C, 0x0F ^ 0xAA, 0x33 ^ 0x55)},
      {"NOTSRCCOPY", NOTSRCCOPY, RGB(0x0F, 0xF0, 0xCC)},
      {"DSTINVERT", DSTINVERT, RGB(0xC3, 0x55, 0xAA)},
      {"BLACKNESS", BLACKNESS, RGB(0, 0, 0)},
      {"WHITENESS", WHITENESS, RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    CBitmap sb, db;
    // Both bitmaps are two pixels wide. The source colour sits at x 1 and only a 1 x 1 rectangle
    // is copied to x 0, so destination pixel 1 must keep its initial black.
    sb.CreateBitmap(2, 1, 1, 32, nullptr);
    db.CreateBitmap(2, 1, 1, 32, nullptr);
    CDC s, d;
    s.CreateCompatibleDC(nullptr);
    d.CreateCompatibleDC(nullptr);
    s.SelectObject(&sb);
    d.SelectObject(&db);
    s.SetPixel(1, 0, src);
    d.SetPixel(0, 0, dst);
    ASSERT_TRUE(d.BitBlt(0, 0, 1, 1, &s, 1, 0, c.rop)) << c.name;
    EXPECT_EQ(d.GetPixel(0, 0), c.expected) << c.name;
    EXPECT_EQ(d.GetPixel(1, 0), RGB(0, 0, 0)) << c.name << " wrote outside its rectangle";
  }
}

// The transparent-bitmap recipe of the skinned controls: a mask from a key colour, the colour
// bitmap blackened where transparent, then AND mask + OR picture onto a background.
TEST_F(Drawing, MonochromeMasksMakeTransparentBlits) {
  const COLORREF key = RGB(255, 0, 255), face = RGB(10, 200, 30), back = RGB(90, 90, 90);
  CBitmap picture, mask, target;
  picture.CreateBitmap(2, 1, 1, 32, nullptr);
  target.CreateBitmap(2, 1, 1, 32, nullptr);
  ASSERT_TRUE(mask.CreateBitmap(2, 1, 1, 1, nullptr));
  EXPECT_TRUE(mask.IsMonochrome());
  CDC pdc, mdc, tdc;
  pdc.CreateCompatibleDC(nullptr);
  mdc.CreateCompatibleDC(nullptr);
  tdc.CreateCompatibleDC(nullptr);
  pdc.SelectObject(&picture);
  mdc.SelectObject(&mask);
  tdc.SelectObject(&target);
  pdc.SetPixel(0, 0, key);
  pdc.SetPixel(1, 0, face);
  tdc.FillSolidRect(0, 0, 2, 1, back);

  // The key colour set as background is what makes pixel 0 white and the face pixel black in the
  // monochrome mask.
  pdc.SetBkColor(key);
  mdc.BitBlt(0, 0, 2, 1, &pdc, 0, 0, SRCCOPY);  // colour -> mono by the background colour
  EXPECT_EQ(mdc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mdc.GetPixel(1, 0), RGB(0, 0, 0));
  // With white text and a black background, the mask's white pixel turns black and its black pixel
  // turns white. SRCAND therefore blackens the key pixel and leaves the face unchanged.
  pdc.SetTextColor(RGB(255, 255, 255));
  pdc.SetBkColor(RGB(0, 0, 0));
  pdc.BitBlt(0, 0, 2, 1, &mdc, 0, 0, SRCAND);  // mono -> colour by text / background colour
  EXPECT_EQ(pdc.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(pdc.GetPixel(1, 0), face);

  // The colours are reversed here. The mask's transparent pixel ANDs as white and keeps the
  // background, while its opaque pixel ANDs as black and clears a hole. SRCPAINT then ORs the
  // blackened picture into that hole.
  tdc.SetTextColor(RGB(0, 0, 0));
  tdc.SetBkColor(RGB(255, 255, 255));
  tdc.BitBlt(0, 0, 2, 1, &mdc, 0, 0, SRCAND);
  tdc.BitBlt(0, 0, 2, 1, &pdc, 0, 0, SRCPAINT);
  EXPECT_EQ(tdc.GetPixel(0, 0), back);
  EXPECT_EQ(tdc.GetPixel(1, 0), face);
}

TEST_F(Drawing, LinesFramesAndOrigins) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  ASSERT_TRUE(dc.AttachImage(&image));
  CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
  dc.SelectObject(&pen);
  dc.MoveTo(0, 0);
  dc.LineTo(4, 0);  // the end point is not drawn
  EXPECT_EQ(image.pixel(3, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(4, 0), qRgb(255, 255, 255));
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(4, 0));

  // A focus rectangle is drawn by inverting pixels, so a second call over the same rectangle
  // restores every one of them.
  const CRect r(1, 2, 7, 7);
  const QImage before = image;
  dc.DrawFocusRect(&r);
  EXPECT_NE(image, before);
  dc.DrawFocusRect(&r);  // twice: gone
  EXPECT_EQ(image, before);

  dc.FillSolidRect(0, 0, 1, 1, RGB(1, 2, 3));
  EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
  dc.SetWindowOrg(-2, -3);  // logical (0, 0) is device (2, 3)
  dc.SetPixel(0, 0, RGB(0, 0, 255));
  EXPECT_EQ(image.pixel(2, 3), Px(RGB(0, 0, 255)));
  // SaveDC keeps the (-2, -3) origin and the unclipped state. RestoreDC with its number brings
  // them back after the origin is reset and the clip is narrowed to one pixel.
  const int saved = dc.SaveDC();
  dc.SetWindowOrg(0, 0);
  dc.IntersectClipRect(0, 0, 1, 1);
  dc.FillSolidRect(0, 0, 8, 8, RGB(0, 255, 0));
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));  // clipped away
  dc.RestoreDC(saved);
  EXPECT_EQ(dc.GetWindowOrg(), CPoint(-2, -3));
}

// A label sized to a text's extent must hold all of it: fractional advances round up, not down.
TEST_F(Drawing, TextExtentHoldsTheWholeText) {
  struct Case {
    int pixels;
    const char* text;
  };
  const Case cases[] = {{12, "Label:"}, {12, "How to use software"}, {14, "Label:"}, {9, ":"}, {13, "浏览"}};
  for (const Case& c : cases) {
    CFont font;
    // The negative height asks for a character height of that many pixels rather than a cell
    // height.
    ASSERT_TRUE(font.CreateFont(-c.pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans"));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(c.text);
    const QFontMetricsF exact(font.ToQt());
    const qreal advance = exact.horizontalAdvance(QString::fromUtf8(c.text));
    // The extent may exceed Qt's fractional advance by less than one pixel. For an advance of
    // 40.3, only 41 passes: 40 would cut the text short, and 42 is too wide.
    EXPECT_GE(extent.cx, advance) << c.pixels << " px " << c.text;
    EXPECT_LT(extent.cx, advance + 1) << c.pixels << " px " << c.text;
    EXPECT_GE(extent.cy, exact.height()) << c.pixels << " px " << c.text;
  }
}

// A window that paints itself: what OnPaint draws and what a client DC draws later both show.
class CPainter : public CWnd {
 public:
  COLORREF fill = RGB(20, 40, 60);

 protected:
  // Fills the whole client area with fill on every paint, so a later Invalidate shows a changed
  // colour everywhere.
  void OnPaint() override {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, fill);
  }
  // Reports the background as erased, which leaves the whole picture to OnPaint.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST_F(Drawing, WindowPicturesReachTheScreen) {
  CPainter w;
  ASSERT_TRUE(w.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 20, 10), nullptr, 0));
  // grab renders the widget behind the window handle, so the shot shows what OnPaint drew.
  QImage shot = w.GetSafeHwnd()->grab().toImage();
  EXPECT_EQ(shot.pixel(5, 5), Px(w.fill));
  {
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 4, 4, RGB(200, 0, 0));
  }
  shot = w.GetSafeHwnd()->grab().toImage();
  EXPECT_EQ(shot.pixel(1, 1), qRgb(200, 0, 0));
  EXPECT_EQ(shot.pixel(10, 5), Px(w.fill));
  w.fill = RGB(0, 99, 0);
  // The repaint after Invalidate covers the client DC's red corner with the new fill.
  w.Invalidate();
  shot = w.GetSafeHwnd()->grab().toImage();
  EXPECT_EQ(shot.pixel(1, 1), qRgb(0, 99, 0));
}

}  // namespace
