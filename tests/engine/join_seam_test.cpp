// Re-encoding joins of one continuous tone cut into files of different kinds: the joined sound
// decodes as the same unbroken tone (no silence, no jump at the seams) and lasts as long as the
// inputs together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/conversion.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/temp_dir.h"


namespace quandle::test {
namespace {

// 441 Hz at 44100 Hz is exactly 100 samples a period, so whole seconds of it end where they
// began: the inputs laid end to end are one unbroken tone. The MP3 and AAC inputs carry their
// encoder's delay and padding (LAME tag, MP4 edit list), which must not reach the output.
constexpr int kRate = 44100;
constexpr int kToneHz = 441;
constexpr int kPeriod = kRate / kToneHz;

const Args kMp3 = {"-c:a", "libmp3lame", "-b:a", "128k"};

std::string ToneMp3() { return MakeMedia("seam-3s.mp3", Tone(3.0, kToneHz) + kMp3); }
std::string ToneM4a() { return MakeMedia("seam-2s.m4a", Tone(2.0, kToneHz) + Args{"-c:a", "aac", "-b:a", "128k"}); }
std::string ToneWav() { return MakeMedia("seam-1s.wav", Tone(1.0, kToneHz) + Args{"-c:a", "pcm_s16le"}); }
std::string ToneOgg() { return MakeMedia("seam-2s.ogg", Tone(2.0, kToneHz) + Args{"-c:a", "libvorbis"}); }

// The first audio stream decoded by ffmpeg, mixed to one channel at 44100 Hz.
std::vector<float> DecodeMono(const std::string& path) {
  std::string pcm;
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
              std::to_string(kRate), "-f", "f32le", "pipe:1"},
             &pcm);
  std::vector<float> samples(pcm.size() / sizeof(float));
  std::memcpy(samples.data(), pcm.data(), samples.size() * sizeof(float));
  return samples;
}

double PeriodRms(const std::vector<float>& s, size_t from) {
  double sum = 0;
  for (size_t i = from; i < from + kPeriod; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / kPeriod);
}

// Where the decoded tone falls short of one unbroken sine: the weakest period's loudness
// against the median period's (a gap of silence or a fade drops it), and the largest miss of
// the sine's own recurrence x[n+1] = 2 cos(w) x[n] - x[n-1], against the tone's amplitude (a
// jump in phase or a click shows there; codec noise stays far below).
struct ToneBreaks {
  double weakestPeriod = 0;  // share of the median period's RMS
  double largestJump = 0;    // share of the amplitude
};

ToneBreaks FindBreaks(const std::vector<float>& s) {
  ToneBreaks breaks;
  if (s.size() < 4 * kPeriod) return breaks;
  // The first and last periods may be shaped by the codec's start and end.
  std::vector<double> rms;
  for (size_t from = kPeriod; from + 2 * kPeriod <= s.size(); from += kPeriod) rms.push_back(PeriodRms(s, from));
  std::vector<double> sorted = rms;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double median = sorted[sorted.size() / 2];
  if (median <= 0) return breaks;
  breaks.weakestPeriod = *std::min_element(rms.begin(), rms.end()) / median;
  const double amplitude = median * std::sqrt(2.0);
  const double twoCos = 2 * std::cos(2 * M_PI / kPeriod);
  double largest = 0;
  for (size_t n = kPeriod; n + kPeriod < s.size(); ++n) {
    largest = std::max(largest, std::fabs(s[n + 1] - twoCos * s[n] + s[n - 1]));
  }
  breaks.largestJump = largest / amplitude;
  return breaks;
}

struct SeamCase {
  const char* name;
  std::vector<std::string (*)()> inputs;
  double seconds;  // the inputs together
  const char* output;
  const char* codec;  // the engine's name, or FFmpeg's encoder name
  int frameSamples;  // one frame of the output codec
};
void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.name; }

class JoinedTone : public ::testing::TestWithParam<SeamCase> {};

TEST_P(JoinedTone, PlaysOnWithoutGapOrClickAndKeepsTheLength) {
  const SeamCase& c = GetParam();
  std::vector<std::string> inputs;
  for (auto make : c.inputs) inputs.push_back(make());
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  JobRequest request = JoinRequest(inputs, out);
  request.reencode->audioCodec = c.codec;
  Fill(job, request);
  runConversion(job);
  ASSERT_EQ(job.currentIndex.load(), static_cast<int>(inputs.size())) << FailureStepText(job.failureStep);

  const std::vector<float> decoded = DecodeMono(out);
  const double expected = c.seconds * kRate;
  EXPECT_NEAR(static_cast<double>(decoded.size()), expected, c.frameSamples)
      << "decoded " << decoded.size() << " samples, the inputs hold " << expected;
  // The sound the container says it holds (an MP4's edit list ends before the last frame's
  // padding, which ffmpeg still decodes).
  std::vector<float> stated = decoded;
  const double statedSeconds = std::atof(ProbeValue(out, "stream=duration", "a:0").c_str());
  if (statedSeconds > 0 && statedSeconds * kRate < stated.size()) stated.resize(std::lround(statedSeconds * kRate));
  EXPECT_NEAR(static_cast<double>(stated.size()), expected, c.frameSamples);
  const ToneBreaks breaks = FindBreaks(stated);
  EXPECT_GT(breaks.weakestPeriod, 0.8) << "a period falls silent";
  EXPECT_LT(breaks.largestJump, 0.2) << "the tone jumps";
}

INSTANTIATE_TEST_SUITE_P(
    Engine, JoinedTone,
    ::testing::Values(
        SeamCase{"mp3_mp3_to_mp3", {ToneMp3, ToneMp3}, 6.0, "joined.mp3", "MP3", 1152},
        SeamCase{"m4a_mp3_m4a_to_mp3", {ToneM4a, ToneMp3, ToneM4a}, 7.0, "joined.mp3", "MP3", 1152},
        SeamCase{"wav_ogg_to_m4a", {ToneWav, ToneOgg}, 3.0, "joined.m4a", "AAC", 1024},
        SeamCase{"all_kinds_to_m4a", {ToneOgg, ToneM4a, ToneMp3, ToneWav}, 8.0, "joined.m4a", "AAC", 1024},
        SeamCase{"all_kinds_to_wav", {ToneMp3, ToneWav, ToneM4a, ToneOgg}, 8.0, "joined.wav",
                 "pcm_s16le", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
