// The Clip Trimmer's cut workflow with broken, odd and hostile files, as a user would meet them:
// each is refused with the window's message or cut correctly, the input stays as it was, and
// nothing is left in the output folder but a good output.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/language_table.h"
#include "app/settings_file.h"
#include "res/clip/resource_ids.h"
#include "tests/support/media_fixtures.h"
#include "tests/video_ui/clip_window_harness.h"

namespace fs = std::filesystem;
using namespace quandle::clip;

namespace quandle::test {
namespace {

// Expected texts come straight from the English language file in the source tree, section TISHI,
// so the tests follow that file instead of copies of its strings.
std::string Lang(const char* key) {
  return SettingsFile(fs::path(QUANDLE_SOURCE_DIR) / "res/clip/languages/english.ini").ReadString("TISHI", key);
}

std::string Mp4() {
  // One cached 2 s, 160x120 H.264/AAC clip, shared by the truncation case and every odd-name case.
  return MakeMedia("hostile.mp4", PatternWithTone(2.0, 160, 120) + Args{"-c:v", "libx264", "-c:a", "aac"});
}

class ClipHostile : public ::testing::Test {
 protected:
  // Set once for the suite, before any window exists, so SDL can open audio without a sound
  // device.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// Files the window must refuse when they are opened.
struct RefusedCase {
  const char* name;
  // Makes the bad file inside the given folder and returns the path the window is asked to open.
  std::string (*make)(const fs::path& folder);
};
// gtest prints each case by its name instead of its raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public ClipHostile, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, ShowsTheOpenMessageAndStartsNothing) {
  ClipWindow w;
  TempDir in;
  // The input lives in its own TempDir, apart from outDir, so the output check sees only what the
  // window wrote.
  const std::string path = GetParam().make(in.path());
  // Open's result is not asserted; the check is the message that follows.
  w.Open({path});
  // Waits up to PumpUntil's default of 30 s for any message box.
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty(); })) << "no message";
  // Exactly one message, built from two language strings and the path.
  EXPECT_EQ(w.Messages(), std::vector<std::string>{UnopenableFileMessage(Lang("wj"), Lang("wx"), path)});
  EXPECT_FALSE(w.dlg->JobRunning());
  // A refused open must leave no file, partial or whole, in the output folder.
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        RefusedCase{"Empty",
                    [](const fs::path& d) {
                      WriteFile(d / "empty.mp4", "");
                      return (d / "empty.mp4").string();
                    }},
        RefusedCase{"Directory",
                    [](const fs::path& d) {
                      fs::create_directory(d / "folder.mp4");
                      return (d / "folder.mp4").string();
                    }},
        RefusedCase{"NamedPipe",
                    [](const fs::path& d) {
                      // A FIFO: a plain blocking open for reading waits until a writer appears, so
                      // the window's message shows it did not hang there.
                      mkfifo((d / "pipe.mp4").c_str(), 0644);
                      return (d / "pipe.mp4").string();
                    }},
        RefusedCase{"TruncatedIndex",
                    [](const fs::path& d) {
                      const std::string bytes = ReadFile(Mp4());
                      // Without +faststart ffmpeg writes the index after the media data, so the
                      // first third of the bytes holds no index.
                      WriteFile(d / "no-index.mp4", bytes.substr(0, bytes.size() / 3));
                      return (d / "no-index.mp4").string();
                    }},
        RefusedCase{"CoverPictureOnly",
                    [](const fs::path& d) {
                      const fs::path to = d / "cover.mp4";
                      // One MJPEG picture marked attached_pic, the disposition of a cover image,
                      // so there is no ordinary video stream to cut.
                      fs::copy_file(MakeMedia("cover.mp4", Args{"-f", "lavfi", "-i", "testsrc2=s=64x64:d=0.04",
                                                                "-frames:v", "1", "-c:v", "mjpeg", "-disposition:v",
                                                                "attached_pic"}),
                                    to);
                      return to.string();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A truncated file whose index still promises its whole length: a range past what is left holds
// nothing. The window says so and does not offer the re-encoding cut, which would find nothing
// either.
TEST_F(ClipHostile, RangeWithNothingInItIsReportedAndNotOfferedAgain) {
  ClipWindow w;
  TempDir in;
  const fs::path input = in.path() / "truncated.mp4";
  // +faststart puts the index first, so the halved file keeps an index for all 3 s while later
  // media data is gone; -g 10 gives frequent key frames.
  const std::string full = ReadFile(MakeMedia("hostile-faststart.mp4", PatternWithTone(3.0, 160, 120) +
                                                                          Args{"-c:v", "libx264", "-c:a", "aac",
                                                                               "-g", "10", "-movflags", "+faststart"}));
  WriteFile(input, full.substr(0, full.size() / 2));
  ASSERT_TRUE(w.Open({input.string()}));
  // The range sits near the end of the indexed 3 s, where the halved file is expected to hold no
  // data.
  w.TypeTime(IDC_START_TIME, 2.2);
  w.TypeTime(IDC_END_TIME, 2.9);
  ASSERT_TRUE(w.Settle());
  w.ChooseOutput(true);
  auto answer = w.AnswerSettings();
  // The answerer confirms the settings dialog that the Convert click opens.
  w.Click(IDC_CONVERT);
  // Waits for both the message and the job's end, as the message may come first.
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty() && !w.dlg->JobRunning(); }));
  // An extra 300 ms gives a second settings dialog, if the window offered one, time to open and be
  // counted.
  w.Pump(300);
  // The reason names the file.
  EXPECT_EQ(w.Messages(),
            std::vector<std::string>{Lang("jqsb") + "\n" + FormatText(Lang("yywnr"), {"truncated.mp4"})});
  // The first answered dialog is the initial settings one; a count of two would mean the
  // re-encoding cut was offered.
  EXPECT_EQ(answer->answered, 1) << "the re-encoding cut of the same empty range was offered";
  EXPECT_TRUE(FilesIn(w.outDir.path()).empty());
}

// Names a shell or a careless program would trip over: the direct cut works and keeps the name.
class OddName : public ClipHostile, public ::testing::WithParamInterface<const char*> {};

TEST_P(OddName, CutsAndKeepsTheName) {
  ClipWindow w;
  TempDir in;
  // The parameter is the raw file name; it is joined to a fresh folder so no other path part is
  // odd.
  const fs::path input = in.path() / GetParam();
  fs::copy_file(Mp4(), input);
  // The input's bytes before the cut, compared at the end to show the job left it unchanged.
  const std::string before = ReadFile(input);
  ASSERT_TRUE(w.Open({input.string()}));
  w.TypeTime(IDC_START_TIME, 0.0);
  w.TypeTime(IDC_END_TIME, 1.0);
  ASSERT_TRUE(w.Settle());
  w.ChooseOutput(true);
  auto answer = w.AnswerSettings();
  w.Click(IDC_CONVERT);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.boxes.shown.empty() && !w.dlg->JobRunning(); }));
  // The success message, alone.
  EXPECT_EQ(w.Messages(), std::vector<std::string>{Lang("jqcg")});
  const fs::path out = w.outDir.path() / input.filename();
  // outDir must hold the one output under the input's name and nothing else, such as a temporary
  // file.
  ASSERT_EQ(FilesIn(w.outDir.path()), std::vector<fs::path>{out});
  // 0.2 s of slack around the 1 s range.
  EXPECT_NEAR(ProbeDuration(out.string()), 1.0, 0.2);
  EXPECT_TRUE(ReadFile(input) == before);
}

// Names with quotes and shell syntax, a line break, a leading dash, non-ASCII bytes and a long run
// of letters; they can't serve as gtest names, so cases are numbered by index.
INSTANTIATE_TEST_SUITE_P(Names, OddName,
                         ::testing::Values("it's a \"clip\" $(x).mp4", "two\nlines.mp4", "-rf.mp4",
                                           "caf\xe9\xff.mp4", "\xF0\x9F\x8E\xAC \xE8\xA7\x86.mp4",
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.mp4"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

}  // namespace
}  // namespace quandle::test
