// quandle-trim on files with video: direct and indirect cuts and joins, the direct-join rule,
// the retry of a failed direct cut, and the still picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "engine/engine_internal.h"
#include "tests/cli/trim_run.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/content_check.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

// An AVI named ".mpg": it opens by its content, but the MPEG muxer the name picks takes no
// Motion JPEG, so a direct cut fails.
std::string MjpegNamedMpg() {
  const std::string avi = MjpegAvi();
  const std::string mpg = (fs::path(avi).parent_path() / "mjpeg-as.mpg").string();
  if (!fs::exists(mpg)) fs::copy_file(avi, mpg);
  return mpg;
}

struct VideoRun {
  const char* name;
  std::vector<std::string> (*args)();  // after the command's --out-dir, added by the test
  const char* outputName;
  const char* codecs;   // ffprobe codec_name of the output's streams
  double seconds;       // the output's length (within 0.2 s)
  const char* note;     // a part of what goes to standard error ("" for nothing)
};
void PrintTo(const VideoRun& c, std::ostream* os) { *os << c.name; }

class TrimVideo : public ::testing::TestWithParam<VideoRun> {};

TEST_P(TrimVideo, WritesTheOutputAndPrintsItsPath) {
  const VideoRun& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = c.args();
  args.insert(args.end(), {"--out-dir", dir.path().string()});
  const TrimResult run = RunTrim(args);
  ASSERT_EQ(run.status, 0) << run.err;
  if (std::string(c.note).empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
  }
  const std::string out = run.lastLine();
  EXPECT_EQ(out, dir.file(c.outputName));
  EXPECT_EQ(ProbeValue(out, "stream=codec_name"), c.codecs);
  EXPECT_NEAR(ProbeDuration(out), c.seconds, 0.2);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TrimVideo,
    ::testing::Values(
        VideoRun{"cut_direct",
                 [] { return std::vector<std::string>{"cut", H264AacBFrames(), "--start", "1.5", "--end", "3", "--direct"}; },
                 "v-h264-aac.mp4", "h264\naac", 2.0, ""},
        VideoRun{"cut_indirect_settings",
                 [] {
                   return std::vector<std::string>{"cut", H264AacBFrames(), "--start", "1", "--end", "2", "--indirect",
                                                   "--video-codec", "mpeg4", "--audio-codec", "MP3", "--size",
                                                   "160x120", "--fps", "10", "--video-bitrate", "300k",
                                                   "--audio-bitrate", "64k", "--sample-rate", "22050"};
                 },
                 "v-h264-aac.mp4", "mpeg4\nmp3", 1.0, ""},
        VideoRun{"cut_indirect_mkv",
                 [] {
                   return std::vector<std::string>{"cut", H264AacBFrames(), "--start", "1", "--end", "2",
                                                   "--video-codec", "WMV2", "--audio-codec", "wma8", "--indirect"};
                 },
                 "v-h264-aac.mkv", "wmv2\nwmav2", 1.0, ""},
        // PCM sound cannot go into MP4: the copy goes into a MOV container under the .mp4 name.
        VideoRun{"cut_pcm_in_mp4",
                 [] { return std::vector<std::string>{"cut", PcmMp4(), "--start", "0", "--end", "1"}; },
                 "v-pcm.mp4", "h264\npcm_s16le", 1.0, ""},
        // The direct cut fails (the name's container takes no Motion JPEG): re-encoded instead.
        VideoRun{"cut_retried_indirect",
                 [] { return std::vector<std::string>{"cut", MjpegNamedMpg(), "--start", "0.5", "--end", "1.5"}; },
                 "mjpeg-as.mp4", "h264\naac", 1.0, "the direct cut failed"},
        VideoRun{"cut_exact",
                 [] { return std::vector<std::string>{"cut", H264AacBFrames(), "--start", "1.5", "--end", "3", "--exact"}; },
                 "v-h264-aac.mp4", "h264\naac", 1.5, ""},
        // MPEG-4 Part 2 pictures cannot be matched: the exact cut is made indirect, in the same container.
        VideoRun{"cut_exact_falls_back",
                 [] { return std::vector<std::string>{"cut", Mpeg4Mp3Avi(), "--start", "0.5", "--end", "1.5", "--exact"}; },
                 "v-mpeg4-mp3.avi", "mpeg4\nmp3", 1.0, "could not be made exact (MPEG-4 Part 2"},
        VideoRun{"join_direct",
                 [] { return std::vector<std::string>{"join", H264AacBFrames(), H264AacBFrames(), "--direct"}; },
                 "v-h264-aac.mp4", "h264\naac", 8.0, ""},
        // Files of different sizes: re-encoded to the chosen size.
        VideoRun{"join_default_reencodes",
                 [] {
                   return std::vector<std::string>{"join", H264AacBFrames(), FastMp4(), "--size", "320x240"};
                 },
                 "v-h264-aac.mp4", "h264\naac", 6.0, "one frame size: v-h264-aac.mp4 is 320x240, v-fast.mp4 is 160x120. Re-encoding instead."}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedRun {
  const char* name;
  std::vector<std::string> (*args)();
  const char* named;   // the file the message names
  const char* reason;  // a part of the message
};
void PrintTo(const RefusedRun& c, std::ostream* os) { *os << c.name; }

class TrimVideoRefused : public ::testing::TestWithParam<RefusedRun> {};

TEST_P(TrimVideoRefused, SaysWhyAndWritesNothing) {
  const RefusedRun& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = c.args();
  args.insert(args.end(), {"--out-dir", dir.path().string()});
  const TrimResult run = RunTrim(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TrimVideoRefused,
    ::testing::Values(
        RefusedRun{"join_direct_sizes",
                   [] { return std::vector<std::string>{"join", H264AacBFrames(), FastMp4(), "--direct"}; },
                   "v-h264-aac.mp4", "one frame size"},
        RefusedRun{"join_direct_types",
                   [] { return std::vector<std::string>{"join", H264AacBFrames(), Mpeg4Mp3Avi(), "--direct"}; },
                   "v-h264-aac.mp4", "one type"},
        RefusedRun{"join_video_and_audio",
                   [] { return std::vector<std::string>{"join", H264AacBFrames(), TaggedMp3()}; },
                   "tagged.mp3", "has no video stream"},
        RefusedRun{"encoder_size",
                   [] {
                     return std::vector<std::string>{"cut", H264AacBFrames(), "--start", "0", "--end", "1",
                                                     "--indirect", "--video-codec", "H.263"};
                   },
                   "v-h264-aac.mp4", "only the frame sizes"},
        RefusedRun{"encoder_rate",
                   [] {
                     return std::vector<std::string>{"cut", H264AacBFrames(), "--start", "0", "--end", "1",
                                                     "--indirect", "--video-codec", "mpeg1video", "--fps", "15"};
                   },
                   "v-h264-aac.mp4", "frames per second"},
        RefusedRun{"video_options_on_audio",
                   [] {
                     return std::vector<std::string>{"cut", TaggedMp3(), "--start", "0", "--end", "1", "--indirect"};
                   },
                   "tagged.mp3", "has no video stream"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrimSnapshot, WritesThePictureAndPrintsItsPath) {
  TempDir dir;
  const std::string jpeg = dir.file("still.jpg");
  const TrimResult run = RunTrim({"snapshot", RotatedMp4(90), "--at", "00:00:02.500", "--out", jpeg});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lastLine(), jpeg);
  EXPECT_EQ(ProbeValue(jpeg, "stream=codec_name,width,height"), "mjpeg\n240\n320");  // turned upright
}

TEST(TrimSnapshot, NoPictureNoFile) {
  struct Row {
    std::string input, out, named;
  };
  TempDir dir;
  for (const Row& r : {Row{TaggedMp3(), dir.file("a.jpg"), "tagged.mp3"},
                       Row{dir.file("gone.mp4"), dir.file("b.jpg"), "gone.mp4"},
                       Row{H264AacBFrames(), dir.file("nowhere/c.jpg"), "nowhere"},
                       Row{H264AacBFrames(), dir.path().string(), dir.path().string()}}) {
    const TrimResult run = RunTrim({"snapshot", r.input, "--at", "1", "--out", r.out});
    EXPECT_EQ(run.status, 1) << r.named;
    EXPECT_NE(run.err.find(r.named), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An exact cut whose copied part does not read back as the source's (made so by the engine's test
// switch, in this process): quandle-trim leaves the indirect cut, says so on standard error with
// the read-back's reason, and succeeds with the output's path.
TEST(TrimVideoExact, RedoneIndirectWhenTheCopyDoesNotMatchAndSaysSo) {
  TempDir dir;
  const std::string input = H264AacBFrames();
  const std::vector<std::string> args = {"quandle-trim", "cut", input, "--start", "1.5", "--end", "3", "--exact",
                                         "--out-dir", dir.path().string()};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  cli::TrimOptions options;
  std::string error;
  ASSERT_TRUE(cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  engine::SpoilExactCopiesForTests(true);
  const int status = cli::RunCut(options);
  engine::SpoilExactCopiesForTests(false);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0) << err;
  const std::string output = (dir.path() / "v-h264-aac.mp4").string();
  EXPECT_NE(out.find(output), std::string::npos) << out;
  EXPECT_NE(err.find("could not be made exact (the written file does not read back as written: "), std::string::npos) << err;
  EXPECT_NE(err.find("re-encoded instead"), std::string::npos) << err;
  EXPECT_NEAR(ProbeDuration(output), 1.5, 0.1);
  EXPECT_EQ(DecodeErrorLines(output), 0);
}

}  // namespace
}  // namespace quandle::test
