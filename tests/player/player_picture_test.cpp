// The player's pictures on a real native window (Xvfb, Qt's xcb platform), read back from the
// screen: letterboxing at the video's aspect ratio, files without sound timed by the pictures,
// and a seek that must not show any picture from before its target.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/picture_surface.h"
#include "tests/player/player_harness.h"
#include "tests/support/media_fixtures.h"

namespace quandle {
namespace {

using namespace std::chrono_literals;
using namespace quandle::test;

class PlayerPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "xcb");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static int argc = 1;
    static char name[] = "player_picture_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }

  // Shows a top-level window holding a preview control of w x h, the picture surface the video
  // window makes of its preview control.
  CPictureSurface* ShowPreview(int w, int h) {
    preview_.reset();
    top_ = std::make_unique<CWnd>();
    EXPECT_TRUE(top_->Create(nullptr, "player", 0, CRect(0, 0, w + 40, h + 40), nullptr, 0));
    preview_ = std::make_unique<CPictureSurface>();
    EXPECT_TRUE(preview_->Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 20 + w, 20 + h), top_.get(), 1139));
    top_->ShowWindow(SW_SHOW);
    Pump(200ms);
    return preview_.get();
  }

  static void Pump(std::chrono::milliseconds d) {
    const auto until = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(5ms);
    }
  }

  static QImage Grab(const CPictureSurface* preview) {
    return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(preview->GetNativeWindow())).toImage();
  }

  // Ends a run that is still going and waits for it.
  static int StopRun(std::future<int>& run) {
    PlayerStop();
    if (run.wait_for(5s) != std::future_status::ready) return 99;
    return run.get();
  }

  static QApplication* app_;
  std::unique_ptr<CWnd> top_;
  std::unique_ptr<CPictureSurface> preview_;
};

QApplication* PlayerPicture::app_ = nullptr;

bool Near(QRgb pixel, QColor expected, int tolerance = 14) {
  return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
         std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
         std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

std::string Describe(QRgb pixel) {
  return "rgb(" + std::to_string(qRed(pixel)) + "," + std::to_string(qGreen(pixel)) + "," +
         std::to_string(qBlue(pixel)) + ")";
}

TEST_F(PlayerPicture, SolidColourIsLetterboxedAtTheVideosAspectRatio) {
  const QColor colour(200, 50, 50);
  struct Case {
    int videoW, videoH;
    int controlW, controlH;
  } cases[] = {
      {640, 480, 480, 200},  // 4:3 in a wide control: bars left and right
      {320, 180, 480, 200},  // 16:9, through the same 1280x720 texture
      {320, 180, 240, 240},  // 16:9 in a square control: bars above and below
  };
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.videoW) + "x" + std::to_string(c.videoH);
    SCOPED_TRACE(size + " in " + std::to_string(c.controlW) + "x" + std::to_string(c.controlH));
    const std::string clip = MakeMedia(
        "solid_" + size + ".mp4", {"-f", "lavfi", "-i", "color=c=0xC83232:s=" + size + ":r=10:d=2",
                                   "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    CPictureSurface* preview = ShowPreview(c.controlW, c.controlH);
    RecordingWindow window;
    auto run = StartRun(window, {clip, Program::Clip, preview->GetNativeWindow()});
    const int cx = c.controlW / 2;
    const int cy = c.controlH / 2;
    ASSERT_TRUE(WaitFor([&] {
      QCoreApplication::processEvents();
      return Near(Grab(preview).pixel(cx, cy), colour);
    })) << "the picture never appeared";

    // The largest rectangle of the video's aspect ratio that fits, centred.
    const double scale = std::min(static_cast<double>(c.controlW) / c.videoW,
                                  static_cast<double>(c.controlH) / c.videoH);
    const int halfW = static_cast<int>(c.videoW * scale / 2);
    const int halfH = static_cast<int>(c.videoH * scale / 2);
    const QImage shot = Grab(preview);
    const QColor black(0, 0, 0);
    struct Probe {
      int x, y;
      QColor expected;
    } probes[] = {
        {cx, cy, colour},
        {cx - halfW + 4, cy, colour},
        {cx + halfW - 5, cy, colour},
        {cx, cy - halfH + 4, colour},
        {cx, cy + halfH - 5, colour},
        {cx - halfW - 5, cy, halfW * 2 < c.controlW - 10 ? black : colour},
        {cx + halfW + 4, cy, halfW * 2 < c.controlW - 10 ? black : colour},
        {cx, cy - halfH - 5, halfH * 2 < c.controlH - 10 ? black : colour},
        {cx, cy + halfH + 4, halfH * 2 < c.controlH - 10 ? black : colour},
    };
    for (const Probe& probe : probes) {
      const int x = std::clamp(probe.x, 0, c.controlW - 1);
      const int y = std::clamp(probe.y, 0, c.controlH - 1);
      EXPECT_TRUE(Near(shot.pixel(x, y), probe.expected))
          << "at " << x << "," << y << ": " << Describe(shot.pixel(x, y));
    }
    EXPECT_EQ(StopRun(run), 0);
  }
}

TEST_F(PlayerPicture, ResizedPreviewIsFittedAgainWhilePaused) {
  const QColor colour(200, 50, 50);
  const std::string clip =
      MakeMedia("solid_640x480.mp4", {"-f", "lavfi", "-i", "color=c=0xC83232:s=640x480:r=10:d=2",
                                      "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  CPictureSurface* preview = ShowPreview(480, 200);
  RecordingWindow window;
  auto run = StartRun(window, {clip, Program::Clip, preview->GetNativeWindow()});
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return Near(Grab(preview).pixel(240, 100), colour);
  }));
  PlayerTogglePause();
  Pump(200ms);
  // Square now: the 4:3 picture fills the width, with bars above and below.
  // The video window forwards the surface's sizes to the player.
  preview->SetResizeHandler([](int w, int h) { PlayerResizePreview(w, h); });
  preview->MoveWindow(20, 20, 240, 240);
  const bool refitted = WaitFor([&] {
    QCoreApplication::processEvents();
    const QImage shot = Grab(preview);
    return shot.width() == 240 && Near(shot.pixel(120, 5), QColor(0, 0, 0)) &&
           Near(shot.pixel(120, 120), colour) && Near(shot.pixel(5, 120), colour) &&
           Near(shot.pixel(234, 120), colour) && Near(shot.pixel(120, 234), QColor(0, 0, 0));
  });
  EXPECT_TRUE(refitted);
  EXPECT_EQ(StopRun(run), 0);
}

TEST_F(PlayerPicture, VideoWithoutSoundAdvancesThePositionAndReportsItsEnd) {
  const std::string clip =
      MakeMedia("pattern_silent.mp4", Pattern(2, 160, 120, 10) + Args{"-c:v", "libx264"});
  CPictureSurface* preview = ShowPreview(320, 240);
  RecordingWindow window;
  auto run = StartRun(window, {clip, Program::Clip, preview->GetNativeWindow()});
  ASSERT_TRUE(WaitFor([&] { return window.ended.load(); }, 10s));
  const std::vector<double> positions = window.Positions();
  ASSERT_GE(positions.size(), 10u);
  EXPECT_NEAR(positions.front(), 0, 1);
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]);
  EXPECT_GE(positions.back(), 2000 - 300 - 100);  // within 300 ms of the end, last picture 1.9 s
  EXPECT_EQ(StopRun(run), 0);                     // the window stops the run when it sees the end
}

TEST_F(PlayerPicture, AfterASeekNoPictureFromBeforeTheTargetIsShown) {
  // Blue for 1 s, red up to 60 s, green after; one key frame only, so the seek lands on the
  // first picture and every red one must be decoded and dropped. With sound.
  const std::string clip =
      MakeMedia("blue_red_green.mp4",
                {"-f", "lavfi", "-i",
                 "color=c=blue:s=160x120:r=10:d=1[a];color=c=red:s=160x120:r=10:d=59[b];"
                 "color=c=green:s=160x120:r=10:d=3[c];[a][b][c]concat=n=3:v=1:a=0",
                 "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=63", "-c:v",
                 "libx264", "-x264-params", "keyint=1000:min-keyint=1000:scenecut=0", "-pix_fmt",
                 "yuv420p", "-c:a", "aac", "-shortest"});
  CPictureSurface* preview = ShowPreview(320, 240);
  RecordingWindow window;
  auto run = StartRun(window, {clip, Program::Clip, preview->GetNativeWindow()});
  const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0);
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return Near(Grab(preview).pixel(160, 120), blue, 40);
  }));
  PlayerTogglePause();
  Pump(300ms);
  PlayerSeekMs(60000);

  bool sawRed = false;
  const bool sawGreen = WaitFor(
      [&] {
        QCoreApplication::processEvents();
        const QRgb pixel = Grab(preview).pixel(160, 120);
        sawRed = sawRed || Near(pixel, red, 60);
        return Near(pixel, green, 40);
      },
      20s);
  EXPECT_FALSE(sawRed) << "a picture from before the seek target was shown";
  ASSERT_TRUE(sawGreen);
  ASSERT_TRUE(WaitFor([&] { return window.LastPosition() >= 60000; }));
  Pump(500ms);
  EXPECT_FALSE(Near(Grab(preview).pixel(160, 120), red, 60));
  EXPECT_GE(window.LastPosition(), 60000);
  EXPECT_LT(window.LastPosition(), 63000);
  EXPECT_EQ(StopRun(run), 0);
}

}  // namespace
}  // namespace quandle
