// The Sound Trimmer's cut workflow with broken, odd and hostile files and folders, as a user
// would meet them: each is refused with the window's message or cut correctly, the input stays
// as it was, and nothing is left in the output folder but a good output.
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/settings_file.h"
#include "audio_ui/cut_settings_dlg.h"
#include "res/sound/resource_ids.h"
#include "tests/audio_ui/sound_window_harness.h"
#include "tests/support/media_fixtures.h"

namespace fs = std::filesystem;
using namespace quandle::sound;

namespace quandle::test {
namespace {

std::string Lang(const char* key) {
  return SettingsFile(fs::path(QUANDLE_SOURCE_DIR) / "res/sound/languages/english.ini").ReadString("TISHI", key);
}

std::string Mp3() { return MakeMedia("hostile.mp3", Tone(3.0) + Args{"-c:a", "libmp3lame", "-b:a", "128k"}); }

// A file the window must refuse when it is opened. `make` puts it in `folder`.
struct RefusedCase {
  const char* name;
  std::string (*make)(const fs::path& folder);
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, ShowsTheOpenMessageAndStartsNothing) {
  SoundWindow w;
  TempDir in;
  const std::string path = GetParam().make(in.path());
  w.files.Choose({path});
  w.Click(IDC_OPEN);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }, 30000)) << "no message";
  EXPECT_EQ(w.Messages(), std::vector<std::string>{Lang("wj") + fs::path(path).filename().string() + " " + Lang("wx")});
  EXPECT_FALSE(w.dlg->IsPlaying());
  w.Click(IDC_CONVERT);  // nothing loaded: the window says so and writes nothing
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    SoundWindow, RefusedFile,
    ::testing::Values(
        RefusedCase{"empty",
                    [](const fs::path& d) {
                      WriteFile(d / "empty.mp3", "");
                      return (d / "empty.mp3").string();
                    }},
        RefusedCase{"directory",
                    [](const fs::path& d) {
                      fs::create_directory(d / "folder.mp3");
                      return (d / "folder.mp3").string();
                    }},
        RefusedCase{"named_pipe",
                    [](const fs::path& d) {
                      mkfifo((d / "pipe.mp3").c_str(), 0644);
                      return (d / "pipe.mp3").string();
                    }},
        RefusedCase{"zero_length_stream",
                    [](const fs::path& d) {
                      const fs::path to = d / "zero.m4a";
                      fs::copy_file(MakeMedia("zero.m4a", Args{"-f", "lavfi", "-i", "sine=d=1", "-t", "0", "-c:a",
                                                               "aac"}),
                                    to);
                      return to.string();
                    }},
        RefusedCase{"cover_picture_only",
                    [](const fs::path& d) {
                      const fs::path to = d / "cover.m4a";
                      fs::copy_file(MakeMedia("cover.m4a", Args{"-f", "lavfi", "-i", "testsrc2=s=64x64:d=0.04",
                                                                "-frames:v", "1", "-c:v", "mjpeg", "-disposition:v",
                                                                "attached_pic"}),
                                    to);
                      return to.string();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Names a shell or a careless program would trip over: the cut works and keeps the name.
class OddName : public ::testing::TestWithParam<const char*> {};

TEST_P(OddName, CutsAndKeepsTheName) {
  SoundWindow w;
  TempDir in;
  const fs::path input = in.path() / GetParam();
  fs::copy_file(Mp3(), input);
  const std::string before = ReadFile(input);
  ASSERT_TRUE(w.LoadAndPlay(input.string()));
  w.TypeTime(IDC_START_TIME, 0.5);
  w.TypeTime(IDC_END_TIME, 2.0);
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); }));
  EXPECT_EQ(w.Messages(), std::vector<std::string>{Lang("jqcg")});
  const fs::path out = w.outDir.path() / input.filename();
  ASSERT_EQ(FilesIn(w.outDir.path()), std::vector<fs::path>{out});
  EXPECT_NEAR(ProbeDuration(out.string()), 1.5, 0.1);
  EXPECT_TRUE(ReadFile(input) == before);
}

INSTANTIATE_TEST_SUITE_P(SoundWindow, OddName,
                         ::testing::Values("it's a \"song\" $(x).mp3", "two\nlines.mp3", "-rf.mp3",
                                           "caf\xe9\xff.mp3", "\xF0\x9F\x8E\xB5 \xE6\xAD\x8C.mp3",
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.mp3"),
                         [](const auto& info) { return "name" + std::to_string(info.index); });

// Things that go wrong after the file was loaded: it is deleted before Convert, or the output
// folder is full. The window says so, does
// not claim success, and leaves no file behind.
TEST(SoundWindowHostile, InputDeletedAfterLoadingFailsWithoutOutput) {
  SoundWindow w;
  TempDir in;
  const fs::path input = in.path() / "vanishing.mp3";
  fs::copy_file(Mp3(), input);
  ASSERT_TRUE(w.LoadAndPlay(input.string()));
  fs::remove(input);
  auto answer = AnswerDialogs<CCutSettings>(IDC_CS_BEGIN_CUT);  // the re-encoding offer, taken
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty() && !w.dlg->JobRunning(); }));
  w.Pump(200);
  const std::vector<std::string> shown = w.Messages();
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), Lang("jqcg")) == shown.end());
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
}

// A truncated file whose header still promises its whole length: a range past what is left holds
// nothing. The window says so and does not offer a re-encoding, which would find nothing either.
TEST(SoundWindowHostile, RangeWithNothingInItIsReportedAndNotOfferedAgain) {
  SoundWindow w;
  TempDir in;
  const fs::path input = in.path() / "truncated.mp3";
  const std::string full = ReadFile(Mp3());  // its header promises 3 s
  WriteFile(input, full.substr(0, full.size() / 2));
  ASSERT_TRUE(w.LoadAndPlay(input.string()));
  w.TypeTime(IDC_START_TIME, 2.0);
  w.TypeTime(IDC_END_TIME, 2.8);
  auto answer = AnswerDialogs<CCutSettings>(IDC_CS_BEGIN_CUT);
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty() && !w.dlg->JobRunning(); }));
  w.Pump(300);
  // The reason names the file.
  EXPECT_EQ(w.Messages(),
            std::vector<std::string>{Lang("jqsb") + "\n" + FormatText(Lang("yywnr"), {"truncated.mp3"})});
  EXPECT_EQ(answer->answered, 0) << "a re-encoding of the same empty range was offered";
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
}

// Merge checks the room for the listed files before it starts: a join that cannot fit is refused
// with the window's message, and no job runs.
TEST(SoundWindowHostile, JoinIntoAFullFolderIsRefusedBeforeItStarts) {
  SoundWindow w;
  const fs::path small = w.outDir.path() / "small";
  fs::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=32k") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
  w.Click(IDC_JOIN_MODE);
  w.AddToJoinList({Mp3(), Mp3()});  // about 48 KB each
  w.dlg->SetDlgItemText(IDC_OUTPUT_FOLDER, small.string());
  w.Click(IDC_MERGE);
  w.PumpUntil([&] { return !w.boxes.shown.empty() && !w.dlg->JobRunning(); });
  w.Pump(200);
  const std::vector<std::string> shown = w.Messages();
  const std::vector<fs::path> left = FilesIn(small);
  umount(small.c_str());
  EXPECT_EQ(shown, std::vector<std::string>{Lang("kjbz")});
  EXPECT_TRUE(left.empty());
}

TEST(SoundWindowHostile, FullOutputFolderIsRefused) {
  SoundWindow w;
  const fs::path small = w.outDir.path() / "small";
  fs::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=32k") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
  ASSERT_TRUE(w.LoadAndPlay(Mp3()));
  w.dlg->SetDlgItemText(IDC_OUTPUT_FOLDER, small.string());
  auto answer = AnswerDialogs<CCutSettings>(IDC_CS_BEGIN_CUT);
  w.Click(IDC_CONVERT);
  w.PumpUntil([&] { return !w.boxes.shown.empty() && !w.dlg->JobRunning(); });
  w.Pump(200);
  const std::vector<std::string> shown = w.Messages();
  const std::vector<fs::path> left = FilesIn(small);
  umount(small.c_str());
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), Lang("jqcg")) == shown.end());
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace quandle::test
