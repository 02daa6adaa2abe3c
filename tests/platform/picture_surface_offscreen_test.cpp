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

}  // namespace
