// The picture surface on a real X11 window (Xvfb, Qt's xcb platform, a scale factor of 2 so
// that logical and device pixels differ): a template static taken over becomes a native window
// Qt does not paint, sizes are reported in device pixels, and a still is painted only while shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "platform/picture_surface.h"
#include "tests/platform/qt_app.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kPreviewId = 1139;

class PictureSurfaceX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    quandle::test::EnsureQtApp();
  }

  // A top-level window holding a static label 160 x 120 at (10, 10) that `surface` takes over.
  void SetUp() override {
    ASSERT_TRUE(top_.Create(nullptr, "top", WS_VISIBLE, CRect(0, 0, 200, 160), nullptr, 0));
    ASSERT_TRUE(label_.Create("preview", WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 130), &top_, kPreviewId));
    ASSERT_TRUE(surface_.SubclassDlgItem(kPreviewId, &top_));
    top_.ShowWindow(SW_SHOW);
    Pump(200ms);
  }

  static void Pump(std::chrono::milliseconds d) {
    const auto until = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(5ms);
    }
  }

  QImage Grab() const {
    return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(surface_.GetNativeWindow())).toImage();
  }

  CWnd top_;
  CStatic label_;
  CPictureSurface surface_;
};

TEST_F(PictureSurfaceX11, TakenOverStaticIsANativeWindowQtDoesNotPaint) {
  QWidget* w = surface_.GetSafeHwnd();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(label_.GetSafeHwnd(), nullptr) << "the label's widget was replaced";
  EXPECT_EQ(top_.GetDlgItem(kPreviewId), &surface_);
  EXPECT_EQ(w->geometry(), QRect(10, 10, 160, 120));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->testAttribute(Qt::WA_NativeWindow));
  EXPECT_TRUE(w->testAttribute(Qt::WA_PaintOnScreen));
  EXPECT_EQ(w->paintEngine(), nullptr);
  EXPECT_NE(surface_.GetNativeWindow(), 0u);
  EXPECT_EQ(surface_.GetNativeWindow(), static_cast<std::uintptr_t>(w->winId()));
  EXPECT_NE(w->winId(), top_.GetSafeHwnd()->winId()) << "a window of its own, not the top-level's";
}

TEST_F(PictureSurfaceX11, ResizeHandlerGetsDevicePixels) {
  ASSERT_DOUBLE_EQ(surface_.GetSafeHwnd()->devicePixelRatioF(), 2.0);
  std::vector<std::pair<int, int>> sizes;
  surface_.SetResizeHandler([&](int w, int h) { sizes.emplace_back(w, h); });
  ASSERT_EQ(sizes.size(), 1u) << "the current size at once";
  EXPECT_EQ(sizes.back(), std::make_pair(320, 240));
  EXPECT_EQ(surface_.GetDeviceSize(), CSize(320, 240));

  surface_.MoveWindow(10, 10, 150, 70);
  Pump(50ms);
  ASSERT_GE(sizes.size(), 2u);
  EXPECT_EQ(sizes.back(), std::make_pair(300, 140));

  surface_.SetResizeHandler({});
  const size_t before = sizes.size();
  surface_.MoveWindow(10, 10, 100, 100);
  Pump(50ms);
  EXPECT_EQ(sizes.size(), before) << "no handler, no calls";
}

TEST_F(PictureSurfaceX11, StillIsPaintedFittedUntilCleared) {
  QImage still(40, 20, QImage::Format_RGB32);
  still.fill(QColor(200, 50, 50));
  surface_.ShowStill(still);
  EXPECT_TRUE(surface_.IsShowingStill());
  EXPECT_FALSE(surface_.GetSafeHwnd()->testAttribute(Qt::WA_PaintOnScreen));
  Pump(200ms);
  // 2:1 in a 160 x 120 control (320 x 240 device pixels): 160 x 80, bars of 20 above and below.
  const QImage shot = Grab();
  ASSERT_EQ(shot.size(), QSize(320, 240));
  EXPECT_EQ(QColor(shot.pixel(160, 120)), QColor(200, 50, 50));
  EXPECT_EQ(QColor(shot.pixel(4, 44)), QColor(200, 50, 50));
  EXPECT_EQ(QColor(shot.pixel(160, 20)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(160, 220)), QColor(0, 0, 0));

  surface_.ClearStill();
  EXPECT_FALSE(surface_.IsShowingStill());
  EXPECT_TRUE(surface_.GetSafeHwnd()->testAttribute(Qt::WA_PaintOnScreen));
}

}  // namespace
