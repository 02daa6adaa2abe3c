// The preview of the Clip Trimmer window on a real X display (Xvfb, Qt's xcb platform), read
// back from the screen: the still of the chosen time, letterboxed, and the playing video drawn
// into the preview control.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

#include "controls/control_messages.h"
#include "res/clip/resource_ids.h"
#include "tests/support/media_fixtures.h"
#include "tests/video_ui/clip_window_harness.h"

using namespace quandle::clip;

namespace quandle::test {
namespace {

class ClipPreviewDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static QImage Grab(const CPictureSurface& preview) {
    return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(preview.GetNativeWindow())).toImage();
  }
  static bool Dark(QRgb c) { return qRed(c) < 24 && qGreen(c) < 24 && qBlue(c) < 24; }
};

// A 4:3 picture in the wide preview: full height, black bars left and right.
TEST_F(ClipPreviewDisplay, StillIsLetterboxedAtTheChosenTime) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({MakeMedia("clip_b.mp4", PatternWithTone(3.0, 160, 120) + Args{"-c:v", "libx264", "-c:a", "aac"})}));
  w.dlg->SendMessage(UM_SLIDER_MOVING, IDC_POSITION, 600);
  ASSERT_TRUE(w.Settle());
  w.Pump(300);
  const QImage shot = Grab(w.dlg->Preview());
  ASSERT_FALSE(shot.isNull());
  const int pictureWidth = shot.height() * 4 / 3;
  const int bar = (shot.width() - pictureWidth) / 2;
  ASSERT_GT(bar, 10);
  EXPECT_TRUE(Dark(shot.pixel(bar / 2, shot.height() / 2)));
  EXPECT_TRUE(Dark(shot.pixel(shot.width() - bar / 2, shot.height() / 2)));
  int lit = 0;
  for (int x = bar + 4; x < shot.width() - bar - 4; x += 7) lit += Dark(shot.pixel(x, shot.height() / 2)) ? 0 : 1;
  EXPECT_GT(lit, 10);
}

TEST_F(ClipPreviewDisplay, PlaybackDrawsIntoThePreview) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({MakeMedia("clip_play.mp4", PatternWithTone(4.0, 320, 240) + Args{"-c:v", "libx264", "-c:a", "aac"})}));
  w.Click(IDC_PLAY);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 800; }));
  ASSERT_FALSE(w.dlg->Preview().IsShowingStill());
  const QImage first = Grab(w.dlg->Preview());
  w.Pump(600);
  const QImage later = Grab(w.dlg->Preview());
  ASSERT_FALSE(first.isNull());
  EXPECT_FALSE(Dark(first.pixel(first.width() / 2, first.height() / 2)));
  EXPECT_NE(first, later);  // the moving pattern is being drawn
  w.Click(IDC_STOP);
}

}  // namespace
}  // namespace quandle::test
