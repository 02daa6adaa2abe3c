// The Sound Trimmer window driven as a user drives it: offscreen, with the real player (SDL's
// dummy sound driver), the real engine, and the desktop's dialogs answered by the test.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/settings_file.h"
#include "app/startup/command_line_files.h"
#include "app/time_text.h"
#include "audio_ui/cut_settings_dlg.h"
#include "audio_ui/join_settings_dlg.h"
#include "platform/file_dialog.h"
#include "platform/shell.h"
#include "res/common_ids.h"
#include "res/sound/resource_ids.h"
#include "controls/control_messages.h"
#include "tests/audio_ui/sound_window_harness.h"
#include "tests/platform/list_fit.h"
#include "tests/platform/mirror_check.h"
#include "tests/platform/text_fit.h"
#include "tests/support/media_fixtures.h"

namespace fs = std::filesystem;
using namespace quandle::sound;

namespace quandle::test {
namespace {

std::string Mp3(double seconds = 6.0) {
  return MakeMedia("tone" + std::to_string(static_cast<int>(seconds)) + ".mp3",
                   Tone(seconds, 440, 44100, 2) + Args{"-c:a", "libmp3lame", "-b:a", "128k"});
}
std::string Wav() { return MakeMedia("b.wav", Tone(3.0, 660, 22050, 1)); }
std::string Ogg() { return MakeMedia("c.ogg", Tone(2.0, 880) + Args{"-c:a", "libvorbis"}); }
// PCM cannot be copied into an .m4a: the copy cut fails and the re-encoding takes over.
std::string PcmM4a() { return MakeMedia("pcm.m4a", Tone(4.0) + Args{"-c:a", "pcm_s16le", "-f", "mov"}); }
// AAC in a file named .mp3.
std::string AacAsMp3() { return MakeMedia("talk.mp3", Tone(4.0) + Args{"-c:a", "aac", "-f", "adts"}); }

std::string Lang(const char* section, const char* key) {
  return SettingsFile(fs::path(QUANDLE_SOURCE_DIR) / "res/sound/languages/english.ini").ReadString(section, key);
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t.rfind(text, 0) == 0) return true;
  }
  return false;
}

// The one file of `dir` (empty when there is not exactly one).
std::string OnlyFile(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path());
  return found.size() == 1 ? found[0].string() : std::string();
}

TEST(SoundWindow, StartsInCutModeAndSwitchesModes) {
  SoundWindow w;
  EXPECT_EQ(w.dlg->GetMode(), CSoundTrimmerDlg::kCutMode);
  EXPECT_EQ(w.Text(IDC_START_LABEL), Lang("JIEMIAN", "ksjq"));
  EXPECT_EQ(w.Text(IDC_OUTPUT_FOLDER), w.outDir.path().string());
  EXPECT_TRUE(w.Visible(IDC_ADD_FILE));
  EXPECT_FALSE(w.Visible(IDC_POSITION));
  EXPECT_FALSE(w.dlg->GetDlgItem(IDC_PLAY)->IsWindowEnabled());
  // The program's icon, in the task bar's sizes and larger.
  const QList<QSize> iconSizes = w.dlg->GetSafeHwnd()->windowIcon().availableSizes();
  EXPECT_TRUE(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(256, 256)));

  struct Expect {
    int id;
    bool cut, join;
  };
  const Expect table[] = {{IDC_CONVERT, true, false},  {IDC_MERGE, false, true},  {IDC_JOIN_LIST, false, true},
                          {IDC_START_POINT, true, false}, {IDC_SETTING, false, true}, {IDC_BROWSE, true, true},
                          {IDC_OUTPUT_FOLDER, true, true}, {IDC_TIME_HINT, true, false}, {IDC_UP, false, true}};
  w.Click(IDC_JOIN_MODE);
  EXPECT_EQ(w.dlg->GetMode(), CSoundTrimmerDlg::kJoinMode);
  for (const Expect& e : table) EXPECT_EQ(w.Visible(e.id), e.join) << e.id;
  EXPECT_FALSE(w.dlg->StartEditor().IsWindowVisible());
  w.Click(IDC_CUT_MODE);
  for (const Expect& e : table) EXPECT_EQ(w.Visible(e.id), e.cut) << e.id;
  EXPECT_TRUE(w.dlg->StartEditor().IsWindowVisible());
}

TEST(SoundWindow, OpenPlaysThenConvertCutsTheTypedRange) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  EXPECT_TRUE(w.Visible(IDC_POSITION));
  EXPECT_FALSE(w.Visible(IDC_ADD_FILE));
  EXPECT_EQ(w.Text(IDC_LENGTH), "/ " + FormatTimeMs(w.dlg->LoadedEndMs()));
  ExpectEveryTextFits(*w.dlg->GetSafeHwnd());  // the length whole, not only its "/"
  ExpectTimeLabelsHaveRoom(*w.dlg, {IDC_PLAY_TIME, IDC_LENGTH, IDC_CLIP_TIME});
  EXPECT_EQ(w.dlg->ToolTipText(IDC_PLAY), Lang("HINT", "zanting") + " (" + Lang("HINT", "kgj") + ")");
  // The position timer follows the player.
  ASSERT_TRUE(w.PumpUntil([&] { return w.Text(IDC_PLAY_TIME) != "00:00:00.000"; }));

  w.TypeTime(IDC_START_TIME, 1.5);
  w.TypeTime(IDC_END_TIME, 4.0);
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), "00:00:02.500");
  w.Click(IDC_CONVERT);  // returns once the progress dialog has closed
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }));
  EXPECT_EQ(w.Messages(), std::vector<std::string>{Lang("TISHI", "jqcg")});
  EXPECT_FALSE(w.dlg->IsPlaying());  // Convert stopped the preview
  const std::string out = w.outDir.file("tone6.mp3");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_NEAR(ProbeDuration(out), 2.5, 0.1);
  EXPECT_EQ(w.shell.opened, std::vector<std::string>{w.outDir.path().string()});

  // The same cut again takes the next free name.
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return w.boxes.shown.size() == 2; }));
  EXPECT_TRUE(fs::exists(w.outDir.file("tone6(0).mp3")));
}

TEST(SoundWindow, FailedCopyOffersTheReencodingCut) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(PcmM4a()));
  auto answer = AnswerDialogs<CCutSettings>(IDC_CS_BEGIN_CUT);
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return w.boxes.shown.size() >= 2; }));
  const std::vector<std::string> shown = w.Messages();
  EXPECT_TRUE(Contains(shown, Lang("TISHI", "jqsb")));
  EXPECT_EQ(shown.back(), Lang("TISHI", "jqcg"));
  EXPECT_EQ(answer->answered, 1);
  // The failed copy opened the program's own help page.
  ASSERT_FALSE(w.shell.opened.empty());
  EXPECT_NE(w.shell.opened.front().find("/help/english.html"), std::string::npos) << w.shell.opened.front();
  const std::string out = w.outDir.file("pcm.mp3");
  ASSERT_TRUE(fs::exists(out)) << OnlyFile(w.outDir.path());
  EXPECT_EQ(ProbeValue(out, "stream=codec_name,sample_rate,channels", "a"), "mp3\n44100\n2");
  EXPECT_NEAR(ProbeDuration(out), 4.0, 0.1);
}

// How a copy cut names its output, and that the input is never touched.
struct NamingCase {
  const char* name;
  std::string (*input)();
  std::vector<std::string> existing;  // files already in the output folder
  const char* output;
  const char* codec;
};

class CutNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(CutNaming, NamesTheOutputAndLeavesTheInputAlone) {
  const NamingCase& c = GetParam();
  SoundWindow w;
  for (const std::string& name : c.existing) WriteFile(w.outDir.path() / name, "taken");
  const std::string input = c.input();
  const std::string before = ReadFile(input);
  ASSERT_TRUE(w.LoadAndPlay(input));
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }));
  EXPECT_EQ(w.Messages(), std::vector<std::string>{Lang("TISHI", "jqcg")});
  EXPECT_EQ(ReadFile(input), before);  // never renamed or changed
  const std::string out = w.outDir.file(c.output);
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(ProbeValue(out, "stream=codec_name", "a"), c.codec);
  for (const std::string& name : c.existing) EXPECT_EQ(ReadFile(w.outDir.path() / name), "taken");
}

// An MP3 whose name has no extension.
std::string NoExtension() { return MakeMedia("noext", Tone(3.0) + Args{"-c:a", "libmp3lame", "-f", "mp3"}); }

INSTANTIATE_TEST_SUITE_P(
    SoundWindow, CutNaming,
    ::testing::Values(NamingCase{"plain", [] { return Mp3(); }, {}, "tone6.mp3", "mp3"},
                      NamingCase{"taken_names", [] { return Mp3(); }, {"tone6.mp3", "tone6(0).mp3"},
                                 "tone6(1).mp3", "mp3"},
                      // AAC in a file named .mp3: read and written as what it is, named .aac.
                      NamingCase{"mislabelled", AacAsMp3, {"talk.aac"}, "talk(0).aac", "aac"},
                      NamingCase{"no_extension", NoExtension, {}, "noext.mp3", "mp3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The join list's status column.
constexpr int kStatusColumn = 4;

TEST(SoundWindow, PointsFollowThePositionAndPlaySelectionStopsAtTheEnd) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 1200; }));
  w.Click(IDC_PLAY);  // pause
  EXPECT_FALSE(w.dlg->IsPlaying());
  EXPECT_EQ(w.dlg->ToolTipText(IDC_PLAY), Lang("HINT", "bf") + " (" + Lang("HINT", "kgj") + ")");
  const int64_t at = w.dlg->Playback().PositionMs();
  w.Click(IDC_START_POINT);
  EXPECT_EQ(w.Text(IDC_START_TEXT), FormatTimeMs(at));
  EXPECT_EQ(w.dlg->EndEditor().GetTimeText(), FormatTimeMs(w.dlg->LoadedLengthMs()));

  // End Point before the start swaps the points (the typed end moved the position to 1 s).
  w.TypeTime(IDC_START_TIME, 3.0);
  w.TypeTime(IDC_END_TIME, 1.0);
  EXPECT_EQ(w.dlg->Playback().PositionMs(), 1000);
  w.Click(IDC_END_POINT);
  EXPECT_EQ(w.dlg->StartEditor().GetTimeText(), "00:00:01.000");
  EXPECT_EQ(w.dlg->EndEditor().GetTimeText(), "00:00:03.000");
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), "00:00:02.000");

  // Play Selection plays from the start point and stops by itself at the end point.
  w.TypeTime(IDC_START_TIME, 1.0);
  w.TypeTime(IDC_END_TIME, 1.6);
  w.Click(IDC_PLAY_SELECTION);
  EXPECT_TRUE(w.dlg->IsPlaying());
  ASSERT_TRUE(w.PumpUntil([&] { return !w.dlg->IsPlaying(); }, 10000));
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), "00:00:00.000");
  EXPECT_EQ(w.Text(IDC_LENGTH), "/ " + FormatTimeMs(w.dlg->LoadedEndMs()));

  // The marked range survives Stop and Play: only loading another file resets it.
  w.Click(IDC_STOP);
  w.Click(IDC_PLAY);
  EXPECT_TRUE(w.dlg->IsPlaying());
  EXPECT_EQ(w.dlg->StartEditor().GetTimeText(), "00:00:01.000");
  EXPECT_EQ(w.dlg->EndEditor().GetTimeText(), "00:00:01.600");
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), "00:00:00.600");
}

TEST(SoundWindow, SliderSeeksThePlayer) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  w.dlg->Slider().SetPos(500);
  w.dlg->PostMessage(UM_SLIDER_MOVING, IDC_POSITION, 500);
  // Half of the 6 s file: the player goes on from about 3 s.
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() >= 2900; }, 5000));
  EXPECT_LT(w.dlg->PlayPositionMs(), 5000);
  EXPECT_GE(w.dlg->Slider().GetPos(), 480);
}

// The waveform under the slider: the file's shape, the range shaded in the accent colour; a click
// moves the position to the point clicked; dragging an edge of the range moves that point and its
// editor.
TEST(SoundWindow, WaveformClickSeeksAndItsEdgesSetThePoints) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  CWaveformCtrl& wave = w.dlg->Waveform();
  QWidget* widget = wave.GetSafeHwnd();
  EXPECT_TRUE(w.Visible(IDC_WAVEFORM));
  ASSERT_TRUE(w.PumpUntil([&] { return wave.HasSound() && !wave.Computing(); }));
  const int width = wave.Model().Width();
  const int y = wave.Model().WaveHeight() / 4;
  ASSERT_GT(width, 400);

  // A click in the middle of the 6 s file: the player goes on from about 3 s.
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(width / 2, y));
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() >= 2900; }, 5000));
  EXPECT_LT(w.dlg->PlayPositionMs(), 4500);
  EXPECT_NEAR(w.dlg->Slider().GetPos(), 500, 30);
  w.Click(IDC_PLAY);  // pause: the position stays put
  ASSERT_FALSE(w.dlg->IsPlaying());

  // The range covers the file since it was loaded; its start edge, dragged from the left end to a
  // quarter, moves the start point; the end edge, from the right end to three quarters, the end.
  auto drag = [&](int from, int to) {
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(from, y));
    QTest::mouseMove(widget, QPoint((from + to) / 2, y));
    QTest::mouseMove(widget, QPoint(to, y));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(to, y));
  };
  drag(1, width / 4);
  const int64_t start = wave.Model().MsAt(width / 4);
  EXPECT_NEAR(start, 1500, 50);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->StartEditor().GetTimeText() == FormatTimeMs(start); }, 5000));
  EXPECT_EQ(w.Text(IDC_START_TEXT), FormatTimeMs(start));
  drag(width - 2, width * 3 / 4);
  const int64_t end = wave.Model().MsAt(width * 3 / 4);
  EXPECT_NEAR(end, 4500, 50);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->EndEditor().GetTimeText() == FormatTimeMs(end); }, 5000));
  EXPECT_EQ(w.dlg->StartEditor().GetTimeText(), FormatTimeMs(start));
  EXPECT_EQ(w.Text(IDC_END_TEXT), FormatTimeMs(end));
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), FormatTimeMs(end - start));
  EXPECT_NEAR(w.dlg->Slider().GetSelStart(), 250, 10);
  EXPECT_NEAR(w.dlg->Slider().GetSelEnd(), 750, 10);

  // What the user sees: the tone in the wave's grey left of the range, in the accent inside it.
  const QImage shot = widget->grab().toImage();
  auto columnHas = [&](int x, QColor colour) {
    for (int row = 0; row < shot.height(); ++row) {
      if (shot.pixelColor(x, row) == colour) return true;
    }
    return false;
  };
  const QColor grey(150, 157, 168), accent(255, 156, 0);
  EXPECT_TRUE(columnHas(width / 8, grey));
  EXPECT_FALSE(columnHas(width / 8, accent));
  EXPECT_TRUE(columnHas(width * 5 / 8, accent));  // (the played position's line is at a half)
  EXPECT_FALSE(columnHas(width * 5 / 8, grey));

  // Paused, a click moves the position there and stays paused, as a seek by the slider does.
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(width * 3 / 8, y));
  ASSERT_TRUE(w.PumpUntil([&] { return std::abs(w.dlg->Playback().PositionMs() - 2250) < 100; }, 5000));
  EXPECT_FALSE(w.dlg->IsPlaying());
}

// The job as the progress dialog shows it, and a stop from the dialog.
TEST(SoundWindow, ProgressFollowsTheJobAndItsStopCancels) {
  const std::string longWav = MakeMedia("long.wav", Tone(240.0, 440, 44100, 2));
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({longWav, Wav()});
  std::string fileLine, totalLine;
  QTimer::singleShot(600, [&] {
    CAVConvertDlg& progress = w.dlg->ProgressDialog();
    fileLine = progress.GetFileText();
    totalLine = progress.GetTotalText();
    // Stop, and answer the question with Yes (the default answer of the test's boxes).
    progress.SendMessage(WM_COMMAND, MAKEWPARAM(quandle::common::IDC_PG_STOP, BN_CLICKED), 0);
  });
  w.Click(IDC_MERGE);
  EXPECT_EQ(fileLine.rfind("long.wav   ", 0), 0u) << fileLine;  // the name, not the path
  EXPECT_NE(fileLine.find("% " + Lang("TISHI", "wjwc")), std::string::npos) << fileLine;
  EXPECT_EQ(totalLine, "0 " + Lang("TISHI", "wjwczg") + " 2 " + Lang("TISHI", "wj1"));
  ASSERT_EQ(w.boxes.shown.size(), 1u);  // the stop question only
  EXPECT_EQ(w.boxes.shown[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  EXPECT_FALSE(w.dlg->JobRunning());
  EXPECT_GT(ProbeDuration(w.outDir.file("long.mp3")), 0.0);
  EXPECT_EQ(w.dlg->JoinList().GetItemText(0, kStatusColumn), Lang("JIEMIAN", "zb"));
}

// ---- Faults a user met, each a row here: the window's wiring of the skeleton and its models ----

// A refused file while another plays: the loaded file stays loaded and working.
TEST(SoundWindow, RefusedFileLeavesTheLoadedOneWorking) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  const std::string notes = w.outDir.file("notes.mp3");
  WriteFile(notes, "not a song");
  w.files.Choose({notes});
  w.Click(IDC_OPEN);
  ASSERT_TRUE(w.Settle());
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0], UnopenableFileMessage(Lang("TISHI", "wj"), Lang("TISHI", "wx"), notes));
  EXPECT_EQ(w.dlg->CurrentFile(), Mp3());
  EXPECT_TRUE(w.dlg->IsPlaying());
  const double before = w.dlg->Playback().PositionMs();
  EXPECT_TRUE(w.PumpUntil([&] { return w.dlg->Playback().PositionMs() > before + 200; }, 5000));
  w.Click(IDC_PLAY);
  EXPECT_EQ(w.dlg->Playback().state(), PlayState::Paused);
  w.Click(IDC_STOP);
  EXPECT_EQ(w.dlg->Playback().state(), PlayState::Stopped);
  EXPECT_FALSE(w.dlg->PlayerActive());
  EXPECT_EQ(w.dlg->ToolTipText(IDC_PLAY), Lang("HINT", "bf") + " (" + Lang("HINT", "kgj") + ")");
}

// Several files at once: every good one is looked at (the last is loaded), the refused ones are
// named together in one message.
TEST(SoundWindow, SeveralFilesNameEveryRefusedOneInOneMessage) {
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  const std::string notes = w.outDir.file("notes.mp3");
  WriteFile(notes, "not a song");
  w.AddToJoinList({Mp3(), notes, Wav(), w.outDir.file("missing.mp3"), Ogg()});
  EXPECT_EQ(w.dlg->JoinList().GetItemCount(), 3);
  ASSERT_EQ(w.Messages().size(), 1u);
  // A file that is not there is said to be missing, not unsupported.
  EXPECT_EQ(w.Messages()[0], UnopenableFileMessage(Lang("TISHI", "wj"), Lang("TISHI", "wx"), notes) + "\n" +
                                 FormatText(Lang("TISHI", "wjbcz"), {"missing.mp3"}));
}

// Pause, then move the slider (mouse or keys): the run seeks and stays paused; the time follows.
TEST(SoundWindow, SeekingWhilePausedStaysPausedAndKeysSeekToo) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  w.Click(IDC_PLAY);
  ASSERT_EQ(w.dlg->Playback().state(), PlayState::Paused);
  w.dlg->SendMessage(UM_SLIDER_MOVING, IDC_POSITION, 500);
  EXPECT_EQ(w.dlg->Playback().state(), PlayState::Paused);
  EXPECT_FALSE(w.dlg->IsPlaying());
  const int64_t half = w.dlg->LoadedLengthMs() / 2;
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), FormatTimeMs(half));
  // The player stays where it was put: no sound plays on.
  w.Pump(600);
  EXPECT_NEAR(w.dlg->PlayPositionMs(), static_cast<double>(half), 150);
  // A key on the slider moves the position as a drag does.
  w.dlg->Slider().SetFocus();
  w.dlg->Slider().SendMessage(WM_KEYDOWN, VK_HOME, 0);
  w.Pump(50);
  EXPECT_EQ(w.dlg->Playback().PositionMs(), 0);
  EXPECT_EQ(w.Text(IDC_PLAY_TIME), "00:00:00.000");
  EXPECT_EQ(w.dlg->Slider().GetPos(), 0);
  // Typed keys step 0.1 s, with Shift 1 s; sound has no key frames to go to, and its tool-tip
  // names no Ctrl.
  QWidget* slider = w.dlg->Slider().GetSafeHwnd();
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(w.dlg->Playback().PositionMs(), 100);
  QTest::keyClick(slider, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(w.dlg->Playback().PositionMs(), 1100);
  QTest::keyClick(slider, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(w.dlg->Playback().PositionMs(), 1100);
  EXPECT_EQ(w.dlg->ToolTipText(IDC_POSITION), Lang("HINT", "djsbzj") + " (\u2190 \u2192, Shift+\u2190 \u2192, Home, End)");
  w.Click(IDC_PLAY);
  EXPECT_EQ(w.dlg->Playback().state(), PlayState::Playing);
}

// The play controls' round faces are one size and stand on one line (their centres as high).
TEST(SoundWindow, PlayControlsShareTheirSizeAndLine) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  w.Click(IDC_PLAY);  // paused: the faces hold still
  w.Pump(50);
  struct Face {
    int top, bottom;  // rows in the window
  };
  auto face = [&](int id) {
    QWidget* button = w.dlg->GetDlgItem(id)->GetSafeHwnd();
    const QImage picture = button->grab().toImage();
    const QRgb ground = picture.pixel(0, 0);
    Face f{-1, -1};
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixel(x, y) == ground) continue;
        if (f.top < 0) f.top = y;
        f.bottom = y;
        break;
      }
    }
    const int offset = button->mapTo(w.dlg->GetSafeHwnd(), QPoint(0, 0)).y();
    return Face{f.top + offset, f.bottom + offset};
  };
  const Face play = face(IDC_PLAY);
  ASSERT_GT(play.bottom - play.top, 20);
  for (int id : {IDC_OPEN, IDC_STOP, IDC_PLAY_SELECTION}) {
    const Face other = face(id);
    EXPECT_NEAR(other.bottom - other.top, play.bottom - play.top, 1) << id;
    EXPECT_NEAR(other.top + other.bottom, play.top + play.bottom, 2) << id;
  }
}

// Play Selection then Stop at once: the stopped face, nothing playing, and it stays so.
TEST(SoundWindow, StopWinsOverAPendingPlaySelection) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  w.Click(IDC_STOP);
  w.TypeTime(IDC_START_TIME, 1.0);
  w.TypeTime(IDC_END_TIME, 3.0);
  w.Click(IDC_PLAY_SELECTION);
  w.Click(IDC_STOP);
  EXPECT_FALSE(w.dlg->IsPlaying());
  EXPECT_FALSE(w.dlg->PlayerActive());
  w.Pump(700);
  EXPECT_FALSE(w.dlg->IsPlaying());
  EXPECT_FALSE(w.dlg->PlayerActive());
  EXPECT_EQ(w.dlg->ToolTipText(IDC_PLAY), Lang("HINT", "bf") + " (" + Lang("HINT", "kgj") + ")");
}

// A stopped join says what was kept: the file's name and length.
TEST(SoundWindow, StoppedJoinSaysWhatWasKept) {
  const std::string longWav = MakeMedia("long.wav", Tone(240.0, 440, 44100, 2));
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({longWav, longWav});
  QTimer::singleShot(500, [&] {
    w.dlg->ProgressDialog().SendMessage(WM_COMMAND, MAKEWPARAM(quandle::common::IDC_PG_STOP, BN_CLICKED), 0);
  });
  w.Click(IDC_MERGE);
  ASSERT_TRUE(w.PumpUntil([&] { return w.boxes.shown.size() >= 2; }));
  const std::string out = w.outDir.file("long.mp3");
  ASSERT_TRUE(fs::exists(out));
  // The stop question, then what was kept: "<stopped>\n<kept> long.mp3 (hh:mm:ss.mmm)".
  const std::string& said = w.boxes.shown[1].text;
  const std::string head = Lang("TISHI", "hbtz") + "\n" + Lang("TISHI", "ybl") + " long.mp3 (";
  ASSERT_EQ(said.rfind(head, 0), 0u) << said;
  const int64_t keptMs = ParseTimeText(said.substr(head.size(), 12));
  EXPECT_GT(keptMs, 0);
  EXPECT_NEAR(static_cast<double>(keptMs) / 1000.0, ProbeDuration(out), 0.1);
}

// A join that fails on a later file keeps what it joined, and the message says so.
TEST(SoundWindow, FailedJoinSaysWhatWasKept) {
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  const std::string gone = (w.outDir.path().parent_path() / "gone.wav").string();
  fs::copy_file(Wav(), gone, fs::copy_options::overwrite_existing);
  w.AddToJoinList({Mp3(), gone});
  fs::remove(gone);
  w.Click(IDC_MERGE);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }));
  const std::string& said = w.boxes.shown.back().text;
  EXPECT_EQ(said.rfind(Lang("TISHI", "hbsb"), 0), 0u) << said;
  EXPECT_NE(said.find(Lang("TISHI", "ybl") + " tone6.mp3 (00:00:0"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(w.outDir.file("tone6.mp3")));
}

// A failure a re-encoding cannot mend (the input went away) offers nothing and opens no page;
// the help page opens at most once per run however often a copy fails.
TEST(SoundWindow, ReencodingOfferedOnlyWhereItMendsAndTheHelpPageOnce) {
  SoundWindow w;
  const std::string gone = (w.outDir.path().parent_path() / "gone.mp3").string();
  fs::copy_file(Mp3(), gone, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(w.LoadAndPlay(gone));
  fs::remove(gone);
  auto answer = AnswerDialogs<CCutSettings>(IDC_CS_BEGIN_CUT);
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }));
  w.Pump(100);
  EXPECT_EQ(answer->answered, 0);
  EXPECT_TRUE(w.shell.opened.empty());
  // Two copies that a re-encoding mends: the page opens once.
  ASSERT_TRUE(w.LoadAndPlay(PcmM4a()));
  for (int round = 0; round < 2; ++round) {
    w.boxes.shown.clear();
    w.Click(IDC_CONVERT);
    ASSERT_TRUE(w.PumpUntil([&] { return w.boxes.shown.size() >= 2; }));
  }
  EXPECT_EQ(answer->answered, 2);
  EXPECT_EQ(w.shell.opened.size(), 1u + 2u);  // the help page once, and the output folder twice
}

// Enter in the output box, a time editor or the list, and Esc anywhere, leave the window open;
// Enter in the output box takes the folder typed (a relative one from the home folder).
TEST(SoundWindow, EnterAndEscNeverCloseTheWindow) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  auto key = [&](CWnd* target, UINT vk) {
    target->SetFocus();
    MSG msg{};
    msg.hwnd = target->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    if (!w.dlg->PreTranslateMessage(&msg)) target->SendMessage(WM_KEYDOWN, vk, 0);
    w.Pump(30);
  };
  CWnd* box = w.dlg->GetDlgItem(IDC_OUTPUT_FOLDER);
  w.dlg->SetDlgItemText(IDC_OUTPUT_FOLDER, "cuts");
  key(box, VK_RETURN);
  const char* home = std::getenv("HOME");
  EXPECT_EQ(w.Text(IDC_OUTPUT_FOLDER), (fs::path(home != nullptr ? home : "/") / "cuts").string());
  key(box, VK_ESCAPE);
  key(&w.dlg->StartEditor(), VK_RETURN);
  key(&w.dlg->JoinList(), VK_RETURN);
  key(w.dlg->GetDlgItem(IDC_CUT_MODE), VK_RETURN);
  key(w.dlg->GetDlgItem(IDC_CUT_MODE), VK_SPACE);
  key(w.dlg.get(), VK_ESCAPE);
  EXPECT_TRUE(w.dlg->IsWindowVisible());
  EXPECT_TRUE(w.dlg->IsPlaying());
}

// Pressing a free spot and dragging moves the window by exactly the pointer's movement.
TEST(SoundWindow, DraggingAFreeSpotMovesTheWindowByThePointersMove) {
  SoundWindow w;
  CRect before;
  w.dlg->GetWindowRect(&before);
  CWnd* strip = w.dlg->GetDlgItem(IDC_FILE_NAME);
  CRect stripRect;
  strip->GetWindowRect(&stripRect);
  w.dlg->ScreenToClient(&stripRect);
  const CPoint press(stripRect.left + 10, stripRect.top + 5);
  w.dlg->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  // The pointer moves 30 px right and 20 px down (relative to the window where it then is).
  w.dlg->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + 30, press.y + 20));
  w.Pump(30);
  CRect after;
  w.dlg->GetWindowRect(&after);
  w.dlg->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(after.Width(), before.Width());
}

// The progress dialog shows the file line and the bars from its first tick, and goes as soon as
// the job has ended.
TEST(SoundWindow, ProgressDialogGoesWhenTheJobEnds) {
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({Wav(), Ogg()});
  const auto start = std::chrono::steady_clock::now();
  w.Click(IDC_MERGE);  // returns once the progress dialog has closed
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(w.dlg->ProgressDialog().IsRunning());
  EXPECT_LT(seconds, 1.5);  // a join of five seconds of sound: no wait for a polling period
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }));
  EXPECT_EQ(w.Messages().back(), Lang("TISHI", "hbcg"));

  // A long join: the first tick shows the first file's line and the total line.
  const std::string longWav = MakeMedia("long.wav", Tone(240.0, 440, 44100, 2));
  w.Click(IDC_REMOVE_ALL);
  w.AddToJoinList({longWav, longWav});
  std::string fileLine, totalLine;
  QTimer::singleShot(CMainWindowBase::kProgressTimerMs + 60, [&] {
    CAVConvertDlg& progress = w.dlg->ProgressDialog();
    fileLine = progress.GetFileText();
    totalLine = progress.GetTotalText();
    progress.SendMessage(WM_COMMAND, MAKEWPARAM(quandle::common::IDC_PG_STOP, BN_CLICKED), 0);
  });
  w.Click(IDC_MERGE);
  EXPECT_EQ(fileLine.rfind("long.wav   ", 0), 0u) << fileLine;  // the name, not the path
  EXPECT_EQ(totalLine, "0 " + Lang("TISHI", "wjwczg") + " 2 " + Lang("TISHI", "wj1"));
}

TEST(SoundWindow, FileThatPlaysToItsEndCanPlayAgain) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3(2.0)));
  ASSERT_TRUE(w.PumpUntil([&] { return !w.dlg->IsPlaying(); }, 10000));
  EXPECT_FALSE(w.dlg->PlayerActive());
  w.Click(IDC_PLAY);
  EXPECT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 200; }, 5000));
}

// Messages of the checks before a job, and of files that cannot be opened.
struct MessageCase {
  const char* name;
  std::function<void(SoundWindow&)> act;
  std::function<std::string(SoundWindow&)> expected;
};

class WindowMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WindowMessages, ShowsTheMessageAndStartsNothing) {
  SoundWindow w;
  GetParam().act(w);
  ASSERT_TRUE(w.Settle());
  w.Pump(50);
  ASSERT_FALSE(w.boxes.shown.empty());
  EXPECT_EQ(w.boxes.shown.back().text, GetParam().expected(w));
  EXPECT_FALSE(w.dlg->JobRunning());
  EXPECT_TRUE(fs::is_empty(w.outDir.path()));
}

void SetOutputBox(SoundWindow& w, const std::string& text) { w.dlg->SetDlgItemText(IDC_OUTPUT_FOLDER, text); }

INSTANTIATE_TEST_SUITE_P(
    SoundWindow, WindowMessages,
    ::testing::Values(
        MessageCase{"convert_without_file", [](SoundWindow& w) { w.Click(IDC_CONVERT); },
                    [](SoundWindow&) { return Lang("TISHI", "qxtjsp"); }},
        MessageCase{"merge_empty_list",
                    [](SoundWindow& w) {
                      w.Click(IDC_JOIN_MODE);
                      w.Click(IDC_MERGE);
                    },
                    [](SoundWindow&) { return Lang("TISHI", "qxtjsp"); }},
        MessageCase{"merge_one_ticked",
                    [](SoundWindow& w) {
                      w.Click(IDC_JOIN_MODE);
                      w.AddToJoinList({Wav(), Ogg()});
                      w.dlg->JoinList().SetCheck(1, FALSE);
                      w.Click(IDC_MERGE);
                    },
                    [](SoundWindow&) { return Lang("TISHI", "zslgwj"); }},
        // (More ticked files than a join takes: SoundWindowDrop.TenThousandFilesAreListed...)
        MessageCase{"start_equals_end",
                    [](SoundWindow& w) {
                      ASSERT_TRUE(w.LoadAndPlay(Mp3()));
                      w.TypeTime(IDC_START_TIME, 2.0);
                      w.TypeTime(IDC_END_TIME, 2.0);
                      w.Click(IDC_CONVERT);
                    },
                    [](SoundWindow&) { return Lang("TISHI", "sjbd"); }},
        MessageCase{"missing_folder",
                    [](SoundWindow& w) {
                      ASSERT_TRUE(w.LoadAndPlay(Mp3()));
                      SetOutputBox(w, w.outDir.file("no/such/folder"));
                      w.Click(IDC_CONVERT);
                    },
                    [](SoundWindow&) { return Lang("TISHI", "mlbcz"); }},
        MessageCase{"unwritable_folder",
                    [](SoundWindow& w) {
                      w.Click(IDC_JOIN_MODE);
                      w.AddToJoinList({Wav(), Ogg()});
                      SetOutputBox(w, "/proc");
                      w.Click(IDC_MERGE);
                    },
                    [](SoundWindow&) { return Lang("TISHI", "mlbkx"); }},
        MessageCase{"unopenable_file",
                    [](SoundWindow& w) {
                      const std::string text = w.programDir.file("notes.mp3");
                      WriteFile(text, "not audio");
                      w.files.Choose({text});
                      w.Click(IDC_OPEN);
                    },
                    [](SoundWindow&) { return Lang("TISHI", "wj") + "notes.mp3 " + Lang("TISHI", "wx"); }},
        MessageCase{"browse_unwritable",
                    [](SoundWindow& w) {
                      w.folders.answers.push_back(std::string("/proc"));
                      w.Click(IDC_BROWSE);
                      EXPECT_EQ(w.Text(IDC_OUTPUT_FOLDER), w.outDir.path().string());
                    },
                    [](SoundWindow&) { return Lang("TISHI", "mlwqx"); }},
        MessageCase{"browse_missing_asks_again",
                    [](SoundWindow& w) {
                      w.folders.answers.push_back(w.outDir.file("gone"));
                      w.Click(IDC_BROWSE);
                      EXPECT_EQ(w.folders.shown.size(), 2u);
                    },
                    [](SoundWindow&) { return Lang("TISHI", "mlwx"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundWindow, BrowseTakesAndStoresAWritableFolder) {
  SoundWindow w;
  const std::string chosen = w.outDir.file("chosen");
  fs::create_directories(chosen);
  w.folders.answers.push_back(chosen);
  w.Click(IDC_BROWSE);
  EXPECT_TRUE(w.boxes.shown.empty());
  EXPECT_EQ(w.Text(IDC_OUTPUT_FOLDER), chosen);
  EXPECT_EQ(w.Setting("PATH", "name"), chosen);
  EXPECT_EQ(fs::directory_iterator(chosen), fs::directory_iterator());  // the write probe is gone
}

TEST(SoundWindow, JoinListCommands) {
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({Wav(), Ogg(), Mp3()});
  CCheckListCtrl& list = w.dlg->JoinList();
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(2, 0), "3");
  EXPECT_EQ(list.GetItemText(1, 3), FormatTimeMs(2000));
  EXPECT_EQ(list.GetItemText(0, kStatusColumn), Lang("JIEMIAN", "zb"));
  EXPECT_TRUE(list.GetCheck(2));

  // Down on row 0 moves it with its tick; Up on the first row does nothing.
  list.SetCheck(0, FALSE);
  {
    // An unticked box is outlined light on the dark row; a ticked one is drawn by the style.
    auto* view = qobject_cast<QTreeWidget*>(list.GetSafeHwnd());
    ASSERT_NE(view, nullptr);
    const QImage rows = view->viewport()->grab().toImage();
    const auto outlinePixels = [&](int row) {
      const QRect cell = view->visualItemRect(view->topLevelItem(row));
      int count = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x < cell.left() + 30; ++x) count += rows.pixelColor(x, y) == QColor(170, 178, 190);
      }
      return count;
    };
    EXPECT_GE(outlinePixels(0), 16);
    EXPECT_EQ(outlinePixels(1), 0);
  }
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  w.Click(IDC_DOWN);
  EXPECT_EQ(list.GetItemText(1, 1), Wav());
  EXPECT_FALSE(list.GetCheck(1));
  EXPECT_EQ(list.GetItemText(1, 0), "2");
  list.SetItemState(1, 0, LVIS_SELECTED);
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  ExpectSelectedRowReadable(list, 0, *w.dlg->GetDlgItem(IDC_MERGE));
  w.Click(IDC_UP);
  EXPECT_EQ(list.GetItemText(0, 1), Ogg());

  // The Delete key removes the selected row whatever has the focus, and renumbers.
  MSG key;
  key.message = WM_KEYDOWN;
  key.wParam = VK_DELETE;
  EXPECT_TRUE(w.dlg->PreTranslateMessage(&key));
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 1), Wav());
  EXPECT_EQ(list.GetItemText(1, 0), "2");

  w.Click(IDC_REMOVE_ALL);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(SoundWindow, JoinWithAFailureInTheMiddleMarksTheRows) {
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  const std::string broken = w.outDir.file("../broken.wav");
  fs::copy_file(Wav(), broken);
  w.AddToJoinList({Mp3(), broken, Ogg()});
  ASSERT_EQ(w.dlg->JoinList().GetItemCount(), 3);
  WriteFile(broken, "");  // spoiled after it was listed
  w.Click(IDC_MERGE);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }));
  EXPECT_TRUE(Contains(w.Messages(), Lang("TISHI", "hbsb")));
  CCheckListCtrl& list = w.dlg->JoinList();
  EXPECT_EQ(list.GetItemText(0, kStatusColumn), Lang("TISHI", "wc"));
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetItemText(1, kStatusColumn), Lang("TISHI", "sb"));
  EXPECT_EQ(list.GetItemText(2, kStatusColumn), Lang("JIEMIAN", "zb"));
  EXPECT_TRUE(list.GetCheck(2));
  fs::remove(broken);
}

TEST(SoundWindow, CommandLineFilesStartInJoinModeAndMerge) {
  SoundWindow w({Mp3(), Wav(), Ogg()});
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->JoinList().GetItemCount() == 3; }));
  EXPECT_EQ(w.dlg->GetMode(), CSoundTrimmerDlg::kJoinMode);
  w.Click(IDC_MERGE);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }, 60000));
  EXPECT_EQ(w.Messages(), std::vector<std::string>{Lang("TISHI", "hbcg")});
  const std::string out = w.outDir.file("tone6.mp3");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_NEAR(ProbeDuration(out), 6.0 + 3.0 + 2.0, 0.3);
  // The default join settings of setting.ini: 128 kbps, 44100 Hz, stereo.
  EXPECT_EQ(ProbeValue(out, "stream=sample_rate,channels", "a"), "44100\n2");
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(w.dlg->JoinList().GetCheck(row));
}

TEST(SoundWindow, OneCommandLineFileIsLoadedAndPlayed) {
  SoundWindow w({Mp3()});
  EXPECT_TRUE(w.PumpUntil([&] { return w.dlg->IsPlaying() && w.dlg->PlayPositionMs() > 0; }));
  EXPECT_EQ(w.dlg->GetMode(), CSoundTrimmerDlg::kCutMode);
  EXPECT_EQ(w.Text(IDC_FILE_NAME), Mp3());
}

// A file deep in long folders: the cut-mode label and the join list shorten the path in its
// middle so that the file name stays in sight, and tell the whole path as a tool-tip.
TEST(SoundWindow, LongPathsKeepTheFileNameInSight) {
  SoundWindow w;
  fs::path deep = w.outDir.path();
  for (const char* folder : {"recordings of the spring concert season in the old town hall",
                             "second half with the choir and the brass ensemble on stage",
                             "raw takes straight from the recorder before any editing"}) {
    deep /= folder;
  }
  fs::create_directories(deep);
  const std::string path = (deep / "finale - encore.wav").string();
  fs::copy_file(Wav(), path);

  ASSERT_TRUE(w.LoadAndPlay(path));
  const std::string shown = w.Text(IDC_FILE_NAME);
  const QWidget* label = w.dlg->GetDlgItem(IDC_FILE_NAME)->GetSafeHwnd();
  EXPECT_LT(shown.size(), path.size());
  EXPECT_TRUE(shown.ends_with("/finale - encore.wav")) << shown;
  EXPECT_TRUE(shown.starts_with(w.outDir.path().string().substr(0, 4))) << shown;
  EXPECT_LE(label->fontMetrics().horizontalAdvance(QString::fromStdString(shown)), label->contentsRect().width());
  EXPECT_EQ(w.dlg->ToolTipText(IDC_FILE_NAME), path);

  w.Click(IDC_STOP);
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({path});
  CCheckListCtrl& list = w.dlg->JoinList();
  ASSERT_EQ(list.GetItemCount(), 1);
  auto* view = qobject_cast<QTreeWidget*>(list.GetSafeHwnd());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);
  EXPECT_EQ(view->topLevelItem(0)->toolTip(1).toStdString(), path);
}

// The Open dialog starts in the Music folder, then in the folder the last files came from (kept
// in setting.ini); its filters name each kind once and take .webm sound.
TEST(SoundWindow, OpenDialogStartsWhereTheLastFilesCameFrom) {
  SoundWindow w;
  w.Click(IDC_OPEN);  // cancelled
  ASSERT_EQ(w.files.shown.size(), 1u);
  EXPECT_EQ(w.files.shown[0].initialFolder, UserMusicFolder());
  bool webm = false;
  for (const FileFilter& f : w.files.shown[0].filters) {
    EXPECT_EQ(f.label.find('('), std::string::npos) << f.label;  // the dialog adds the patterns once
    for (const std::string& pattern : f.patterns) webm = webm || pattern == "*.webm";
  }
  EXPECT_TRUE(webm);

  const fs::path folder = w.outDir.path() / "from here";
  fs::create_directories(folder);
  const std::string path = (folder / "b.wav").string();
  fs::copy_file(Wav(), path);
  ASSERT_TRUE(w.LoadAndPlay(path));
  EXPECT_EQ(w.Setting("PATH", "input"), folder.string());
  w.Click(IDC_OPEN);
  ASSERT_EQ(w.files.shown.size(), 3u);
  EXPECT_EQ(w.files.shown[2].initialFolder, folder.string());

  // A folder that has gone since: the Music folder again.
  w.Click(IDC_STOP);
  fs::remove_all(folder);
  w.Click(IDC_OPEN);
  EXPECT_EQ(w.files.shown.back().initialFolder, UserMusicFolder());
}

// A file whose name is not UTF-8 (ISO 8859-1 bytes), named on the command line: loaded and played
// like any other (it was "not a supported file" when the name went through text).
TEST(SoundWindow, ANameThatIsNotUtf8OpensAndPlays) {
  TempDir dir;
  const std::string name = dir.file("li\xe9\x64.mp3");
  fs::copy_file(Mp3(), name);
  SoundWindow w(FilesFromArguments({"quandle-sound-trimmer", name}));
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->IsPlaying() && w.dlg->PlayPositionMs() > 0; }));
  EXPECT_EQ(w.dlg->CurrentFile(), name);
  EXPECT_TRUE(w.Messages().empty());
}

TEST(SoundWindow, LanguageSwitchRelabelsAtOnce) {
  SoundWindow w;
  const auto german = [](const char* section, const char* key) {
    return SettingsFile(fs::path(QUANDLE_SOURCE_DIR) / "res/sound/languages/german.ini").ReadString(section, key);
  };
  CComboBox* languages = static_cast<CComboBox*>(w.dlg->GetDlgItem(IDC_LANGUAGE));
  languages->SetCurSel(2);
  w.dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE), 0);
  EXPECT_EQ(w.Setting("LANGUAGE", "file"), "german.ini");
  EXPECT_EQ(w.Text(IDC_START_LABEL), german("JIEMIAN", "ksjq"));
  EXPECT_EQ(w.Text(IDC_OUTPUT_LABEL), german("JIEMIAN", "output"));
  EXPECT_EQ(w.dlg->ToolTipText(IDC_MERGE), german("HINT", "hbcygwj"));
  HDITEM item;
  item.mask = HDI_TEXT;
  ASSERT_TRUE(w.dlg->JoinList().GetHeaderCtrl()->GetItem(1, &item));
  EXPECT_EQ(item.pszText, german("JIEMIAN", "ywj"));
  w.Click(IDC_CONVERT);
  EXPECT_EQ(w.Messages(), std::vector<std::string>{german("TISHI", "qxtjsp")});
}

// In every language every header but the path's shows whole, the status column its three words
// too, and the columns still fit the list.
TEST(SoundWindow, JoinColumnsFitTheirWordsInEveryLanguage) {
  SoundWindow w;
  ExpectJoinColumnsFitEveryLanguage(*w.dlg, IDC_LANGUAGE, w.dlg->JoinList(), Program::Sound, kStatusColumn, 5);
}

// In Arabic the window is laid out right to left: every control mirrored across it; back in
// English every control is where it was.
TEST(SoundWindow, MirroredForRightToLeft) {
  SoundWindow w;
  ExpectMirroredInArabic(*w.dlg, IDC_LANGUAGE, Program::Sound);
}

// In Arabic the slider and the waveform run from the right as the window does: the marked range
// (typed) lies where its times are counted from the right, a click near the right end goes near
// the start, the arrow keys move the position the way they point, and the length reads after the
// position from the right ("position / length").
TEST(SoundWindow, InArabicTheSliderAndTheWaveformRunFromTheRight) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  w.Click(IDC_PLAY);  // paused
  PickLanguage(*w.dlg, IDC_LANGUAGE, Program::Sound, "arabic.ini");
  CWaveformCtrl& wave = w.dlg->Waveform();
  ASSERT_TRUE(w.PumpUntil([&] { return wave.HasSound() && !wave.Computing(); }));
  const int64_t length = w.dlg->LoadedLengthMs();  // 6 s
  w.TypeTime(IDC_START_TIME, 1.0);
  w.TypeTime(IDC_END_TIME, 3.0);
  EXPECT_EQ(wave.Model().SelectionStartMs(), 1000);
  EXPECT_EQ(wave.Model().SelectionEndMs(), 3000);
  w.Pump(50);

  const QImage shot = wave.GetSafeHwnd()->grab().toImage();
  const int width = shot.width();
  auto columnHas = [&](double seconds, QColor colour) {
    const int x = static_cast<int>(width - 1 - seconds * 1000 * width / static_cast<double>(length));
    for (int row = 0; row < shot.height(); ++row) {
      if (shot.pixelColor(x, row) == colour) return true;
    }
    return false;
  };
  const QColor grey(150, 157, 168), accent(255, 156, 0);
  for (double seconds : {0.5, 4.5}) {
    EXPECT_TRUE(columnHas(seconds, grey)) << seconds << " s";
    EXPECT_FALSE(columnHas(seconds, accent)) << seconds << " s";
  }
  EXPECT_TRUE(columnHas(2.0, accent));
  EXPECT_FALSE(columnHas(2.0, grey));

  // A click on the slider a tenth of its width from the right end: about a tenth into the file.
  QWidget* slider = w.dlg->Slider().GetSafeHwnd();
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - slider->width() / 10, slider->height() / 2));
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->Slider().GetPos() < 200; }, 5000));
  EXPECT_GT(w.dlg->Slider().GetPos(), 50);
  const int64_t at = w.dlg->Playback().PositionMs();
  QTest::keyClick(slider, Qt::Key_Left);
  EXPECT_EQ(w.dlg->Playback().PositionMs(), at + 100);
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(w.dlg->Playback().PositionMs(), at);
  EXPECT_EQ(w.Text(IDC_LENGTH), "\u200F\u2066" + FormatTimeMs(length) + " /\u2069");
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), "\u200F" + FormatTimeMs(2000));
  PickLanguage(*w.dlg, IDC_LANGUAGE, Program::Sound, "english.ini");
  EXPECT_EQ(w.Text(IDC_LENGTH), "/ " + FormatTimeMs(length));
  EXPECT_EQ(w.Text(IDC_CLIP_TIME), FormatTimeMs(2000));
}

// In every language each text of the window, in cut mode and in join mode, shows whole.
TEST(SoundWindow, EveryTextFitsInEveryLanguage) {
  SoundWindow w;
  ExpectEveryTextFitsInEveryLanguage(*w.dlg, IDC_LANGUAGE, Program::Sound, {IDC_CUT_MODE, IDC_JOIN_MODE});
}

// The help link grows to its text; in every language it ends before the language label, whose
// background would otherwise paint over the link's last letters.
TEST(SoundWindow, HelpLinkStaysClearOfTheLanguageLabelInEveryLanguage) {
  SoundWindow w;
  const QWidget* link = w.dlg->GetDlgItem(IDC_HELP_LINK)->GetSafeHwnd();
  const QWidget* label = w.dlg->GetDlgItem(IDC_LANGUAGE_LABEL)->GetSafeHwnd();
  for (const std::string& file : LanguageFileNames(Program::Sound)) {
    SCOPED_TRACE(file);
    PickLanguage(*w.dlg, IDC_LANGUAGE, Program::Sound, file);
    EXPECT_FALSE(link->geometry().intersects(label->geometry()))
        << "link " << link->x() << ".." << link->x() + link->width() << ", label " << label->x() << ".."
        << label->x() + label->width();
  }
}

TEST(SoundWindow, ClosingDuringAJobStopsItAndKeepsAPlayableFile) {
  const std::string longWav = MakeMedia("long.wav", Tone(240.0, 440, 44100, 2));
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({longWav, longWav});
  // Close the window (as Alt+F4 does) while the job runs.
  // The first time the question is answered No: the job goes on. The second time Yes.
  w.boxes.answers = {IDNO, IDYES};
  bool runningAfterNo = false;
  QTimer::singleShot(300, [&] {
    w.dlg->SendMessage(WM_CLOSE);
    runningAfterNo = w.dlg->JobRunning() && w.dlg->IsWindowVisible();
  });
  QTimer::singleShot(500, [&] { w.dlg->SendMessage(WM_CLOSE); });
  w.Click(IDC_MERGE);
  EXPECT_TRUE(runningAfterNo);
  EXPECT_FALSE(w.dlg->JobRunning());
  // The two questions, and nothing else: a window that closes reports nothing more.
  ASSERT_EQ(w.boxes.shown.size(), 2u);
  for (const MessageBoxRequest& box : w.boxes.shown) {
    EXPECT_EQ(box.text, Lang("TISHI", "gbzz"));
    EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNO);
  }
  const std::string out = w.outDir.file("long.mp3");
  ASSERT_TRUE(fs::exists(out));
  const double seconds = ProbeDuration(out);
  EXPECT_GT(seconds, 0.0);
  EXPECT_LT(seconds, 480.0);
  EXPECT_EQ(w.Setting("PATH", "name"), w.outDir.path().string());
}

// SIGTERM (a session ending, `kill`) during a join ends the window as Stop and the close button
// do, without a question: the join's partial MP3 is finished and kept under its name, and no
// temporary file is left.
TEST(SoundWindow, TerminationDuringAJobKeepsAPlayablePartialFile) {
  const std::string longWav = MakeMedia("long.wav", Tone(240.0, 440, 44100, 2));
  SoundWindow w;
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({longWav, longWav});
  QTimer::singleShot(400, [] { ::raise(SIGTERM); });
  w.Click(IDC_MERGE);
  EXPECT_FALSE(w.dlg->JobRunning());
  EXPECT_TRUE(w.boxes.shown.empty());  // no question, no report
  const std::string out = w.outDir.file("long.mp3");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(FilesIn(w.outDir.path()).size(), 1u);
  const double seconds = ProbeDuration(out);
  EXPECT_GT(seconds, 0.0);
  EXPECT_LT(seconds, 480.0);
}

}  // namespace
}  // namespace quandle::test
