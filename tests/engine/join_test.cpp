// Joins through the engine: whole inputs of different kinds re-encoded into one file whose
// timestamps run on across the seams.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/conversion.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/temp_dir.h"


namespace quandle::test {
namespace {

// 3 s MP3 + 2 s Vorbis + 2 s mono 22050 Hz MP3.
std::vector<std::string> MixedInputs() { return {TaggedMp3(), OggVorbis(), MonoMp3()}; }
constexpr double kMixedSeconds = 7.0;

TEST(Join, ReencodesEveryInputIntoOneMp3) {
  TempDir dir;
  const std::string out = dir.file("joined.mp3");
  ConversionJob job;
  FillJoin(job, MixedInputs(), out);
  runConversion(job);

  EXPECT_EQ(job.currentIndex.load(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(job.fileState[i].load(), FileState::Done) << i;
  EXPECT_GE(job.percent.load(), 90);
  EXPECT_EQ(ProbeValue(out, "stream=codec_name,sample_rate,channels"), "mp3\n44100\n2");
  // Every input whole; each seam may add the encoder's start delay and its last frame's padding.
  const double decoded = DecodedSeconds(out);
  EXPECT_GE(decoded, kMixedSeconds - 0.005);
  EXPECT_LE(decoded, kMixedSeconds + 2 * 0.06);
}

struct SeamCase {
  const char* name;
  const char* output;
  const char* codec;  // the engine's name, or FFmpeg's encoder name
};
void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.name; }

class JoinSeams : public ::testing::TestWithParam<SeamCase> {};

// In a container that stores timestamps, each packet follows the one before it by at most that
// packet's duration (less only where an input's last, shorter packet ends), and the timeline
// ends where the joined audio ends.
TEST_P(JoinSeams, TimestampsRunOnWithoutGapOrOverlap) {
  const SeamCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  JobRequest request = JoinRequest(MixedInputs(), out);
  request.reencode->audioCodec = c.codec;
  Fill(job, request);
  runConversion(job);
  ASSERT_EQ(job.currentIndex.load(), 3) << FailureStepText(job.failureStep);

  const PacketTimes times = ReadPacketTimes(out);
  ASSERT_GT(times.pts.size(), 100u);
  EXPECT_NEAR(times.pts.front(), 0.0, 0.03);
  for (size_t k = 0; k + 1 < times.pts.size(); ++k) {
    const double duration = times.duration[k] > 0 ? times.duration[k] : times.duration[k + 1];
    const double step = times.pts[k + 1] - times.pts[k];
    ASSERT_GT(step, 0.0) << "packet " << k;
    ASSERT_LE(step, duration + 0.0011) << "packet " << k;
  }
  EXPECT_NEAR(times.pts.back() + times.duration.back(), kMixedSeconds, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Engine, JoinSeams,
                         ::testing::Values(SeamCase{"mp3_in_matroska", "joined.mka", "MP3"},
                                           SeamCase{"aac_in_matroska", "joined.mka", "AAC"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Join, FailingInputEndsTheJobAndKeepsWhatWasJoined) {
  TempDir dir;
  const std::string out = dir.file("joined.m4a");
  ConversionJob job;
  JobRequest request = JoinRequest({TaggedMp3(), OggVorbis(), MonoMp3()}, out);
  request.inputs[1].path = dir.file("gone.ogg");
  request.reencode->audioCodec = "AAC";
  Fill(job, request);
  runConversion(job);

  EXPECT_EQ(job.currentIndex.load(), 1);
  EXPECT_EQ(job.fileState[0].load(), FileState::Done);
  EXPECT_EQ(job.fileState[1].load(), FileState::Failed);
  EXPECT_EQ(job.fileState[2].load(), FileState::Pending);
  EXPECT_EQ(job.failureStep.load(), FailureStep::OpenInput);
  // The first input is a complete file (an MP4 without its index would not play).
  EXPECT_NEAR(DecodedSeconds(out), 3.0, 0.05);
}

}  // namespace
}  // namespace quandle::test
