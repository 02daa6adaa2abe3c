// The channel layout of re-encoded sound: the source's (5.1 stays 5.1) unless the user forced a
// count or the chosen encoder cannot carry it (MP3 takes mono and stereo only: a stereo downmix).
#include <gtest/gtest.h>

#include "engine/conversion.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/temp_dir.h"


namespace quandle::test {
namespace {

std::string SurroundM4a() {
  return MakeMedia("surround-5.1.m4a", Tone(2.0) + Args{"-ac", "6", "-channel_layout", "5.1", "-c:a", "aac"});
}
std::string SurroundWav() {
  return MakeMedia("surround-5.1.wav", Tone(2.0) + Args{"-ac", "6", "-channel_layout", "5.1", "-c:a", "pcm_s16le"});
}
std::string StereoM4a() { return AacM4a(); }

struct LayoutCase {
  const char* name;
  std::vector<std::string (*)()> inputs;  // one: a cut of the first second; more: a join
  const char* output;
  const char* codec;  // the engine's name, or FFmpeg's encoder name
  int forcedChannels;  // 0: not forced
  const char* expected;  // ffprobe channels,channel_layout of the output
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ReencodedLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ReencodedLayout, KeepsTheSourceLayoutWhenTheEncoderCarriesIt) {
  const LayoutCase& c = GetParam();
  std::vector<std::string> inputs;
  for (auto make : c.inputs) inputs.push_back(make());
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  JobRequest request = inputs.size() == 1 ? CutRequest(inputs[0], out, 0.5, 1.5, true) : JoinRequest(inputs, out);
  request.reencode->audioCodec = c.codec;
  request.reencode->channels = c.forcedChannels;
  Fill(job, request);
  runConversion(job);
  ASSERT_EQ(job.currentIndex.load(), static_cast<int>(inputs.size())) << FailureStepText(job.failureStep);
  EXPECT_EQ(ProbeValue(out, "stream=channels,channel_layout", "a:0"), c.expected);
  EXPECT_GT(DecodedSeconds(out), inputs.size() == 1 ? 0.95 : 3.9);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ReencodedLayout,
    ::testing::Values(
        LayoutCase{"cut_aac_keeps_5_1", {SurroundM4a}, "cut.m4a", "AAC", 0, "6\n5.1"},
        LayoutCase{"cut_flac_keeps_5_1", {SurroundWav}, "cut.flac", "flac", 0, "6\n5.1"},
        LayoutCase{"cut_mp3_downmixes", {SurroundM4a}, "cut.mp3", "MP3", 0, "2\nstereo"},
        LayoutCase{"cut_forced_stereo", {SurroundWav}, "cut.m4a", "AAC", 2, "2\nstereo"},
        LayoutCase{"cut_forced_mono", {SurroundM4a}, "cut.mp3", "MP3", 1, "1\nmono"},
        // The first input's layout is the join's; the stereo input is spread to it.
        LayoutCase{"join_aac_keeps_5_1", {SurroundM4a, StereoM4a}, "join.m4a", "AAC", 0, "6\n5.1"},
        LayoutCase{"join_mp3_downmixes", {SurroundWav, StereoM4a}, "join.mp3", "MP3", 0, "2\nstereo"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
