#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/picture_surface.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

class PictureSurface : public QtTest {};

// Offscreen Qt hands out window ids too, but nothing can draw into them.
TEST_F(PictureSurface, NoNativeWindowWithoutX11) {
  CWnd top;
  ASSERT_TRUE(top.Create(nullptr, "top", 0, CRect(0, 0, 200, 160), nullptr, 0));
  CPictureSurface surface;
  EXPECT_EQ(surface.GetNativeWindow(), 0u) << "no window yet";
  ASSERT_TRUE(surface.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 130), &top, 1139));
  top.ShowWindow(SW_SHOW);
  ASSERT_TRUE(surface.GetSafeHwnd()->testAttribute(Qt::WA_NativeWindow));
  EXPECT_EQ(surface.GetNativeWindow(), 0u);
  EXPECT_EQ(surface.GetDeviceSize(), CSize(160, 120));
}

// The counters the benchmarks read: a still counts as shown at once and as painted once Qt has
// painted the surface with it; a surface the player owns paints nothing.
TEST_F(PictureSurface, CountsStillsShownAndPainted) {
  CWnd top;
  ASSERT_TRUE(top.Create(nullptr, "top", 0, CRect(0, 0, 200, 160), nullptr, 0));
  CPictureSurface surface;
  ASSERT_TRUE(surface.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 130), &top, 1139));
  top.ShowWindow(SW_SHOW);
  QCoreApplication::processEvents();
  EXPECT_EQ(surface.StillsShown(), 0u);
  QImage picture(32, 18, QImage::Format_RGB888);
  picture.fill(Qt::red);
  surface.ShowStill(picture);
  EXPECT_EQ(surface.StillsShown(), 1u);
  EXPECT_EQ(surface.StillPainted(), 0u);
  surface.GetSafeHwnd()->repaint();
  EXPECT_EQ(surface.StillPainted(), 1u);
  surface.ShowStill(picture);
  EXPECT_EQ(surface.StillsShown(), 2u);
  surface.GetSafeHwnd()->repaint();
  EXPECT_EQ(surface.StillPainted(), 2u);
  surface.ClearStill();
  surface.GetSafeHwnd()->repaint();
  EXPECT_EQ(surface.StillPainted(), 2u);
}

}  // namespace
