// The Sound Trimmer window against what users' machines hold: a setting.ini that is empty,
// binary, unreadable or out of range, a language file with missing or overlong texts, a window
// closed while it plays or lists files, and ten thousand files dropped on the join list.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <algorithm>

#include "app/language_table.h"
#include "app/settings_file.h"
#include "audio_ui/join_settings_dlg.h"
#include "platform/drop_files.h"
#include "res/sound/resource_ids.h"
#include "tests/audio_ui/sound_window_harness.h"
#include "tests/support/media_fixtures.h"

namespace fs = std::filesystem;
using namespace quandle::sound;

namespace quandle::test {
namespace {

std::string Lang(const char* section, const char* key) {
  return quandle::SettingsFile(std::filesystem::path(QUANDLE_SOURCE_DIR) / "res/sound/languages/english.ini")
      .ReadString(section, key);
}

// More files than one join takes.
constexpr int kDroppedFiles = kMaxInputs + 1;
constexpr size_t kLongestText = 999;  // characters a setting or a text keeps

std::string ShortWav() { return MakeMedia("short.wav", Tone(0.2, 440, 8000, 1)); }

std::string Binary(size_t bytes) {
  std::string out(bytes, '\0');
  uint32_t x = 12345;
  for (char& c : out) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

// How often the window said that `file` (in the languages folder) is missing or damaged.
long LanguageReports(SoundWindow& w, const std::string& file) {
  const std::string report = FormatText(LanguageTable(Program::Sound).Text("TISHI", "yywjsh"), {"languages/" + file});
  const std::vector<std::string> shown = w.Messages();
  return std::count(shown.begin(), shown.end(), report);
}

// The window is usable: a message with a text for Convert without a file, labels with texts, both
// modes, the join settings dialog confirmed with values the encoder takes.
void ExpectUsableWindow(SoundWindow& w) {
  w.Pump(50);  // a language report shows once the window is up
  const size_t before = w.boxes.shown.size();
  w.Click(IDC_CONVERT);
  ASSERT_EQ(w.boxes.shown.size(), before + 1);
  EXPECT_FALSE(w.boxes.shown.back().text.empty());
  EXPECT_FALSE(w.Text(IDC_START_LABEL).empty());
  w.Click(IDC_JOIN_MODE);
  EXPECT_EQ(w.dlg->GetMode(), CSoundTrimmerDlg::kJoinMode);
  auto answer = AnswerDialogs<CSettings>(IDOK);
  w.Click(IDC_SETTING);
  EXPECT_EQ(answer->answered, 1);
  const AudioOutputSettings& s = w.dlg->JoinSettings();
  EXPECT_GT(s.bitRate, 0);
  EXPECT_GT(s.sampleRate, 0);
  EXPECT_TRUE(s.channels == 1 || s.channels == 2) << s.channels;
  w.Click(IDC_CUT_MODE);
  EXPECT_EQ(w.dlg->GetMode(), CSoundTrimmerDlg::kCutMode);
}

struct SettingCase {
  const char* name;
  std::function<void(const fs::path& ini)> make;
  std::function<void(const fs::path& ini)> after;  // what must hold of the file once the window closed
};

class BadSettingsFile : public ::testing::TestWithParam<SettingCase> {};

TEST_P(BadSettingsFile, WindowWorksAndClosesWithoutLosingTheFile) {
  const SettingCase& c = GetParam();
  SoundWindow w({}, "english.ini", [&](const fs::path& dir) { c.make(dir / "setting.ini"); });
  ExpectUsableWindow(w);
  // An empty, damaged or unreadable setting.ini means English, which is there: nothing to report.
  EXPECT_EQ(LanguageReports(w, "english.ini"), 0);
  w.dlg->SendMessage(WM_CLOSE);
  w.dlg->DestroyWindow();
  c.after(w.programDir.path() / "setting.ini");
}

TEST(SoundSettingsFile, OutOfRangeIndexesFallBackToTheDefaults) {
  SoundWindow w({}, "english.ini", [](const fs::path& dir) {
    SettingsFile s((dir / "setting.ini").string());
    s.WriteString("JOIN", "audioquality", "99");
    s.WriteString("JOIN", "samplerate", "-3");
    s.WriteString("JOIN", "channel", "7");
    s.WriteString("LANGUAGE", "file", "../../../etc/passwd");
  });
  // The join output as the window reads it at start-up: 128 kbps, 44100 Hz, stereo.
  EXPECT_EQ(w.dlg->JoinSettings().bitRate, 128000);
  EXPECT_EQ(w.dlg->JoinSettings().sampleRate, 44100);
  EXPECT_EQ(w.dlg->JoinSettings().channels, 2);
  // The dialog shows the same defaults and stores positions that exist.
  CSettings::ForgetConfirmedChoice();
  w.Click(IDC_JOIN_MODE);
  auto answer = AnswerDialogs<CSettings>(IDOK);
  w.Click(IDC_SETTING);
  ASSERT_EQ(answer->answered, 1);
  EXPECT_EQ(w.dlg->JoinSettings().bitRate, 128000);
  EXPECT_EQ(w.dlg->JoinSettings().sampleRate, 44100);
  EXPECT_EQ(w.dlg->JoinSettings().channels, 2);
  EXPECT_EQ(w.Setting("JOIN", "audioquality"), "5");
  EXPECT_EQ(w.Setting("JOIN", "samplerate"), "3");
  EXPECT_EQ(w.Setting("JOIN", "channel"), "1");
  // No language entry is chosen for a file that is none of the program's.
  EXPECT_EQ(static_cast<CComboBox*>(w.dlg->GetDlgItem(IDC_LANGUAGE))->GetCurSel(), -1);
  CSettings::ForgetConfirmedChoice();
}

INSTANTIATE_TEST_SUITE_P(
    SoundWindow, BadSettingsFile,
    ::testing::Values(
        SettingCase{"empty", [](const fs::path& ini) { WriteFile(ini, ""); },
                    [](const fs::path& ini) { EXPECT_TRUE(fs::is_regular_file(ini)); }},
        // What the file held stays; the window's keys are added to it.
        SettingCase{"binary", [](const fs::path& ini) { WriteFile(ini, Binary(4096)); },
                    [](const fs::path& ini) { EXPECT_GE(fs::file_size(ini), 4096u); }},
        SettingCase{"overlong_values",
                    [](const fs::path& ini) {
                      WriteFile(ini, "[LANGUAGE]\nfile=" + std::string(1 << 20, 'e') + "\n[PATH]\nname=" +
                                         std::string(1 << 16, '/') + "\n[JOIN]\naudioquality=" +
                                         std::string(5000, '9') + "\n");
                    },
                    [](const fs::path& ini) { EXPECT_GE(fs::file_size(ini), size_t{1} << 20); }},
        // A file the program can neither read nor replace: a folder in its place.
        SettingCase{"unreadable",
                    [](const fs::path& ini) {
                      fs::remove(ini);
                      fs::create_directory(ini);
                    },
                    [](const fs::path& ini) { EXPECT_TRUE(fs::is_directory(ini)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every text of english.ini changed by `change`; nullopt drops the line.
void RewriteLanguage(const fs::path& file, const std::function<std::optional<std::string>(const std::string&)>& change) {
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

struct LanguageCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
  bool reported = false;  // the file is missing or damaged: said once, and English shows
};

class BadLanguageFile : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(BadLanguageFile, WindowWorksWithTheTextsItHas) {
  SoundWindow w({}, "english.ini",
                [](const fs::path& dir) { GetParam().make(dir / "languages" / "english.ini"); });
  ExpectUsableWindow(w);
  for (const std::string& text : w.Messages()) EXPECT_LE(text.size(), kLongestText * 4);
  EXPECT_LE(w.Text(IDC_START_LABEL).size(), kLongestText * 4);
  EXPECT_EQ(LanguageReports(w, "english.ini"), GetParam().reported ? 1 : 0);
  if (GetParam().reported) {
    // The built-in English: the labels and the messages read as the shipped file has them.
    EXPECT_EQ(w.Text(IDC_START_LABEL), Lang("JIEMIAN", "ksjq"));
    EXPECT_EQ(w.Messages().back(), Lang("TISHI", "qxtjsp"));
  }
  // Another language, then back: the report is not repeated.
  CComboBox* languages = static_cast<CComboBox*>(w.dlg->GetDlgItem(IDC_LANGUAGE));
  for (int entry : {2, 0}) {
    languages->SetCurSel(entry);
    w.dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE), 0);
  }
  w.Pump(50);
  EXPECT_EQ(LanguageReports(w, "english.ini"), GetParam().reported ? 1 : 0);
  EXPECT_EQ(w.Setting("LANGUAGE", "file"), "english.ini");
  w.dlg->SendMessage(WM_CLOSE);
}

INSTANTIATE_TEST_SUITE_P(
    SoundWindow, BadLanguageFile,
    ::testing::Values(
        LanguageCase{"missing_keys",
                     [](const fs::path& f) {
                       int n = 0;
                       RewriteLanguage(f, [&n](const std::string& v) -> std::optional<std::string> {
                         return ++n % 2 == 0 ? std::optional<std::string>(v) : std::nullopt;
                       });
                     }},
        LanguageCase{"overlong_texts",
                     [](const fs::path& f) {
                       RewriteLanguage(f, [](const std::string& v) -> std::optional<std::string> {
                         std::string out;
                         while (out.size() < 20000) out += v + "%s%d ";
                         return out;
                       });
                     }},
        LanguageCase{"binary", [](const fs::path& f) { WriteFile(f, Binary(8192)); }, true},
        LanguageCase{"missing_file", [](const fs::path& f) { fs::remove(f); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
  const char* name;
  std::function<void(SoundWindow&)> close;
};

class ClosingWhilePlaying : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ClosingWhilePlaying, StopsThePlayerAndKeepsTheSettings) {
  SoundWindow w;
  ASSERT_TRUE(w.LoadAndPlay(MakeMedia("play.wav", Tone(8.0, 440, 44100, 2))));
  GetParam().close(w);
  w.Pump(50);
  // The program's modal loop ends and the window goes; its player stops with it.
  w.dlg->DestroyWindow();
  EXPECT_FALSE(w.dlg->PlayerActive());
  EXPECT_EQ(w.Setting("PATH", "name"), w.outDir.path().string());
}

INSTANTIATE_TEST_SUITE_P(
    SoundWindow, ClosingWhilePlaying,
    ::testing::Values(CloseCase{"window_manager", [](SoundWindow& w) { w.dlg->SendMessage(WM_CLOSE); }},
                      CloseCase{"close_button", [](SoundWindow& w) { w.Click(IDC_CLOSE); }},
                      CloseCase{"destroyed", [](SoundWindow& w) { w.dlg->DestroyWindow(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// `count` names of one short WAV file (hard links in a folder of their own).
std::vector<std::string> ManyNames(const fs::path& dir, int count) {
  const std::string wav = ShortWav();
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const fs::path p = dir / ("take" + std::to_string(i) + ".wav");
    fs::create_hard_link(wav, p);
    paths.push_back(p.string());
  }
  return paths;
}

TEST(SoundWindowDrop, TenThousandFilesAreListedWhileTheWindowAnswers) {
  SoundWindow w;
  TempDir many;
  const DropFiles drop{ManyNames(many.path(), kDroppedFiles), {}};
  w.Click(IDC_JOIN_MODE);
  const auto start = std::chrono::steady_clock::now();
  w.dlg->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
  // The drop returns at once: the files are probed off the window's thread.
  EXPECT_TRUE(w.dlg->Loading());
  EXPECT_LT(w.dlg->JoinList().GetItemCount(), kDroppedFiles);
  // Meanwhile the window handles its messages: a timer of its thread fires, a second drop and
  // Merge are answered with a message (the list is not complete yet) and start nothing.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(100);
  w.dlg->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
  w.Click(IDC_MERGE);
  ASSERT_EQ(w.boxes.shown.size(), 2u);
  for (const MessageBoxRequest& box : w.boxes.shown) EXPECT_EQ(box.text, Lang("TISHI", "zzlb"));
  EXPECT_FALSE(w.dlg->JobRunning());
  w.boxes.shown.clear();
  ASSERT_TRUE(w.PumpUntil([&] { return !w.dlg->Loading(); }, 600000));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("listed %d dropped files in %.1f s\n", kDroppedFiles, seconds);
  EXPECT_GT(ticks, 0);
  CCheckListCtrl& list = w.dlg->JoinList();
  ASSERT_EQ(list.GetItemCount(), kDroppedFiles);
  EXPECT_EQ(list.GetItemText(kDroppedFiles - 1, 0), std::to_string(kDroppedFiles));
  EXPECT_EQ(list.GetItemText(kDroppedFiles - 1, 1), drop.paths.back());
  // One more than a join takes: Merge says so and starts nothing.
  w.Click(IDC_MERGE);
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].text, "At most 9999 files can be joined at once. Please untick some files.");
  EXPECT_FALSE(w.dlg->JobRunning());
  EXPECT_TRUE(fs::is_empty(w.outDir.path()));
  w.Click(IDC_REMOVE_ALL);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(SoundWindowDrop, RemoveAllOrClosingWhileFilesAreListedStopsTheListing) {
  SoundWindow w;
  TempDir many;
  const DropFiles drop{ManyNames(many.path(), 2000), {}};
  w.Click(IDC_JOIN_MODE);
  w.dlg->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
  w.Pump(100);
  w.Click(IDC_REMOVE_ALL);
  EXPECT_FALSE(w.dlg->Loading());
  w.Pump(200);
  EXPECT_EQ(w.dlg->JoinList().GetItemCount(), 0);

  w.dlg->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
  w.Pump(100);
  w.dlg->SendMessage(WM_CLOSE);
  w.dlg->DestroyWindow();
  EXPECT_LT(w.dlg->JoinList().GetSafeHwnd() == nullptr ? 0 : w.dlg->JoinList().GetItemCount(), 2000);
}

}  // namespace
}  // namespace quandle::test
