// The direct-join rule: which files can follow each other in one copied stream. Pairs that must
// join are joined by copying and decoded without an error; pairs that must not name what differs.
// A re-encoding join takes what the copy cannot: files without sound among files with it keep
// everyone's sound in step.
#include <gtest/gtest.h>

#include "engine/conversion.h"
#include "engine/media_probe.h"
#include "engine/video_direct_join_rule.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/content_check.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

// 1 s clips, 160x120 at 25 fps with a tone, H.264 + AAC in MP4 unless the row says otherwise.
Args Clip(const Args& codecs) { return PatternWithTone(1, 160, 120, 25) + codecs; }
const Args kH264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-profile:v", "high", "-c:a", "aac", "-ar", "44100",
                    "-ac", "2"};

std::string H264A() { return MakeMedia("rule_h264_a.mp4", Clip(kH264)); }
std::string H264B() { return MakeMedia("rule_h264_b.mp4", Clip(kH264)); }  // the same settings
// The same profile, other encoder settings: other parameter sets.
std::string H264OtherRefs() {
  return MakeMedia("rule_h264_refs.mp4", Clip(kH264 + Args{"-refs", "1", "-bf", "0", "-r", "30"}));
}
std::string H264Sound48k() { return MakeMedia("rule_h264_48k.mp4", Clip(kH264 + Args{"-ar", "48000"})); }
std::string H264Mono() { return MakeMedia("rule_h264_mono.mp4", Clip(kH264 + Args{"-ac", "1"})); }
std::string H264Mute() { return MakeMedia("rule_h264_mute.mp4", Clip(kH264 + Args{"-an"})); }
std::string H264Yuv444() {
  return MakeMedia("rule_h264_444.mp4", Clip(Args{"-c:v", "libx264", "-pix_fmt", "yuv444p", "-profile:v", "high444",
                                                  "-c:a", "aac", "-ar", "44100", "-ac", "2"}));
}
const Args kVp8 = {"-c:v", "libvpx", "-b:v", "200k", "-deadline", "realtime", "-cpu-used", "8", "-c:a", "libvorbis"};
std::string Vp8A() { return MakeMedia("rule_vp8_a.webm", Clip(kVp8)); }
std::string Vp8B() { return MakeMedia("rule_vp8_b.webm", Clip(kVp8)); }
std::string Vp9() {
  return MakeMedia("rule_vp9.webm", Clip(Args{"-c:v", "libvpx-vp9", "-b:v", "200k", "-deadline", "realtime",
                                              "-cpu-used", "8", "-c:a", "libvorbis"}));
}

video::JoinCandidate Candidate(const std::string& path) {
  const MediaProbeResult probe = MediaProbe(path, Program::Clip);
  EXPECT_TRUE(probe.Accepted()) << path;
  return {path, probe.sourceWidth, probe.sourceHeight, probe.sourceVideoProfile, probe.streams};
}

struct RuleCase {
  const char* name;
  std::string (*first)();
  std::string (*second)();
  video::JoinDifference difference;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class DirectJoinRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DirectJoinRule, JoinsOnlyWhatDecodesAsOneStream) {
  const RuleCase& c = GetParam();
  const std::string first = c.first(), second = c.second();
  const video::DirectJoinVerdict verdict = video::CheckDirectJoin({Candidate(first), Candidate(second)});
  EXPECT_EQ(verdict.difference, c.difference) << video::DirectJoinRefusal({Candidate(first), Candidate(second)});
  if (!verdict.allowed()) {
    EXPECT_EQ(verdict.file, 1u);
    EXPECT_NE(video::DirectJoinRefusal({Candidate(first), Candidate(second)}).find("rule_"), std::string::npos);
    return;
  }
  TempDir dir;
  const std::string out = dir.file("joined" + first.substr(first.find_last_of('.')));
  ConversionJob job;
  FillVideoJoin(job, {first, second}, out, false);
  runConversion(job);
  ASSERT_EQ(job.fileState[1].load(), FileState::Done) << FailureStepText(job.failureStep) << " " << job.failureDetail;
  EXPECT_EQ(DecodeErrorLines(out), 0);
  EXPECT_NEAR(ProbeDuration(out), ProbeDuration(first) + ProbeDuration(second), 0.1);
}

using video::JoinDifference;
INSTANTIATE_TEST_SUITE_P(
    Engine, DirectJoinRule,
    ::testing::Values(RuleCase{"h264_same_settings", H264A, H264B, JoinDifference::None},
                      RuleCase{"vp8_same_settings", Vp8A, Vp8B, JoinDifference::None},
                      RuleCase{"h264_other_parameter_sets", H264A, H264OtherRefs, JoinDifference::VideoSetUp},
                      RuleCase{"h264_other_pixel_format", H264A, H264Yuv444, JoinDifference::PixelFormat},
                      RuleCase{"aac_other_sample_rate", H264A, H264Sound48k, JoinDifference::SampleRate},
                      RuleCase{"aac_other_channels", H264A, H264Mono, JoinDifference::Channels},
                      RuleCase{"without_sound", H264Mute, H264A, JoinDifference::StreamSet},
                      RuleCase{"vp8_then_vp9", Vp8A, Vp9, JoinDifference::VideoCodec},
                      RuleCase{"other_container", H264A, Vp8A, JoinDifference::FileType}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A re-encoding join of files with and without sound ----

// 2 s clips with a flash and a beep at 1 s; the mute one has neither sound nor beep.
std::string MuteFlashClip() {
  return MakeMedia("mute_flash.mp4", FlashBeepClip(2, {1}) + Args{"-map", "0:v", "-c:v", "libx264", "-pix_fmt",
                                                                   "yuv420p"});
}
std::string LoudFlashClip() {
  return MakeMedia("loud_flash.mp4", FlashBeepClip(2, {1}) + Args{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
                                                                   "aac", "-shortest"});
}

struct MixedCase {
  const char* name;
  std::vector<std::string (*)()> inputs;
  std::vector<double> beeps;  // expected beeps in the output, seconds
};
void PrintTo(const MixedCase& c, std::ostream* os) { *os << c.name; }

class MixedSoundJoin : public ::testing::TestWithParam<MixedCase> {};

// Every input's pictures come in turn; the sound of each input with sound plays under its own
// pictures, silence under a mute one's.
TEST_P(MixedSoundJoin, KeepsEveryInputsSoundInStep) {
  const MixedCase& c = GetParam();
  std::vector<std::string> inputs;
  for (auto make : c.inputs) inputs.push_back(make());
  TempDir dir;
  const std::string out = dir.file("joined.mp4");
  ConversionJob job;
  FillVideoJoin(job, inputs, out, true);
  runConversion(job);
  ASSERT_EQ(job.fileState[inputs.size() - 1].load(), FileState::Done)
      << FailureStepText(job.failureStep) << " " << job.failureDetail;
  const std::vector<double> flashes = FlashTimes(out);
  const std::vector<double> beeps = BeepTimes(out);
  ASSERT_EQ(flashes.size(), inputs.size());
  ASSERT_EQ(beeps.size(), c.beeps.size());
  for (size_t i = 0; i < c.beeps.size(); ++i) EXPECT_NEAR(beeps[i], c.beeps[i], 0.04) << i;
  EXPECT_NEAR(DecodedSoundSeconds(out), 2.0 * static_cast<double>(inputs.size()), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Engine, MixedSoundJoin,
                         ::testing::Values(MixedCase{"mute_first", {MuteFlashClip, LoudFlashClip}, {3}},
                                           MixedCase{"mute_between", {LoudFlashClip, MuteFlashClip, LoudFlashClip}, {1, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
