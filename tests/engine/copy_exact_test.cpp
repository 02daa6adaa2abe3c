// Direct cuts that must be exact where the format allows it: sound stored ahead of the pictures,
// MP3 encoder delay and padding, PCM cut at any sample, FLAC frames numbered from 0. Checked by
// reading the outputs back with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/conversion.h"
#include "tests/engine/copy_fixtures.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

constexpr int kRate = 44100;
constexpr double kOneSample = 1.0 / kRate;

// ---- Sound stored ahead of the pictures ----

struct AheadCase {
  const char* name;
  double start, end;
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class SoundStoredAhead : public ::testing::TestWithParam<AheadCase> {};

TEST_P(SoundStoredAhead, StartsWithThePictures) {
  const AheadCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file("cut.mp4");
  ConversionJob job;
  FillVideoCut(job, AudioAheadMp4(), out, c.start, c.end, false);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  // Key frames every second: these cuts start at 0.
  EXPECT_NEAR(StreamStart(out, "a:0"), StreamStart(out, "v:0"), 0.05);
  EXPECT_NEAR(StreamSeconds(out, "a:0"), c.end, 0.05);
  EXPECT_NEAR(StreamSeconds(out, "v:0"), c.end, 0.25);  // give or take the frames reordering needs
}

INSTANTIATE_TEST_SUITE_P(Engine, SoundStoredAhead,
                         ::testing::Values(AheadCase{"from_start", 0.0, 1.5},
                                           AheadCase{"inside_stored_ahead_sound", 0.2, 0.8}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- MP3 encoder delay and padding (the LAME header, as ffprobe's demuxer reads it back) ----

// The skip of the first packet and the discard padding of the last, from their side data
// (-1 when the packet has none).
struct EdgeSkips {
  long firstSkip = -1;
  long lastPadding = -1;
};
EdgeSkips ReadEdgeSkips(const std::string& path) {
  std::vector<std::string> packets;
  for (const std::string& line : ProbePacketLines(path, "a:0", "pts:packet_side_data=skip_samples,discard_padding")) {
    if (!line.empty()) packets.push_back(line);
  }
  EdgeSkips edges;
  if (packets.empty()) return edges;
  auto field = [](const std::string& line, int index) -> long {
    size_t at = 0;
    for (int i = 0; i < index; ++i) {
      at = line.find(',', at);
      if (at == std::string::npos) return -1;
      ++at;
    }
    return std::atol(line.c_str() + at);
  };
  edges.firstSkip = field(packets.front(), 1);
  edges.lastPadding = field(packets.back(), 2);
  return edges;
}

// An MPEG audio decoder's own delay: what players skip when the encoder's delay is 0.
constexpr long kDecoderDelay = 529;

struct Mp3Case {
  const char* name;
  double start, end;  // TaggedMp3 lasts 3 s
  bool sourceDelay;   // the output starts at the source's first frame
  bool sourcePadding; // the output ends with the source's last frame
};
void PrintTo(const Mp3Case& c, std::ostream* os) { *os << c.name; }

class Mp3CopyCut : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3CopyCut, KeepsTheRealDelayAndPadding) {
  const Mp3Case& c = GetParam();
  const EdgeSkips source = ReadEdgeSkips(TaggedMp3());
  ASSERT_GT(source.firstSkip, kDecoderDelay);
  ASSERT_GT(source.lastPadding, 0);
  TempDir dir;
  const std::string out = dir.file("cut.mp3");
  ConversionJob job;
  FillCut(job, TaggedMp3(), out, c.start, c.end, false);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  const EdgeSkips cut = ReadEdgeSkips(out);
  EXPECT_EQ(cut.firstSkip, c.sourceDelay ? source.firstSkip : kDecoderDelay);
  EXPECT_EQ(cut.lastPadding, c.sourcePadding ? source.lastPadding : -1);
}

INSTANTIATE_TEST_SUITE_P(Engine, Mp3CopyCut,
                         ::testing::Values(Mp3Case{"from_start", 0.0, 1.0, true, false},
                                           Mp3Case{"middle", 1.0, 2.0, false, false},
                                           Mp3Case{"to_end", 1.0, 3.5, false, true},
                                           Mp3Case{"whole", 0.0, 3.5, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- PCM: any sample ----

// The first audio stream decoded to 16-bit stereo 44100 Hz.
std::string DecodedPcm(const std::string& path) {
  std::string pcm;
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "2", "-ar", "44100", "-f",
              "s16le", "pipe:1"},
             &pcm);
  return pcm;
}
constexpr size_t kBytesPerSample = 4;  // 16-bit stereo

std::string Aiff() { return MakeMedia("tone.aiff", Tone(3.0, 523) + Args{"-c:a", "pcm_s16be"}); }
std::string Wav24() { return MakeMedia("tone24.wav", Tone(3.0, 523) + Args{"-c:a", "pcm_s24le"}); }

struct PcmCase {
  const char* name;
  std::string (*input)();
  const char* demuxer;
  double start, end;
  const char* output;
};
void PrintTo(const PcmCase& c, std::ostream* os) { *os << c.name; }

class PcmCopyCut : public ::testing::TestWithParam<PcmCase> {};

TEST_P(PcmCopyCut, HoldsExactlyTheRange) {
  const PcmCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  JobRequest request = CutRequest(c.input(), out, c.start, c.end, false);
  request.inputs[0].demuxer = c.demuxer;
  request.muxer = c.demuxer;
  Fill(job, request);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);

  const size_t first = static_cast<size_t>(std::llround(c.start * kRate)) * kBytesPerSample;
  const size_t count = static_cast<size_t>(std::llround((c.end - c.start) * kRate)) * kBytesPerSample;
  const std::string source = DecodedPcm(c.input());
  const std::string cut = DecodedPcm(out);
  ASSERT_GE(source.size(), first + count);
  EXPECT_EQ(cut.size() / kBytesPerSample, count / kBytesPerSample);
  EXPECT_TRUE(cut == source.substr(first, count)) << "not the source's samples of the range";
}

INSTANTIATE_TEST_SUITE_P(
    Engine, PcmCopyCut,
    ::testing::Values(PcmCase{"wav", WavAsMp3, "wav", 1.0, 2.0, "cut.wav"},
                      PcmCase{"wav_odd_times", WavAsMp3, "wav", 0.3712, 1.6071, "cut.wav"},
                      PcmCase{"wav_from_start", WavAsMp3, "wav", 0.0, 1.234, "cut.wav"},
                      PcmCase{"wav_to_end", WavAsMp3, "wav", 2.5, 3.0, "cut.wav"},
                      PcmCase{"wav_24_bit", Wav24, "wav", 0.61, 1.77, "cut.wav"},
                      PcmCase{"aiff", Aiff, "aiff", 0.37, 1.61, "cut.aiff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PcmCopyCut, PcmInMovWithPicturesEndsAtTheEnd) {
  TempDir dir;
  const std::string out = dir.file("cut.mp4");
  ConversionJob job;
  JobRequest request = VideoCutRequest(PcmMp4(), out, 0.5, 1.5, false);
  request.muxer = "mov";  // MP4 takes no PCM
  Fill(job, request);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  // One key frame at 0: sound and pictures from there to the chosen end.
  EXPECT_NEAR(StreamStart(out, "a:0"), StreamStart(out, "v:0"), kOneSample);
  EXPECT_NEAR(StreamSeconds(out, "a:0"), 1.5, kOneSample);
  EXPECT_NEAR(StreamSeconds(out, "v:0"), 1.5, 0.25);
}

// ---- FLAC: frames numbered from 0 ----

struct FlacCase {
  const char* name;
  const char* frameSize;  // samples per frame; from 128 frames on a number takes two bytes
  double start, end;
};
void PrintTo(const FlacCase& c, std::ostream* os) { *os << c.name; }

class FlacCopyCut : public ::testing::TestWithParam<FlacCase> {};

TEST_P(FlacCopyCut, StartsAtZeroAndDecodesCleanly) {
  const FlacCase& c = GetParam();
  const std::string input = MakeMedia(std::string("flac-") + c.frameSize + ".flac",
                                      Tone(3.0) + Args{"-c:a", "flac", "-frame_size", c.frameSize});
  TempDir dir;
  const std::string out = dir.file("cut.flac");
  ConversionJob job;
  FillCut(job, input, out, c.start, c.end, false);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);

  EXPECT_NEAR(StreamStart(out, "a:0"), 0.0, kOneSample);
  // Every frame's header and CRCs check out.
  std::string errors;
  RunProgram({"sh", "-c", "ffmpeg -nostdin -v error -err_detect crccheck+bitstream -i \"$0\" -f null - 2>&1", out},
             &errors);
  EXPECT_EQ(errors, "");
  // STREAMINFO's sample count (the duration a player shows) matches the frames.
  const double packets = StreamSeconds(out, "a:0");
  EXPECT_NEAR(std::atof(ProbeValue(out, "format=duration").c_str()), packets, 0.001);
  EXPECT_GE(packets, c.end - c.start);
  EXPECT_LE(packets, c.end - c.start + 0.25);  // whole frames at each side
}

INSTANTIATE_TEST_SUITE_P(Engine, FlacCopyCut,
                         ::testing::Values(FlacCase{"middle", "4608", 1.0, 2.0},
                                           FlacCase{"to_the_short_last_frame", "4608", 2.2, 3.0},
                                           FlacCase{"two_byte_frame_numbers", "256", 1.5, 2.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
