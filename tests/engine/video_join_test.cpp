// Video joins through the engine: direct (packets copied) and indirect (re-encoded); the output
// runs on without gaps and lasts as long as the inputs together.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/conversion.h"
#include "tests/engine/picture_stats.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

// Largest step between neighbouring presentation times of a stream, seconds.
double LargestStep(std::vector<double> pts) {
  std::sort(pts.begin(), pts.end());
  double largest = 0;
  for (size_t i = 1; i < pts.size(); ++i) largest = std::max(largest, pts[i] - pts[i - 1]);
  return largest;
}

bool StrictlyIncreasing(const std::vector<double>& t) {
  for (size_t i = 1; i < t.size(); ++i) {
    if (!(t[i] > t[i - 1])) return false;
  }
  return true;
}

struct JoinCase {
  const char* name;
  std::vector<std::string (*)()> inputs;
  bool indirect;
  const char* output;
  double seconds;      // the inputs' lengths together
  // The longest a picture may stay: a frame of the slowest input, and at the joins what the
  // sound runs longer than the pictures (the next input starts at the later end).
  double largestStep;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class VideoJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(VideoJoin, RunsOnWithoutGaps) {
  const JoinCase& c = GetParam();
  std::vector<std::string> inputs;
  for (auto make : c.inputs) inputs.push_back(make());
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  JobRequest request = VideoJoinRequest(inputs, out, c.indirect);
  if (request.reencode) {
    request.reencode->width = 320;
    request.reencode->height = 240;
  }
  Fill(job, request);
  runConversion(job);
  for (size_t i = 0; i < inputs.size(); ++i) {
    ASSERT_EQ(job.fileState[i].load(), FileState::Done)
        << i << ": " << FailureStepText(job.failureStep) << " " << job.failureDetail;
  }
  EXPECT_EQ(job.currentIndex.load(), static_cast<int>(inputs.size()));

  const StreamPackets video = ReadStreamPackets(out, "v:0");
  const StreamPackets audio = ReadStreamPackets(out, "a:0");
  EXPECT_TRUE(StrictlyIncreasing(video.dts));
  EXPECT_LE(LargestStep(video.pts), c.largestStep + 0.002);
  EXPECT_LE(LargestStep(audio.pts), 0.05);  // one audio packet
  EXPECT_NEAR(StreamSeconds(out, "v:0"), c.seconds, 0.15);
  EXPECT_NEAR(StreamSeconds(out, "a:0"), c.seconds, 0.15);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, VideoJoin,
    ::testing::Values(
        // At each seam the last picture is held while the next input's AAC priming (1024 samples
        // at 44100 Hz, hidden by its own edit list) plays, so its pictures start with its sound.
        JoinCase{"direct_mp4", {H264AacBFrames, H264AacBFrames}, false, "join.mp4", 8.0, 0.04 + 0.0233},
        JoinCase{"direct_three", {H264AacBFrames, H264AacBFrames, H264AacBFrames}, false, "join.mp4", 12.0,
                 0.04 + 0.0233},
        JoinCase{"direct_avi", {Mpeg4Mp3Avi, Mpeg4Mp3Avi}, false, "join.avi", 8.0, 0.09},
        // Each input starts at 1.4 s: no hole between them.
        JoinCase{"direct_start_time", {StartTimeTs, StartTimeTs}, false, "join.ts", 6.0, 0.07},
        // The sound encoders' start delays (23 ms for AAC) come on top.
        JoinCase{"indirect", {H264AacBFrames, Mpeg4Mp3Avi}, true, "join.mp4", 8.0, 0.09},
        // Each input keeps its own frame rate and is scaled to the chosen size.
        JoinCase{"indirect_mixed", {H264AacBFrames, NtscMp4, FastMp4}, true, "join.mp4", 9.0, 0.09},
        // Silence where an input's sound ends before its pictures, its last picture held where
        // the pictures end first: each next input starts in step.
        // Each input starts at 1.4 s, its sound a little after its pictures.
        JoinCase{"indirect_start_time", {StartTimeTs, StartTimeTs}, true, "join.mp4", 6.0, 0.04},
        JoinCase{"indirect_uneven", {ShortSoundMp4, ShortPicturesMp4, H264AacBFrames}, true, "join.mp4", 10.0, 0.04}),
    [](const auto& info) { return std::string(info.param.name); });

// The encoders hold the end of what was joined until the job ends: a failed input still leaves
// the inputs before it whole.
TEST(VideoJoinFailure, KeepsTheInputsBeforeTheFailedOneWhole) {
  TempDir dir;
  const std::string out = dir.file("join.mp4");
  ConversionJob job;
  JobRequest request = VideoJoinRequest({H264AacBFrames(), H264AacBFrames(), H264AacBFrames()}, out, true);
  request.inputs[1].path = dir.file("gone.mp4");
  Fill(job, request);
  runConversion(job);
  EXPECT_EQ(job.fileState[0].load(), FileState::Done);
  EXPECT_EQ(job.fileState[1].load(), FileState::Failed);
  EXPECT_EQ(job.failureStep.load(), FailureStep::OpenInput);

  EXPECT_TRUE(DecodesCleanly(out));
  EXPECT_EQ(CountFrames(out), 100);  // 4 s at 25 fps
  EXPECT_NEAR(StreamSeconds(out, "v:0"), 4.0, 0.05);
  EXPECT_NEAR(StreamSeconds(out, "a:0"), 4.0, 0.05);
}

struct ContainerCase {
  const char* name;
  std::string (*second)();  // a 2 s input joined after the 4 s MP4
};
void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

// Grey-level difference below which two pictures are the same test pattern (a frame apart at
// most, through two lossy encoders); a picture decoded with another encoder's parameter sets is
// grey blocks, far above it.
constexpr double kSamePicture = 16;

class IndirectJoinAfterMp4 : public ::testing::TestWithParam<ContainerCase> {};

// One H.264 stream for the whole join, in the first input's size, rate and bit rate (the WebM and
// Ogg inputs state none, and an encoder of their own would write other parameter sets): every
// input's pictures decode cleanly and look as they did.
TEST_P(IndirectJoinAfterMp4, EveryInputDecodesAsItWas) {
  const ContainerCase& c = GetParam();
  const std::string first = H264AacBFrames();
  const std::string second = c.second();
  TempDir dir;
  const std::string out = dir.file("join.mp4");
  ConversionJob job;
  JobRequest request = VideoJoinRequest({first, second}, out, true);
  request.reencode->videoBitRate = 0;  // the windows' "keep": the source's size, rate and bit rate
  Fill(job, request);
  runConversion(job);
  ASSERT_EQ(job.currentIndex.load(), 2) << FailureStepText(job.failureStep) << " " << job.failureDetail;

  EXPECT_TRUE(DecodesCleanly(out));
  EXPECT_EQ(ProbeValue(out, "stream=codec_name,width,height", "v"), "h264\n320\n240");
  for (const double t : {0.5, 1.5}) {
    EXPECT_LT(PictureDifference(out, t, first, t), kSamePicture) << "first input at " << t << " s";
    EXPECT_LT(PictureDifference(out, 4.0 + t, second, t), kSamePicture) << "second input at " << t << " s";
  }
  EXPECT_NEAR(StreamSeconds(out, "v:0"), 6.0, 0.1);
  EXPECT_NEAR(StreamSeconds(out, "a:0"), 6.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Engine, IndirectJoinAfterMp4,
                         ::testing::Values(ContainerCase{"webm_vp8", Vp8Webm}, ContainerCase{"webm_vp9", Vp9Webm},
                                           ContainerCase{"ogg_theora", TheoraOgg},
                                           ContainerCase{"asf_wmv2", Wmv2Asf},
                                           ContainerCase{"asf_msmpeg4", Msmpeg4Asf}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
