// The Clip Trimmer window driven as a user drives it: offscreen, with the preview worker, the
// real player (SDL's dummy sound driver), the real engine, and the desktop's dialogs answered by
// the test. The settings dialogs are answered with their Start (IDOK).
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/settings_file.h"
#include "app/time_text.h"
#include "controls/control_messages.h"
#include "res/clip/resource_ids.h"
#include "tests/platform/list_fit.h"
#include "tests/platform/mirror_check.h"
#include "tests/platform/text_fit.h"
#include "tests/support/frame_number.h"
#include "tests/support/media_fixtures.h"
#include "tests/video_ui/clip_window_harness.h"
#include "video_ui/direct_cut_start.h"

namespace fs = std::filesystem;
using namespace quandle::clip;

namespace quandle::test {
namespace {

std::string Mp4(const std::string& name, double seconds = 2.0, int w = 160, int h = 120) {
  return MakeMedia(name, PatternWithTone(seconds, w, h) + Args{"-c:v", "libx264", "-c:a", "aac"});
}
std::string ClipA() { return Mp4("clip_a.mp4"); }
std::string ClipB() { return Mp4("clip_b.mp4", 3.0); }
std::string ClipWide() { return Mp4("clip_wide.mp4", 2.0, 320, 120); }
std::string PcmMp4() {
  return MakeMedia("pcm_sound.mp4", PatternWithTone(2.0, 160, 120) + Args{"-c:v", "libx264", "-c:a", "pcm_s16le", "-f", "mov"});
}
std::string NotVideo() { return MakeMedia("only_tone.wav", Tone(1.0)); }

std::string Lang(const char* section, const char* key) {
  return SettingsFile(fs::path(QUANDLE_SOURCE_DIR) / "res/clip/languages/english.ini").ReadString(section, key);
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t.rfind(text, 0) == 0) return true;
  }
  return false;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().string());
  return found;
}

void SetUpEnvironment() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

class ClipWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetUpEnvironment(); }
};

TEST_F(ClipWindowTest, StartsInCutModeAndSwitchesModes) {
  ClipWindow w;
  EXPECT_EQ(w.dlg->GetMode(), CClipTrimmerDlg::kCutMode);
  EXPECT_EQ(w.dlg->Playback().state(), quandle::PlayState::NoFile);
  for (int id : {IDC_ADD, IDC_OPEN, IDC_PLAY, IDC_STOP, IDC_START_POINT, IDC_END_POINT, IDC_PREVIEW}) {
    EXPECT_TRUE(w.Visible(id)) << id;
  }
  EXPECT_FALSE(w.Visible(IDC_JOIN_LIST));
  EXPECT_FALSE(w.dlg->Slider().IsEnabled());
  EXPECT_FALSE(w.dlg->StartEditor().IsWindowEnabled());
  EXPECT_EQ(w.Text(IDC_START_LABEL), Lang("JIEMIAN", "ksjq"));
  w.Click(IDC_JOIN_MODE);
  EXPECT_EQ(w.dlg->GetMode(), CClipTrimmerDlg::kJoinMode);
  EXPECT_TRUE(w.Visible(IDC_JOIN_LIST));
  EXPECT_TRUE(w.Visible(IDC_MERGE));
  EXPECT_FALSE(w.Visible(IDC_PREVIEW));
  EXPECT_FALSE(w.Visible(IDC_ADD));
  EXPECT_EQ(w.dlg->JoinList().GetHeaderCtrl()->GetItemCount(), 8);
  w.Click(IDC_CUT_MODE);
  EXPECT_TRUE(w.Visible(IDC_PREVIEW));
}

TEST_F(ClipWindowTest, LoadShowsTheStillInMemoryAndTheTimes) {
  ClipWindow w;
  const std::string clip = ClipB();
  ASSERT_TRUE(w.Open({clip}));
  EXPECT_EQ(w.dlg->CurrentFile(), clip);
  EXPECT_EQ(w.Text(IDC_FILE_NAME), "clip_b.mp4");
  EXPECT_TRUE(w.Visible(IDC_FILE_NAME));
  EXPECT_FALSE(w.Visible(IDC_ADD));
  EXPECT_TRUE(w.dlg->Slider().IsEnabled());
  EXPECT_EQ(w.Text(IDC_START_TEXT), "00:00:00.000");
  EXPECT_EQ(w.Text(IDC_LENGTH), "/ " + w.Text(IDC_END_TEXT));
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), w.Text(IDC_END_TEXT));
  ExpectTimeLabelsHaveRoom(*w.dlg, {IDC_PLAY_TIME, IDC_LENGTH, IDC_CLIP_TIME});
  EXPECT_EQ(w.Text(IDC_END_TEXT).substr(0, 8), "00:00:03");
  ASSERT_FALSE(w.dlg->Still().isNull());
  EXPECT_EQ(w.dlg->Still().size(), QSize(160, 120));
  EXPECT_TRUE(w.dlg->Preview().IsShowingStill());
  // Nothing is written beside the program.
  EXPECT_FALSE(fs::exists(w.programDir.path() / "image.jpg"));
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
}

TEST_F(ClipWindowTest, DraggingWhileStoppedShowsTheStillWhereTheDragRests) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({ClipB()}));
  for (int pos = 0; pos <= 500; pos += 25) w.dlg->SendMessage(UM_SLIDER_MOVING, IDC_POSITION, pos);
  ASSERT_TRUE(w.Settle());
  EXPECT_NEAR(static_cast<double>(w.dlg->Playback().PositionMs()), 1500, 50);
  EXPECT_EQ(w.Text(IDC_PLAY_TIME).substr(0, 8), "00:00:01");
  EXPECT_FALSE(w.dlg->Still().isNull());
}

// The strip above the slider shows the first sound stream: a beep from 1 s to 1.5 s stands out of
// the silence. A click while stopped moves the position there (and the preview to its still); an
// edge of the range dragged sets its point and its editor.
TEST_F(ClipWindowTest, WaveformStripShowsTheSoundSeeksAndSetsThePoints) {
  ClipWindow w;
  const std::string film = MakeMedia(
      "beep_at_1s.mp4", Args{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                             "aevalsrc='if(between(t,1,1.5),0.8*sin(2*PI*880*t),0)':s=48000:d=4", "-c:v",
                             "libx264", "-c:a", "aac"});
  ASSERT_TRUE(w.Open({film}));
  CWaveformCtrl& wave = w.dlg->Waveform();
  QWidget* widget = wave.GetSafeHwnd();
  EXPECT_TRUE(w.Visible(IDC_WAVEFORM));
  ASSERT_TRUE(w.PumpUntil([&] { return wave.HasSound() && !wave.Computing(); }));
  const WaveformModel& view = wave.Model();
  const int y = view.WaveHeight() / 2;

  // The whole file is the range: the beep rises far from the axis in the accent colour, the
  // silence does not.
  const QImage shot = widget->grab().toImage();
  auto accentRows = [&](int x) {
    int rows = 0;
    for (int row = 0; row < shot.height(); ++row) rows += shot.pixelColor(x, row) == QColor(255, 156, 0) ? 1 : 0;
    return rows;
  };
  EXPECT_GE(accentRows(view.XOfMs(1250)), view.WaveHeight() / 2);
  EXPECT_LE(accentRows(view.XOfMs(3000)), 2);

  const int at = view.XOfMs(2000);
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(at, y));
  ASSERT_TRUE(w.PumpUntil([&] { return std::abs(w.dlg->Playback().PositionMs() - 2000) < 50; }, 5000));
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), FormatTimeMs(view.MsAt(at)));
  EXPECT_EQ(w.dlg->Playback().state(), quandle::PlayState::Stopped);
  EXPECT_NEAR(w.dlg->Slider().GetPos(), 500, 15);
  EXPECT_TRUE(w.Settle());

  const int to = view.XOfMs(1000);
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(1, y));
  QTest::mouseMove(widget, QPoint(to / 2, y));
  QTest::mouseMove(widget, QPoint(to, y));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(to, y));
  const int64_t start = view.MsAt(to);
  EXPECT_NEAR(start, 1000, 30);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->StartEditor().GetTimeText() == FormatTimeMs(start); }, 5000));
  EXPECT_EQ(w.Text(IDC_START_TEXT), FormatTimeMs(start));
  EXPECT_NEAR(w.dlg->Slider().GetSelStart(), 250, 15);
}

TEST_F(ClipWindowTest, PlayPauseAndStop) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({ClipB()}));
  w.Click(IDC_PLAY);
  EXPECT_EQ(w.dlg->Playback().state(), quandle::PlayState::Playing);
  EXPECT_FALSE(w.dlg->Preview().IsShowingStill());
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 300; }));
  w.Click(IDC_PLAY);
  EXPECT_EQ(w.dlg->Playback().state(), quandle::PlayState::Paused);
  w.Click(IDC_STOP);
  EXPECT_EQ(w.dlg->Playback().state(), quandle::PlayState::Stopped);
  EXPECT_FALSE(w.dlg->PlayerActive());
  EXPECT_TRUE(w.dlg->Preview().IsShowingStill());
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), "00:00:00.000");
}

// The number a still of a numbered clip shows.
int NumberIn(const QImage& still) {
  if (still.isNull()) return -1;
  return ReadFrameNumber([&](double fx, double fy) {
    return qGray(still.pixel(static_cast<int>(fx * still.width()), static_cast<int>(fy * still.height())));
  });
}

struct StopCase {
  const char* name;
  std::function<void(ClipWindow&)> stop;  // ends the playing, the way the user does
};

class ClipWindowStopTest : public ::testing::TestWithParam<StopCase> {
 protected:
  static void SetUpTestSuite() { SetUpEnvironment(); }
};

// The still is the exact frame where the slider rests; however playing ends, the time shown goes
// back to the start and so does the picture.
TEST_P(ClipWindowStopTest, ThePictureIsThatOfTheStart) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({NumberedClip(25, 4)}));
  EXPECT_EQ(NumberIn(w.dlg->Still()), 0);
  w.dlg->SendMessage(UM_SLIDER_MOVING, IDC_POSITION, 750);  // 3 s: frame 75, key frame 0
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(NumberIn(w.dlg->Still()), 75);
  w.Click(IDC_PLAY);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 3200; }));
  GetParam().stop(w);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->Playback().state() == quandle::PlayState::Stopped; }));
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), "00:00:00.000");
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(NumberIn(w.dlg->Still()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClipWindowStopTest,
    ::testing::Values(StopCase{"stop", [](ClipWindow& w) { w.Click(IDC_STOP); }},
                      StopCase{"end_of_file", [](ClipWindow&) {}},
                      StopCase{"join_mode", [](ClipWindow& w) { w.Click(IDC_JOIN_MODE); }},
                      StopCase{"convert",
                               [](ClipWindow& w) {
                                 auto cancel = AnswerDialogs<CFileInfomation>(IDCANCEL);
                                 w.Click(IDC_CONVERT);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipWindowTest, TypedTimesSetTheClipLengthAndEndPointSwaps) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({ClipB()}));
  w.TypeTime(IDC_START_TIME, 2.0);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), "00:00:02.000");
  w.TypeTime(IDC_END_TIME, 2.5);
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), "00:00:00.500");
  // The position is now 2.5 s; with the start at 2 s, a position of 1 s swaps the points.
  w.dlg->SendMessage(UM_SLIDER_MOVING, IDC_POSITION, 333);
  ASSERT_TRUE(w.Settle());
  w.Click(IDC_END_POINT);
  EXPECT_EQ(w.Text(IDC_START_TEXT).substr(0, 8), "00:00:00");
  EXPECT_EQ(w.Text(IDC_END_TEXT), "00:00:02.000");
}

struct CutCase {
  const char* name;
  bool direct;
  const char* video;
  const char* audio;
  const char* videoCodec;  // ffprobe's names in the output
  const char* audioCodec;
  const char* extension;
};

class CutWorkflow : public ClipWindowTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutWorkflow, CutsTheRangeWithTheChosenCodecs) {
  const CutCase& c = GetParam();
  ClipWindow w;
  ASSERT_TRUE(w.Open({ClipB()}));
  w.TypeTime(IDC_START_TIME, 0.5);
  w.TypeTime(IDC_END_TIME, 2.5);
  ASSERT_TRUE(w.Settle());
  w.ChooseOutput(c.direct, c.video, c.audio);
  auto answer = w.AnswerSettings();
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return Contains(w.Messages(), Lang("TISHI", "jqcg")); }));
  const std::vector<std::string> out = FilesIn(w.outDir.path());
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (w.outDir.path() / (std::string("clip_b") + c.extension)).string());
  EXPECT_EQ(w.dlg->LastOutputPath(), out[0]);
  // A copy starts at the key frame at or before the start: the file's first frame here.
  const double duration = ProbeDuration(out[0]);
  EXPECT_GT(duration, 1.9);
  EXPECT_LT(duration, c.direct ? 2.75 : 2.25);
  EXPECT_EQ(ProbeValue(out[0], "stream=codec_name", "v:0"), c.videoCodec);
  EXPECT_EQ(ProbeValue(out[0], "stream=codec_name", "a:0"), c.audioCodec);
  EXPECT_FALSE(w.dlg->JobRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, CutWorkflow,
                         ::testing::Values(CutCase{"Direct", true, "H.264", "AAC", "h264", "aac", ".mp4"},
                                           CutCase{"H264Aac", false, "H.264", "AAC", "h264", "aac", ".mp4"},
                                           CutCase{"Mpeg4Mp3", false, "MPEG4", "MP3", "mpeg4", "mp3", ".avi"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys, typed on the slider: a frame on and back (the still is that frame), a second, the key
// frames (every second here), I and O set the points (Shift+Start Point: at the key frame before),
// Home and End, Space plays.
TEST_F(ClipWindowTest, KeysStepFramesSecondsAndKeyFrames) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({MakeMedia("numbered_keys.mp4",
                                NumberedFrames(4, 160, 120, 25) +
                                    Args{"-c:v", "libx264", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0"})}));
  QWidget* slider = w.dlg->Slider().GetSafeHwnd();
  slider->setFocus();
  auto type = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(slider, key, modifiers);
    EXPECT_TRUE(w.Settle());
    return w.dlg->Playback().PositionMs();
  };
  // The tool-tips name the keys.
  EXPECT_EQ(w.dlg->ToolTipText(IDC_PLAY), Lang("HINT", "bf") + " (Space)");
  EXPECT_EQ(w.dlg->ToolTipText(IDC_START_POINT), Lang("HINT", "szksjqd") + " (I)");
  EXPECT_EQ(w.dlg->ToolTipText(IDC_END_POINT), Lang("HINT", "szjsjqd") + " (O)");
  EXPECT_EQ(w.dlg->ToolTipText(IDC_POSITION),
            Lang("HINT", "djsbzj") + " (\u2190 \u2192, Shift+\u2190 \u2192, Ctrl+\u2190 \u2192, Home, End)");
  EXPECT_EQ(type(Qt::Key_Right), 40);
  EXPECT_EQ(NumberIn(w.dlg->Still()), 1);
  EXPECT_EQ(type(Qt::Key_Right, Qt::ShiftModifier), 1040);
  EXPECT_EQ(NumberIn(w.dlg->Still()), 26);
  EXPECT_EQ(type(Qt::Key_Left), 1000);
  EXPECT_EQ(NumberIn(w.dlg->Still()), 25);
  EXPECT_EQ(type(Qt::Key_Right, Qt::ControlModifier), 2000);
  EXPECT_EQ(type(Qt::Key_Right), 2040);
  EXPECT_EQ(type(Qt::Key_Left, Qt::ControlModifier), 2000);
  EXPECT_EQ(type(Qt::Key_Right), 2040);
  type(Qt::Key_I);
  EXPECT_EQ(w.Text(IDC_START_TEXT), "00:00:02.040");
  QTest::mouseClick(w.dlg->GetDlgItem(IDC_START_POINT)->GetSafeHwnd(), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(w.Text(IDC_START_TEXT), "00:00:02.000");
  slider->setFocus();
  EXPECT_EQ(type(Qt::Key_End), 4000);
  type(Qt::Key_O);
  EXPECT_EQ(w.Text(IDC_END_TEXT), "00:00:04.000");
  EXPECT_EQ(type(Qt::Key_Home), 0);
  type(Qt::Key_Space);
  EXPECT_EQ(w.dlg->Playback().state(), quandle::PlayState::Playing);
  type(Qt::Key_Space);
  EXPECT_NE(w.dlg->Playback().state(), quandle::PlayState::Playing);
}

// ffprobe's key frames of the first picture stream (packets flagged K), seconds from the file's
// start.
std::vector<double> ProbedKeyFrames(const std::string& path) {
  const double start = std::atof(ProbeValue(path, "format=start_time").c_str());
  std::istringstream lines(ProbeValue(path, "packet=pts_time,flags", "v:0"));
  std::vector<double> seconds;
  std::string time, flags;
  while (std::getline(lines, time) && std::getline(lines, flags)) {
    if (flags.find('K') != std::string::npos) seconds.push_back(std::atof(time.c_str()) - start);
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds;
}

// Matroska and MPEG-TS files tell their key frames only when read through: they arrive from a
// scan after the file is shown, and then the slider ticks them, the line under the range says
// where a direct cut starts, the tool-tip names Ctrl+Left/Right and the keys go there. The file
// loaded next shows its own key frames, never the first one's.
TEST_F(ClipWindowTest, KeyFramesOfAFileWithoutIndexArriveFromAScan) {
  struct Case {
    std::string path;
    size_t keyFrames;
  };
  const Args h264 = {"-c:v", "libx264", "-keyint_min", "50", "-sc_threshold", "0", "-bf", "2", "-c:a", "aac"};
  const Case cases[] = {{MakeMedia("far_keys.mkv", PatternWithTone(8.0, 160, 120) + h264 + Args{"-g", "125"}), 2},
                        {MakeMedia("two_second_keys.ts", PatternWithTone(5.0, 160, 120) + h264 + Args{"-g", "50"}), 3}};
  ClipWindow w;
  CBitmapSlider& slider = w.dlg->Slider();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<double> keys = ProbedKeyFrames(c.path);
    ASSERT_EQ(keys.size(), c.keyFrames) << "the fixture's key frames";
    ASSERT_TRUE(w.Open({c.path}));
    ASSERT_TRUE(w.PumpUntil([&] { return !w.dlg->KeyFramesPending(); }));
    const int64_t length = w.dlg->Playback().LengthMs();
    std::vector<int> expected;
    for (double seconds : keys) expected.push_back(slider.PixelOf(static_cast<int>(std::llround(seconds * 1e6 / length))));
    EXPECT_EQ(slider.MarkPixels(), expected);
    EXPECT_EQ(w.dlg->ToolTipText(IDC_POSITION),
              Lang("HINT", "djsbzj") + " (\u2190 \u2192, Shift+\u2190 \u2192, Ctrl+\u2190 \u2192, Home, End)");
    // A start half a second after the last key frame; the line and the keys name the first
    // millisecond that shows the key frame.
    const int64_t lastKeyMs = static_cast<int64_t>(std::ceil(keys.back() * 1000 - 1e-6));
    const int64_t startMs = lastKeyMs + 500;
    w.TypeTime(IDC_START_TIME, static_cast<double>(startMs) / 1000);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.Text(IDC_DIRECT_START), DirectCutStartLine(Lang("JIEMIAN", "zjqdtq"), startMs, lastKeyMs));
    QWidget* sliderWidget = slider.GetSafeHwnd();
    sliderWidget->setFocus();
    QTest::keyClick(sliderWidget, Qt::Key_Left, Qt::ControlModifier);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.dlg->Playback().PositionMs(), lastKeyMs);
    QTest::keyClick(sliderWidget, Qt::Key_Left, Qt::ControlModifier);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.dlg->Playback().PositionMs(), static_cast<int64_t>(std::ceil(keys[keys.size() - 2] * 1000 - 1e-6)));
  }
}

// The key frame a direct cut starts at, and the line that says so.
TEST(DirectCutStart, IsTheKeyFrameBeforeTheStart) {
  const std::vector<double> keys = {0, 2.0, 4.04, 66.12};
  struct Case {
    int64_t startMs;
    std::optional<int64_t> keyMs;
  };
  for (const Case& c : {Case{0, std::nullopt}, Case{1999, 0}, Case{2000, std::nullopt}, Case{2001, 2000},
                        Case{4040, std::nullopt}, Case{67400, 66120}}) {
    EXPECT_EQ(DirectCutStartMs(keys, c.startMs), c.keyMs) << c.startMs;
  }
  EXPECT_EQ(DirectCutStartMs({}, 5000), std::nullopt) << "key frames unknown";
  // A key frame between two milliseconds is first shown at the later one.
  EXPECT_EQ(DirectCutStartMs({0, 5.0235}, 5023), 0);
  EXPECT_EQ(DirectCutStartMs({0, 5.0235}, 5024), std::nullopt);
  EXPECT_EQ(DirectCutStartMs({0, 5.0235}, 5500), 5024);
  EXPECT_EQ(DirectCutStartLine("starts %1 s earlier, at %2", 67400, 66120), "starts 1.28 s earlier, at 00:01:06.120");
}

// The third choice of the cut settings: the exact cut keeps the source's codecs and container and
// the chosen length; MPEG-4 Part 2 pictures cannot be matched, so that cut is made indirect and the
// message says so.
TEST_F(ClipWindowTest, ExactCutKeepsTheRangeOrSaysItWasReencoded) {
  struct Case {
    const char* name;
    std::string input;
    const char* output;
    const char* videoCodec;
    bool fallsBack;
  };
  const Case cases[] = {
      {"h264", MakeMedia("exact_h264.mp4", PatternWithTone(3.0, 160, 120) +
                                               Args{"-c:v", "libx264", "-g", "25", "-bf", "2", "-c:a", "aac"}),
       "exact_h264.mp4", "h264", false},
      {"mpeg4", MakeMedia("exact_mpeg4.mp4", PatternWithTone(3.0, 160, 120) +
                                                 Args{"-c:v", "mpeg4", "-g", "25", "-c:a", "aac"}),
       "exact_mpeg4.mp4", "mpeg4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipWindow w;
    ASSERT_TRUE(w.Open({c.input}));
    // The slider ticks the key frames, every second (0, 1, 2 s of 3 s), and the line under the
    // range says where a direct cut would start instead.
    EXPECT_EQ(w.dlg->Slider().MarkPixels(), (std::vector<int>{w.dlg->Slider().PixelOf(0), w.dlg->Slider().PixelOf(333),
                                                               w.dlg->Slider().PixelOf(667)}));
    EXPECT_EQ(w.Text(IDC_DIRECT_START), "");
    w.TypeTime(IDC_START_TIME, 1.0);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.Text(IDC_DIRECT_START), "");
    w.TypeTime(IDC_START_TIME, 0.52);
    w.TypeTime(IDC_END_TIME, 2.52);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.Text(IDC_DIRECT_START), "Direct cut starts 0.52 s earlier, at 00:00:00.000");
    w.ChooseOutput(true);
    DialogAnswerer answer(
        [](CWnd* wnd) {
          if (dynamic_cast<CFileInfomation*>(wnd) == nullptr) return false;
          wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CS_EXACT_TEXT, STN_CLICKED), 0);
          return true;
        },
        IDOK);
    w.Click(IDC_CONVERT);
    ASSERT_TRUE(w.PumpUntil([&] { return !w.dlg->JobRunning() && !w.Messages().empty(); }));
    const std::string done = Lang("TISHI", "jqcg");
    const std::string fallback = Lang("TISHI", "jzsb");
    ASSERT_EQ(w.Messages().size(), 1u);
    EXPECT_EQ(w.Messages()[0].rfind(done, 0), 0u) << w.Messages()[0];
    EXPECT_EQ(w.Messages()[0].find(fallback) != std::string::npos, c.fallsBack) << w.Messages()[0];
    const std::vector<std::string> out = FilesIn(w.outDir.path());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(fs::path(out[0]).filename(), c.output);
    EXPECT_NEAR(ProbeDuration(out[0]), 2.0, 0.1);
    EXPECT_EQ(ProbeValue(out[0], "stream=codec_name", "v:0"), c.videoCodec);
  }
}

TEST_F(ClipWindowTest, DirectCutOfMp4WithPcmSoundKeepsTheInputsName) {
  ClipWindow w;
  const std::string input = PcmMp4();
  ASSERT_TRUE(w.Open({input}));
  w.ChooseOutput(true);
  auto answer = w.AnswerSettings();
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return Contains(w.Messages(), Lang("TISHI", "jqcg")); }));
  EXPECT_TRUE(fs::exists(input));
  EXPECT_FALSE(fs::exists(fs::path(input).replace_extension(".mov")));
  const std::vector<std::string> out = FilesIn(w.outDir.path());
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(fs::path(out[0]).filename(), "pcm_sound.mp4");
  EXPECT_EQ(ProbeValue(out[0], "stream=codec_name", "a:0"), "pcm_s16le");
}

TEST_F(ClipWindowTest, InputWithoutExtensionGetsTheFormatsExtension) {
  ClipWindow w;
  const fs::path bare = w.outDir.path().parent_path() / ("bare_" + fs::path(w.outDir.path()).filename().string());
  fs::copy_file(ClipA(), bare);
  ASSERT_TRUE(w.Open({bare.string()}));
  w.ChooseOutput(false, "MPEG4", "MP3");
  auto answer = w.AnswerSettings();
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return Contains(w.Messages(), Lang("TISHI", "jqcg")); }));
  // MPEG-4 with MP3 is written as AVI.
  EXPECT_TRUE(fs::exists(w.outDir.path() / (bare.filename().string() + ".avi"))) << FilesIn(w.outDir.path()).size();
  fs::remove(bare);
}

// A cut of a file spoiled after it was loaded: the failure message, and no offer to re-encode
// (a re-encoding cannot read the file either).
TEST_F(ClipWindowTest, FailedCutOfASpoiltInputOffersNoReencoding) {
  ClipWindow w;
  const fs::path spoilt = w.outDir.path().parent_path() / "spoilt.mp4";
  fs::copy_file(ClipA(), spoilt, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(w.Open({spoilt.string()}));
  WriteFile(spoilt, "");
  w.ChooseOutput(true);
  std::vector<bool> directOffered;
  DialogAnswerer answer(
      [&](CWnd* wnd) {
        auto* d = dynamic_cast<CFileInfomation*>(wnd);
        if (d == nullptr) return false;
        // The first dialog offers the direct cut, the one after the failure does not.
        if (directOffered.empty() || d->m_directAllowed != directOffered.back()) directOffered.push_back(d->m_directAllowed);
        if (directOffered.size() < 2) return true;
        // The second time the user gives up.
        d->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return false;
      },
      IDOK);
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.dlg->JobRunning() && !w.Messages().empty(); }));
  w.Pump(300);
  EXPECT_TRUE(Contains(w.Messages(), Lang("TISHI", "jqsb")));
  ASSERT_EQ(directOffered.size(), 1u);
  EXPECT_TRUE(directOffered[0]);
  EXPECT_TRUE(w.dlg->DirectAllowed());
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
  fs::remove(spoilt);
}

struct MessageCase {
  const char* name;
  std::function<void(ClipWindow&)> act;
  std::string expected;
};

class WorkflowMessages : public ClipWindowTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(WorkflowMessages, ShowTheMessage) {
  ClipWindow w;
  GetParam().act(w);
  w.Settle();
  ASSERT_FALSE(w.Messages().empty());
  EXPECT_EQ(w.Messages().back(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkflowMessages,
    ::testing::Values(
        MessageCase{"ConvertWithoutFile", [](ClipWindow& w) { w.Click(IDC_CONVERT); }, Lang("TISHI", "qxtjsp")},
        MessageCase{"EndNotAfterStart",
                    [](ClipWindow& w) {
                      w.Open({ClipA()});
                      w.TypeTime(IDC_START_TIME, 1.0);
                      w.TypeTime(IDC_END_TIME, 1.0);
                      w.Click(IDC_CONVERT);
                    },
                    Lang("TISHI", "sjbd")},
        MessageCase{"RefusedFile", [](ClipWindow& w) { w.Open({NotVideo()}); },
                    UnopenableFileMessage(Lang("TISHI", "wj"), Lang("TISHI", "wx"), NotVideo())},
        MessageCase{"MergeEmptyList",
                    [](ClipWindow& w) {
                      w.Click(IDC_JOIN_MODE);
                      w.Click(IDC_MERGE);
                    },
                    Lang("TISHI", "qxtjsp")},
        MessageCase{"MergeOneTicked",
                    [](ClipWindow& w) {
                      w.Click(IDC_JOIN_MODE);
                      w.Open({ClipA(), ClipB()});
                      w.dlg->JoinList().SetCheck(1, FALSE);
                      w.Click(IDC_MERGE);
                    },
                    Lang("TISHI", "zslgwj")}),
    [](const auto& info) { return std::string(info.param.name); });

// Every good file is listed; the refused ones are named together in one message.
TEST_F(ClipWindowTest, RefusedFilesAreNamedAndTheOthersListed) {
  ClipWindow w;
  w.Click(IDC_JOIN_MODE);
  ASSERT_TRUE(w.Open({ClipA(), ClipB(), NotVideo(), ClipA()}));
  EXPECT_EQ(w.dlg->JoinList().GetItemCount(), 3);
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0], UnopenableFileMessage(Lang("TISHI", "wj"), Lang("TISHI", "wx"), NotVideo()));
}

// The greyed direct join says why it is not offered: the language's message, naming the file and
// the difference.
TEST_F(ClipWindowTest, RefusedDirectJoinSaysWhy) {
  ClipWindow w;
  w.Click(IDC_JOIN_MODE);
  ASSERT_TRUE(w.Open({ClipA(), ClipWide()}));
  bool offered = true;
  DialogAnswerer answer(
      [&](CWnd* wnd) {
        auto* d = dynamic_cast<CClipJoinSettings*>(wnd);
        if (d == nullptr) return false;
        offered = d->m_directAllowed;
        d->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_JS_DIRECT_TEXT, STN_CLICKED), 0);
        d->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return false;
      },
      IDOK);
  w.Click(IDC_MERGE);
  w.Pump(100);
  EXPECT_FALSE(offered);
  ASSERT_EQ(w.Messages().size(), 1u);
  const std::string said = w.Messages()[0];
  EXPECT_EQ(said.rfind(Lang("TISHI", "bnzjhb") + "\n", 0), 0u) << said;
  EXPECT_NE(said.find("clip_wide.mp4"), std::string::npos) << said;
  EXPECT_NE(said.find("320"), std::string::npos) << said;
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
}

// While files are being listed, Convert, Merge and another Open are answered with a message;
// Remove All ends the listing, and the list stays empty.
TEST_F(ClipWindowTest, ListingAnswersActionsAndRemoveAllEndsIt) {
  ClipWindow w;
  w.Click(IDC_JOIN_MODE);
  w.files.Choose(std::vector<std::string>(200, ClipA()));
  w.Click(IDC_ADD);
  ASSERT_TRUE(w.dlg->Loading());
  w.Click(IDC_MERGE);
  w.files.Choose({ClipB()});
  w.Click(IDC_ADD);
  EXPECT_EQ(w.Messages(), (std::vector<std::string>{Lang("TISHI", "zzlb"), Lang("TISHI", "zzlb")}));
  w.Click(IDC_REMOVE_ALL);
  EXPECT_FALSE(w.dlg->Loading());
  w.Pump(500);
  EXPECT_EQ(w.dlg->JoinList().GetItemCount(), 0);
  EXPECT_EQ(w.dlg->JoinRows().Count(), 0);
  // The list takes files again afterwards.
  ASSERT_TRUE(w.Open({ClipB()}));
  EXPECT_EQ(w.dlg->JoinList().GetItemCount(), 1);
}

TEST_F(ClipWindowTest, JoinRowsShowTheirDataAndMoveWithIt) {
  ClipWindow w;
  w.Click(IDC_JOIN_MODE);
  ASSERT_TRUE(w.Open({ClipA(), ClipB(), ClipWide()}));
  CCheckListCtrl& list = w.dlg->JoinList();
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(0, 0), "1");
  EXPECT_EQ(list.GetItemText(0, 1), ClipA());
  EXPECT_EQ(list.GetItemText(0, 2), "mp4");
  EXPECT_EQ(list.GetItemText(0, 4), "160x120");
  EXPECT_EQ(list.GetItemText(0, 6), "25.00fps");
  EXPECT_EQ(list.GetItemText(0, 7), Lang("JIEMIAN", "zb"));
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 8);  // no hidden columns carrying data
  EXPECT_EQ(w.dlg->JoinRows().Row(0).bytes, fs::file_size(ClipA()));  // for the space check
  EXPECT_FALSE(w.dlg->JoinRows().Row(0).pcmInMp4);
  EXPECT_TRUE(list.GetCheck(2));
  ExpectSelectedRowReadable(list, 2, *w.dlg->GetDlgItem(IDC_MERGE));
  list.SetItemState(2, 0, LVIS_SELECTED);
  list.SetCheck(1, FALSE);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  w.Click(IDC_UP);
  EXPECT_EQ(list.GetItemText(0, 1), ClipB());
  EXPECT_EQ(w.dlg->JoinRows().Row(0).bytes, fs::file_size(ClipB()));
  EXPECT_EQ(w.dlg->JoinRows().Row(0).path, ClipB());
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetItemText(0, 0), "1");
  EXPECT_EQ(list.GetItemText(1, 0), "2");
  w.Click(IDC_UP);  // the first row stays
  EXPECT_EQ(list.GetItemText(0, 1), ClipB());
  w.Click(IDC_DELETE);
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), "1");
  w.Click(IDC_REMOVE_ALL);
  EXPECT_EQ(list.GetItemCount(), 0);
}

struct JoinCase {
  const char* name;
  bool direct;
  bool sameSize;
  bool expectDirectOffered;
};

class JoinWorkflow : public ClipWindowTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinWorkflow, JoinsTheTickedFiles) {
  const JoinCase& c = GetParam();
  ClipWindow w;
  w.Click(IDC_JOIN_MODE);
  const std::string second = c.sameSize ? ClipB() : ClipWide();
  ASSERT_TRUE(w.Open({ClipA(), second}));
  w.ChooseOutput(c.direct, "MPEG4", "MP3");
  bool directOffered = !c.expectDirectOffered;
  DialogAnswerer answer(
      [&](CWnd* wnd) {
        auto* d = dynamic_cast<CClipJoinSettings*>(wnd);
        if (d != nullptr) directOffered = d->m_directAllowed;
        return w.ApplyChoice(wnd);
      },
      IDOK);
  w.Click(IDC_MERGE);
  ASSERT_TRUE(w.PumpUntil([&] { return Contains(w.Messages(), Lang("TISHI", "hbcg")); }));
  EXPECT_EQ(directOffered, c.expectDirectOffered);
  const std::vector<std::string> out = FilesIn(w.outDir.path());
  ASSERT_EQ(out.size(), 1u);
  // Named as the join settings propose; a copy keeps the inputs' container, a re-encoding takes the
  // chosen format's (MPEG-4 with MP3: AVI).
  const bool copiedJoin = c.direct && c.expectDirectOffered;
  EXPECT_EQ(fs::path(out[0]).filename().string(), Lang("JIEMIAN", "hbhwj") + (copiedJoin ? ".mp4" : ".avi"));
  EXPECT_NEAR(ProbeDuration(out[0]), 2.0 + ProbeDuration(second), 0.5);
  const bool copied = c.direct && c.expectDirectOffered;
  EXPECT_EQ(ProbeValue(out[0], "stream=codec_name", "v:0"), copied ? "h264" : "mpeg4");
  CCheckListCtrl& list = w.dlg->JoinList();
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(list.GetItemText(row, 7), Lang("TISHI", "wc"));
    EXPECT_FALSE(list.GetCheck(row));
  }
  // Nothing is left ticked.
  w.Click(IDC_MERGE);
  EXPECT_EQ(w.Messages().back(), Lang("TISHI", "zslgwj"));
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinWorkflow,
                         ::testing::Values(JoinCase{"Direct", true, true, true},
                                           JoinCase{"Reencoded", false, true, true},
                                           JoinCase{"OtherSizeRefusesDirect", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipWindowTest, OneCommandLineFileIsLoadedForCutting) {
  const std::string clip = ClipA();
  ClipWindow w({clip});
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->CurrentFile() == clip; }));
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(w.dlg->GetMode(), CClipTrimmerDlg::kCutMode);
  EXPECT_FALSE(w.dlg->Still().isNull());
}

TEST_F(ClipWindowTest, SeveralCommandLineFilesStartInJoinMode) {
  ClipWindow w({ClipA(), ClipB(), ClipWide()});
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->JoinList().GetItemCount() == 3; }));
  EXPECT_EQ(w.dlg->GetMode(), CClipTrimmerDlg::kJoinMode);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(w.dlg->JoinList().GetCheck(row));
  EXPECT_TRUE(w.dlg->CurrentFile().empty());
}

// In every language every header but the path's shows whole, the status column its three words
// too, and the columns still fit the list.
TEST_F(ClipWindowTest, JoinColumnsFitTheirWordsInEveryLanguage) {
  ClipWindow w;
  ExpectJoinColumnsFitEveryLanguage(*w.dlg, IDC_LANGUAGE, w.dlg->JoinList(), Program::Clip, 7, 10);
}

// In Arabic the window is laid out right to left: every control mirrored across it; back in
// English every control is where it was.
TEST_F(ClipWindowTest, MirroredForRightToLeft) {
  ClipWindow w;
  ExpectMirroredInArabic(*w.dlg, IDC_LANGUAGE, Program::Clip);
}

// In every language each text of the window, in cut mode and in join mode, shows whole.
TEST_F(ClipWindowTest, EveryTextFitsInEveryLanguage) {
  ClipWindow w;
  ExpectEveryTextFitsInEveryLanguage(*w.dlg, IDC_LANGUAGE, Program::Clip, {IDC_CUT_MODE, IDC_JOIN_MODE});
}

TEST_F(ClipWindowTest, ClosingDuringAJobStopsItAndWaits) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({Mp4("clip_long.mp4", 30.0, 320, 240)}));
  w.ChooseOutput(false, "MPEG4", "MP3");
  auto answer = w.AnswerSettings();
  // Once the job runs, the window manager closes the window.
  QTimer closer;
  closer.setInterval(50);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (w.dlg->JobRunning() && w.dlg->ProgressDialog().IsRunning()) {
      closer.stop();
      w.dlg->PostMessage(WM_CLOSE);
    }
  });
  closer.start();
  w.Click(IDC_CONVERT);
  w.dlg->DestroyWindow();
  EXPECT_FALSE(w.dlg->JobRunning());
  EXPECT_FALSE(w.dlg->ProgressDialog().IsRunning());
  EXPECT_FALSE(Contains(w.Messages(), Lang("TISHI", "jqcg")));
  w.dlg.reset();
}

}  // namespace
}  // namespace quandle::test
