// The preview of the Clip Trimmer window on a real X display (Xvfb, Qt's xcb platform), read
// back from the screen: the still of the chosen time, letterboxed at the video's shape, and the
// playing video drawn into the preview control, every frame in turn, upright.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "controls/control_messages.h"
#include "res/clip/resource_ids.h"
#include "tests/support/frame_number.h"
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
  static QImage Grab(const CPictureSurface& preview, const QRect& area = QRect()) {
    const WId id = static_cast<WId>(preview.GetNativeWindow());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (area.isNull()) return screen->grabWindow(id).toImage();
    return screen->grabWindow(id, area.x(), area.y(), area.width(), area.height()).toImage();
  }
  static bool Dark(QRgb c) { return qRed(c) < 24 && qGreen(c) < 24 && qBlue(c) < 24; }
  static bool Bright(QRgb c) { return qGray(c) > 200; }
  static bool Reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }

  // Where a picture of display shape w:h lies in the preview: the largest rectangle of that
  // shape that fits, centred.
  static QRect PictureArea(const CPictureSurface& preview, int w, int h) {
    const CSize size = preview.GetDeviceSize();
    const double scale = std::min(static_cast<double>(size.cx) / w, static_cast<double>(size.cy) / h);
    const int pw = static_cast<int>(w * scale);
    const int ph = static_cast<int>(h * scale);
    return QRect((static_cast<int>(size.cx) - pw) / 2, (static_cast<int>(size.cy) - ph) / 2, pw, ph);
  }
  // The number a grab of the picture (its own area) shows; -1 for none.
  static int NumberIn(const QImage& picture) {
    if (picture.isNull()) return -1;
    return ReadFrameNumber([&](double fx, double fy) {
      return qGray(picture.pixel(static_cast<int>(fx * picture.width()), static_cast<int>(fy * picture.height())));
    });
  }
  // Checks that the preview shows a picture of display shape w:h: lit inside its area, black
  // beside it (in the control's longer direction).
  static void ExpectShape(const CPictureSurface& preview, int w, int h, bool (*lit)(QRgb)) {
    const QImage shot = Grab(preview);
    ASSERT_FALSE(shot.isNull());
    const QRect area = PictureArea(preview, w, h);
    const QPoint c = area.center();
    EXPECT_TRUE(lit(shot.pixel(c)));
    if (area.width() + 20 < shot.width()) {
      EXPECT_TRUE(lit(shot.pixel(area.left() + 4, c.y())));
      EXPECT_TRUE(lit(shot.pixel(area.right() - 4, c.y())));
      EXPECT_TRUE(Dark(shot.pixel(area.left() - 5, c.y()))) << "picture wider than " << w << ":" << h;
      EXPECT_TRUE(Dark(shot.pixel(area.right() + 5, c.y())));
    } else {
      EXPECT_TRUE(lit(shot.pixel(c.x(), area.top() + 4)));
      EXPECT_TRUE(lit(shot.pixel(c.x(), area.bottom() - 4)));
      EXPECT_TRUE(Dark(shot.pixel(c.x(), area.top() - 5))) << "picture taller than " << w << ":" << h;
      EXPECT_TRUE(Dark(shot.pixel(c.x(), area.bottom() + 5)));
    }
  }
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

// Played in the preview and grabbed from the screen far more often than it changes, a clip shows
// (nearly) every one of its frames, each once, in order.
TEST_F(ClipPreviewDisplay, PlaybackShowsEveryFrameInOrder) {
  for (int fps : {30, 60}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    ClipWindow w;
    ASSERT_TRUE(w.Open({NumberedClip(fps, 5)}));
    const QRect area = PictureArea(w.dlg->Preview(), 4, 3);
    w.Click(IDC_PLAY);
    ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 300; }));
    std::vector<int> seen;  // each number read, as it first appeared
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
      const int number = NumberIn(Grab(w.dlg->Preview(), area));
      if (number >= 0 && (seen.empty() || seen.back() != number)) seen.push_back(number);
      QCoreApplication::processEvents();
    }
    w.Click(IDC_STOP);
    ASSERT_GE(seen.size(), 2u);
    for (size_t i = 1; i < seen.size(); ++i) {
      EXPECT_GT(seen[i], seen[i - 1]) << "frame " << seen[i] << " after frame " << seen[i - 1];
    }
    const int span = seen.back() - seen.front() + 1;
    EXPECT_GE(span, fps * 5 / 2) << "it did not play at its pace";
    const std::set<int> distinct(seen.begin(), seen.end());
    EXPECT_GE(static_cast<double>(distinct.size()), 0.9 * span)
        << distinct.size() << " of the " << span << " frames from " << seen.front() << " to " << seen.back()
        << " were shown";
  }
}

// White left half, black right half, turned by the container's display matrix: a phone's upright
// video, stored lying on its side.
std::string TurnedClip(int rotation) {
  const std::string plain =
      MakeMedia("marked_long.mp4", {"-f", "lavfi", "-i",
                                    "color=black:s=160x120:r=25:d=4,drawbox=x=0:y=0:w=80:h=120:color=white:t=fill",
                                    "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  return MakeMedia("marked_long" + std::to_string(rotation) + ".mp4",
                   {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string((360 - rotation) % 360)});
}

TEST_F(ClipPreviewDisplay, TurnedClipIsUprightAsAStillAndWhilePlaying) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({TurnedClip(90)}));  // turned a quarter clockwise: the white half on top
  w.Pump(300);
  const CPictureSurface& preview = w.dlg->Preview();
  const QRect area = PictureArea(preview, 120, 160);
  auto expectUpright = [&](const char* when) {
    SCOPED_TRACE(when);
    const QImage shot = Grab(preview);
    ASSERT_FALSE(shot.isNull());
    const QPoint c = area.center();
    EXPECT_TRUE(Bright(shot.pixel(c.x(), area.top() + area.height() / 4)));
    EXPECT_TRUE(Dark(shot.pixel(c.x(), area.top() + area.height() * 3 / 4)));
    EXPECT_TRUE(Dark(shot.pixel(area.left() - 5, area.top() + area.height() / 4))) << "not portrait";
    EXPECT_TRUE(Bright(shot.pixel(area.left() + 4, area.top() + area.height() / 4)));
  };
  expectUpright("still");
  w.Click(IDC_PLAY);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 500 && PlayerPicturesShown() > 3; }));
  expectUpright("playing");
  w.Click(IDC_STOP);
}

TEST_F(ClipPreviewDisplay, NonSquarePixelsHaveTheirShapeAsAStillAndWhilePlaying) {
  // 160x120 stored, pixels a third wider than tall: shown 16:9.
  ClipWindow w;
  ASSERT_TRUE(w.Open({MakeMedia("red_anamorphic.mp4",
                                {"-f", "lavfi", "-i", "color=c=0xC83232:s=160x120:r=25:d=4,setsar=4/3", "-f", "lavfi",
                                 "-i", "sine=duration=4", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"})}));
  w.Pump(300);
  {
    SCOPED_TRACE("still");
    ExpectShape(w.dlg->Preview(), 16, 9, Reddish);
  }
  w.Click(IDC_PLAY);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 500 && PlayerPicturesShown() > 3; }));
  {
    SCOPED_TRACE("playing");
    ExpectShape(w.dlg->Preview(), 16, 9, Reddish);
  }
  w.Click(IDC_STOP);
}

// The picture is always that of the position the window shows: the exact frame where the slider
// rests (not the key frame before it), and after Stop the start's.
TEST_F(ClipPreviewDisplay, PictureIsThePositions) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({NumberedClip(30, 5)}));
  CPictureSurface& preview = w.dlg->Preview();
  const QRect area = PictureArea(preview, 4, 3);
  w.dlg->SendMessage(UM_SLIDER_MOVING, IDC_POSITION, 600);  // 3 s: frame 90, key frame 0
  ASSERT_TRUE(w.Settle());
  ASSERT_TRUE(w.PumpUntil([&] { return preview.StillPainted() == preview.StillsShown(); }));
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), "00:00:03.000");
  EXPECT_EQ(NumberIn(Grab(preview, area)), 90);

  w.Click(IDC_PLAY);
  int first = -1;  // the first picture played: from where the slider rests, not the file's start
  ASSERT_TRUE(w.PumpUntil([&] { return (first = NumberIn(Grab(preview, area))) >= 0; }, 5000));
  EXPECT_GE(first, 90);
  EXPECT_LT(first, 100);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 3800; }));
  EXPECT_GE(NumberIn(Grab(preview, area)), 110);  // it plays on from there

  // A seek while playing: the window answers at once, and the pictures go on from the new place.
  QElapsedTimer handler;
  handler.start();
  w.dlg->SendMessage(UM_SLIDER_MOVING, IDC_POSITION, 200);  // 1 s: frame 30
  EXPECT_LT(handler.elapsed(), 100);
  int afterSeek = -1;
  ASSERT_TRUE(w.PumpUntil([&] {
    afterSeek = NumberIn(Grab(preview, area));
    return afterSeek >= 0 && afterSeek < 100;
  }, 5000));
  EXPECT_GE(afterSeek, 30);
  EXPECT_LT(afterSeek, 50);
  ASSERT_TRUE(w.PumpUntil([&] { return w.Text(IDC_PLAY_TIME).substr(0, 8) == "00:00:01"; }, 3000));
  w.Click(IDC_STOP);
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), "00:00:00.000");
  ASSERT_TRUE(w.Settle());
  ASSERT_TRUE(w.PumpUntil([&] { return preview.StillPainted() == preview.StillsShown(); }));
  w.Pump(100);
  EXPECT_EQ(NumberIn(Grab(preview, area)), 0);
}

}  // namespace
}  // namespace quandle::test
