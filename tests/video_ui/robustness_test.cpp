// The Clip Trimmer window against what users' machines hold: a setting.ini that is empty,
// binary, unreadable or out of range, a language file with missing or overlong texts, a window
// closed while it plays, and ten thousand files dropped on the join list.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <algorithm>

#include "app/language_table.h"
#include "app/settings_file.h"
#include "platform/drop_files.h"
#include "res/clip/resource_ids.h"
#include "tests/support/media_fixtures.h"
#include "tests/video_ui/clip_window_harness.h"

namespace fs = std::filesystem;
using namespace quandle::clip;

namespace quandle::test {
namespace {

// This is one past the join limit, so Merge must refuse the list.
constexpr int kDroppedFiles = kMaxInputs + 1;  // more files than one join takes
constexpr size_t kLongestText = 999;           // characters a setting or a text keeps

// A fixed seed makes the bytes the same on every run.
std::string Binary(size_t bytes) {
  std::string out(bytes, '\0');
  uint32_t x = 4321;
  for (char& c : out) {
    // This is a linear congruential step. Only the top byte is taken because the low bits of such
    // a generator repeat quickly.
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

class ClipRobustness : public ::testing::Test {
 protected:
  // The dummy driver lets playback run without a sound device.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// The window is usable: a message with a text for Convert without a file, both modes, another
// language and back. A missing or damaged language file is reported once, whatever the switches.
void ExpectUsableWindow(ClipWindow& w, const std::string& reportedFile) {
  w.Pump(50);  // the report shows once the window is up
  // The expected report is the TISHI/yywjsh text with the file name put in its place.
  const std::string report = FormatText(LanguageTable(Program::Clip).Text("TISHI", "yywjsh"), {reportedFile});
  const auto reports = [&] {
    const std::vector<std::string> shown = w.Messages();
    return std::count(shown.begin(), shown.end(), report);
  };
  // A named file must be reported exactly once, and a case that names none must show no report at
  // all.
  const long expectedReports = reportedFile.empty() ? 0 : 1;
  EXPECT_EQ(reports(), expectedReports);
  const size_t before = w.boxes.shown.size();
  // Convert with no file loaded must answer with exactly one box carrying a text, even when
  // language keys are missing.
  w.Click(IDC_CONVERT);
  ASSERT_EQ(w.boxes.shown.size(), before + 1);
  EXPECT_FALSE(w.boxes.shown.back().text.empty());
  EXPECT_FALSE(w.Text(IDC_START_LABEL).empty());
  // size() counts bytes, so up to four bytes are allowed for each kept character.
  for (const std::string& text : w.Messages()) EXPECT_LE(text.size(), kLongestText * 4);
  w.Click(IDC_JOIN_MODE);
  EXPECT_EQ(w.dlg->GetMode(), CClipTrimmerDlg::kJoinMode);
  w.Click(IDC_CUT_MODE);
  EXPECT_EQ(w.dlg->GetMode(), CClipTrimmerDlg::kCutMode);
  CComboBox* languages = static_cast<CComboBox*>(w.dlg->GetDlgItem(IDC_LANGUAGE));
  // The test switches to another language and back. Neither switch may repeat the report.
  for (int entry : {2, 0}) {
    languages->SetCurSel(entry);
    // Setting the selection from code sends no change notice, so the notice is sent by hand.
    w.dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE), 0);
  }
  w.Pump(50);
  EXPECT_EQ(reports(), expectedReports);
}

struct FileCase {
  const char* name;
  const char* file;  // in the program folder
  // This receives the file's full path inside the program folder before the window opens.
  std::function<void(const fs::path&)> make;
  std::function<void(const fs::path&)> after;  // what must hold of the file once the window closed
  // The language file the window reports once as missing or damaged ("" none).
  std::string reportedFile = {};
};

class BadProgramFile : public ClipRobustness, public ::testing::WithParamInterface<FileCase> {};

// Closing must leave the user's file as it was. A binary settings file must not shrink, and a
// directory in its place must survive.
TEST_P(BadProgramFile, WindowWorksAndClosesWithoutLosingTheFile) {
  const FileCase& c = GetParam();
  ClipWindow w({}, "english.ini", [&](const fs::path& dir) { c.make(dir / c.file); });
  ExpectUsableWindow(w, c.reportedFile);
  w.dlg->SendMessage(WM_CLOSE);
  w.dlg->DestroyWindow();
  c.after(w.programDir.path() / c.file);
}

// Every text of a language file changed by `change`; nullopt drops the line.
void RewriteTexts(const fs::path& file, const std::function<std::optional<std::string>(const std::string&)>& change) {
  // Only the value after the first '=' is changed. Lines without '=' are copied unchanged, and
  // nullopt drops the whole line.
  std::istringstream in(ReadFile(file));
  std::string out, line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      out += line + "\n";
      continue;
    }
    if (std::optional<std::string> v = change(line.substr(eq + 1))) out += line.substr(0, eq + 1) + *v + "\n";
  }
  WriteFile(file, out);
}

void Nothing(const fs::path&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadProgramFile,
    ::testing::Values(
        FileCase{"EmptySettings", "setting.ini", [](const fs::path& f) { WriteFile(f, ""); },
                 [](const fs::path& f) { EXPECT_TRUE(fs::is_regular_file(f)); }},
        FileCase{"BinarySettings", "setting.ini", [](const fs::path& f) { WriteFile(f, Binary(4096)); },
                 [](const fs::path& f) { EXPECT_GE(fs::file_size(f), 4096u); }},
        FileCase{"OutOfRangeSettings", "setting.ini",
                 [](const fs::path& f) {
                   // Keys of even length get -7 and the rest get 4000000000, which is beyond int.
                   // For example, "format" (6 letters) gets -7 and "quality" (7 letters) gets
                   // 4000000000.
                   SettingsFile s(f.string());
                   for (const char* section : {"CUT", "JOIN"}) {
                     for (const char* key : {"format", "quality", "size", "framerate", "audioquality", "samplerate"}) {
                       s.WriteString(section, key, std::string(key).size() % 2 == 0 ? "-7" : "4000000000");
                     }
                   }
                   // The language name is resolved under languages/, as the expected report
                   // "languages/../setting.ini" shows, so the path climbs back out to the settings
                   // file.
                   s.WriteString("LANGUAGE", "file", "../setting.ini");
                 },
                 Nothing, "languages/../setting.ini"},
        FileCase{"UnreadableSettings", "setting.ini",
                 [](const fs::path& f) {
                   // A directory in the file's place cannot be read as a file.
                   fs::remove(f);
                   fs::create_directory(f);
                 },
                 [](const fs::path& f) { EXPECT_TRUE(fs::is_directory(f)); }},
        FileCase{"LanguageMissingKeys", "languages/english.ini",
                 [](const fs::path& f) {
                   // Every odd-numbered value line is dropped, so about half the keys go missing.
                   int n = 0;
                   RewriteTexts(f, [&n](const std::string& v) -> std::optional<std::string> {
                     return ++n % 2 == 0 ? std::optional<std::string>(v) : std::nullopt;
                   });
                 },
                 Nothing},
        FileCase{"LanguageOverlongTexts", "languages/english.ini",
                 [](const fs::path& f) {
                   RewriteTexts(f, [](const std::string& v) -> std::optional<std::string> {
                     std::string out;
                     while (out.size() < 20000) out += v + "%s%d ";
                     return out;
                   });
                 },
                 Nothing},
        FileCase{"LanguageBinary", "languages/english.ini", [](const fs::path& f) { WriteFile(f, Binary(8192)); },
                 Nothing, "languages/english.ini"},
        FileCase{"LanguageMissing", "languages/english.ini", [](const fs::path& f) { fs::remove(f); }, Nothing,
                 "languages/english.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
  const char* name;
  std::function<void(ClipWindow&)> close;
};

class ClosingWhilePlaying : public ClipRobustness, public ::testing::WithParamInterface<CloseCase> {};

// Each case closes in its own way, and the player must end up inactive afterwards.
TEST_P(ClosingWhilePlaying, StopsThePlayer) {
  ClipWindow w;
  ASSERT_TRUE(w.Open({MakeMedia("play.mp4", PatternWithTone(8.0, 160, 120) + Args{"-c:v", "libx264", "-c:a", "aac"})}));
  w.Click(IDC_PLAY);
  ASSERT_TRUE(w.PumpUntil([&] { return w.dlg->PlayPositionMs() > 200; }));
  GetParam().close(w);
  // Pumping lets the close be handled before the window is destroyed.
  w.Pump(50);
  w.dlg->DestroyWindow();
  EXPECT_FALSE(w.dlg->PlayerActive());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingWhilePlaying,
    ::testing::Values(CloseCase{"WindowManager", [](ClipWindow& w) { w.dlg->SendMessage(WM_CLOSE); }},
                      CloseCase{"CloseButton", [](ClipWindow& w) { w.Click(IDC_CLOSE); }},
                      CloseCase{"Destroyed", [](ClipWindow& w) { w.dlg->DestroyWindow(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipRobustness, TenThousandDroppedFilesAreListedWhileTheWindowAnswers) {
  const std::string clip = MakeMedia("tiny.mp4", PatternWithTone(0.2, 64, 48) + Args{"-c:v", "libx264", "-c:a", "aac"});
  TempDir many;
  DropFiles drop;
  for (int i = 0; i < kDroppedFiles; ++i) {
    const fs::path p = many.path() / ("take" + std::to_string(i) + ".mp4");
    // Hard links let the dropped files share one clip's data.
    fs::create_hard_link(clip, p);
    drop.paths.push_back(p.string());
  }
  ClipWindow w;
  w.Click(IDC_JOIN_MODE);
  const auto start = std::chrono::steady_clock::now();
  w.dlg->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
  // Listing continues after the drop handler returns, so loading is already in progress.
  EXPECT_TRUE(w.dlg->Loading());
  int ticks = 0;
  QTimer tick;
  // Ticks arriving during loading show that the event loop kept running.
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(100);
  // The wait is capped at 900000 ms, which is 15 minutes.
  ASSERT_TRUE(w.PumpUntil([&] { return !w.dlg->Loading(); }, 900000));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("listed %d dropped files in %.1f s\n", kDroppedFiles, seconds);
  EXPECT_GT(ticks, 0);
  ASSERT_EQ(w.dlg->JoinList().GetItemCount(), kDroppedFiles);
  // Merging the over-long list must be refused with one message, and no job may start.
  w.Click(IDC_MERGE);
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].text, "At most 9999 files can be joined at once. Please untick some files.");
  EXPECT_FALSE(w.dlg->JobRunning());
}

}  // namespace
}  // namespace quandle::test
