// What a person sees and hears in the outputs of cuts and joins: a white flash and a beep at
// known times in the inputs land at the times the range puts them, in step with each other.
// Inputs have key frames far apart, as real files do; a job that only gets the length and start
// time right fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/conversion.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/content_check.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

constexpr double kFrame = 0.04;  // one picture at 25 fps: the tolerance of every time below

using Times = std::vector<double>;

std::string Text(const Times& times) {
  std::ostringstream out;
  for (double t : times) out << t << " ";
  return out.str();
}

// `actual` holds exactly the times of `expected`, each within one frame.
void ExpectTimes(const Times& actual, const Times& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what << " at " << Text(actual) << ", expected " << Text(expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], kFrame) << what << " " << i << " at " << Text(actual);
  }
}

// 8 s of H.264 (one key frame, at the start) + AAC in MP4, flashes and beeps at 3 s and 6 s.
std::string OneKeyFrameMp4() {
  return MakeMedia("one_key.mp4", FlashBeepClip(8, {3, 6}) +
                                      Args{"-c:v", "libx264", "-g", "1000", "-sc_threshold", "0", "-pix_fmt",
                                           "yuv420p", "-c:a", "aac", "-shortest"});
}
// The same with a key frame every 2 s.
std::string TwoSecondGopMp4() {
  return MakeMedia("gop2.mp4", FlashBeepClip(8, {3, 6}) + Args{"-c:v", "libx264", "-g", "50", "-sc_threshold", "0",
                                                                 "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}
// One key frame, Vorbis and Opus sound in Matroska / WebM.
std::string OneKeyFrameVorbisMkv() {
  return MakeMedia("one_key_vorbis.mkv", FlashBeepClip(8, {3, 6}) + Args{"-c:v", "libx264", "-g", "1000", "-sc_threshold",
                                                                         "0", "-pix_fmt", "yuv420p", "-c:a",
                                                                         "libvorbis", "-shortest"});
}
std::string OneKeyFrameOpusWebm() {
  return MakeMedia("one_key_opus.webm",
                   FlashBeepClip(8, {3, 6}) + Args{"-c:v", "libvpx", "-g", "1000", "-b:v", "300k", "-deadline",
                                                   "realtime", "-cpu-used", "8", "-c:a", "libopus", "-shortest"});
}

// Theora + Vorbis in Ogg, FLV1 + MP3 in FLV: one key frame each; H.264 + AAC in AVI, a key
// frame every 2 s.
std::string OneKeyFrameOgg() {
  return MakeMedia("one_key.ogv", FlashBeepClip(8, {3, 6}) + Args{"-c:v", "libtheora", "-g", "1000", "-q:v", "5",
                                                                    "-c:a", "libvorbis", "-shortest"});
}
std::string OneKeyFrameFlv() {
  return MakeMedia("one_key.flv", FlashBeepClip(8, {3, 6}, 320, 240, 25, 44100) +
                                      Args{"-c:v", "flv1", "-g", "1000", "-q:v", "4", "-c:a", "libmp3lame", "-shortest"});
}
std::string H264AacAvi() {
  return MakeMedia("gop2.avi", FlashBeepClip(8, {3, 6}) + Args{"-c:v", "libx264", "-g", "50", "-sc_threshold", "0",
                                                                 "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// TwoSecondGopMp4 whose seek to a time before the second key frame fails.
std::string BrokenIndexMp4() { return WithBrokenIndex(TwoSecondGopMp4(), "broken_index.mp4"); }

struct CutCase {
  const char* name;
  std::string (*input)();
  double start, end;
  bool indirect;
  // Input seconds shown at output time 0: the start for a re-encoded cut, the key frame at or
  // before it for a copied one.
  double origin;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

// The times of `source` from `origin` up to `end`, moved to start at 0.
Times Shifted(const Times& source, double origin, double end) {
  Times shifted;
  for (double t : source) {
    if (t >= origin - kFrame && t < end) shifted.push_back(t - origin);
  }
  return shifted;
}

class ContentOfCut : public ::testing::TestWithParam<CutCase> {};

// The output shows and plays what the source does from the cut's origin on: its flashes and beeps
// keep their distances from the origin and from each other (also where the source itself has
// them apart, as an AVI with B-frames and AAC priming does).
TEST_P(ContentOfCut, FlashAndBeepLandWhereTheRangePutsThem) {
  const CutCase& c = GetParam();
  TempDir dir;
  const std::string input = c.input();
  const std::string out = dir.file(c.indirect ? "cut.mp4" : "cut" + input.substr(input.find_last_of('.')));
  ConversionJob job;
  FillVideoCut(job, input, out, c.start, c.end, c.indirect);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  const double outputEnd = c.end;  // events up to the chosen end, whatever the origin
  ExpectTimes(FlashTimes(out), Shifted(FlashTimes(input), c.origin, outputEnd), "flashes");
  ExpectTimes(BeepTimes(out), Shifted(BeepTimes(input), c.origin, outputEnd), "beeps");
  EXPECT_EQ(DecodeErrorLines(out), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ContentOfCut,
    ::testing::Values(
        // Re-encoded: exact at the start, wherever the key frames are.
        CutCase{"indirect_before_second_key_frame", OneKeyFrameMp4, 2.5, 7, true, 2.5},
        CutCase{"indirect_from_the_start", OneKeyFrameMp4, 0, 4, true, 0},
        CutCase{"indirect_between_key_frames", TwoSecondGopMp4, 2.9, 6.5, true, 2.9},
        CutCase{"indirect_vorbis", OneKeyFrameVorbisMkv, 2.5, 7, true, 2.5},
        CutCase{"indirect_opus", OneKeyFrameOpusWebm, 1.25, 7, true, 1.25},
        CutCase{"indirect_ogg", OneKeyFrameOgg, 2.5, 7, true, 2.5},
        CutCase{"indirect_flv", OneKeyFrameFlv, 2.5, 7, true, 2.5},
        CutCase{"indirect_avi", H264AacAvi, 2.5, 7, true, 2.5},
        // The seek to the start fails: the input is read from its beginning.
        CutCase{"indirect_broken_index", BrokenIndexMp4, 1.5, 7, true, 1.5},
        // Copied: from the key frame at or before the start, picture and sound in step.
        CutCase{"direct_one_key_frame", OneKeyFrameMp4, 2.5, 7, false, 0},
        CutCase{"direct_two_second_gop", TwoSecondGopMp4, 2.5, 7, false, 2},
        CutCase{"direct_vorbis", OneKeyFrameVorbisMkv, 2.5, 7, false, 0},
        CutCase{"direct_ogg", OneKeyFrameOgg, 2.5, 7, false, 0},
        CutCase{"direct_flv", OneKeyFrameFlv, 2.5, 7, false, 0},
        CutCase{"direct_avi", H264AacAvi, 2.5, 7, false, 2},
        CutCase{"direct_broken_index", BrokenIndexMp4, 1.5, 7, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Joins ----

// 3 s clips with a flash and a beep at 1 s (first) and 0.5 s (the others), in the containers a
// join meets. Each encodes its sound with its own priming, which its container hides.
std::string FirstClip(const char* extension, const Args& codecs) {
  return MakeMedia(std::string("join_first.") + extension, FlashBeepClip(3, {1}) + codecs);
}
std::string LaterClip(const char* extension, const Args& codecs) {
  return MakeMedia(std::string("join_later.") + extension, FlashBeepClip(3, {0.5}) + codecs);
}
const Args kMp4Codecs = {"-c:v", "libx264", "-g", "1000", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"};
const Args kWebmCodecs = {"-c:v", "libvpx", "-b:v", "300k", "-deadline", "realtime", "-cpu-used", "8",
                          "-c:a", "libopus", "-shortest"};
const Args kMkvCodecs = {"-c:v", "libx264", "-g", "1000", "-pix_fmt", "yuv420p", "-c:a", "libvorbis", "-shortest"};

struct JoinCase {
  const char* name;
  const char* extension;
  const Args* codecs;
  bool indirect;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class ContentOfJoin : public ::testing::TestWithParam<JoinCase> {};

// Every input's flash and beep come where that input starts in the output plus their time in
// it, in step: a seam neither delays the sound nor the pictures of the inputs after it.
TEST_P(ContentOfJoin, EveryInputsFlashAndBeepStayInStep) {
  const JoinCase& c = GetParam();
  TempDir dir;
  const std::string first = FirstClip(c.extension, *c.codecs);
  const std::string later = LaterClip(c.extension, *c.codecs);
  const std::string out = dir.file(std::string("joined.") + (c.indirect ? "mp4" : c.extension));
  ConversionJob job;
  FillVideoJoin(job, {first, later, later}, out, c.indirect);
  runConversion(job);
  ASSERT_EQ(job.fileState[2].load(), FileState::Done) << FailureStepText(job.failureStep);
  const Times flashes = FlashTimes(out);
  const Times beeps = BeepTimes(out);
  ASSERT_EQ(flashes.size(), 3u) << Text(flashes);
  ASSERT_EQ(beeps.size(), 3u) << Text(beeps);
  // Each input as its source plays it, from where it starts in the output: the first at 0, the
  // others 3 s after the one before (a copied input may add its sound's priming, a fraction of a
  // frame, at its seam).
  const Times firstFlash = FlashTimes(first), firstBeep = BeepTimes(first);
  const Times laterFlash = FlashTimes(later), laterBeep = BeepTimes(later);
  ASSERT_EQ(firstFlash.size() + firstBeep.size() + laterFlash.size() + laterBeep.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    const double sourceFlash = i == 0 ? firstFlash[0] : laterFlash[0];
    const double sourceBeep = i == 0 ? firstBeep[0] : laterBeep[0];
    EXPECT_NEAR(beeps[i] - flashes[i], sourceBeep - sourceFlash, kFrame)
        << "input " << i << ": flashes " << Text(flashes) << "beeps " << Text(beeps);
    EXPECT_NEAR(flashes[i], 3.0 * static_cast<double>(i) + sourceFlash, 2 * kFrame)
        << "input " << i << ": flashes " << Text(flashes);
  }
  EXPECT_EQ(DecodeErrorLines(out), 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, ContentOfJoin,
                         ::testing::Values(JoinCase{"direct_mp4_aac", "mp4", &kMp4Codecs, false},
                                           JoinCase{"direct_webm_opus", "webm", &kWebmCodecs, false},
                                           JoinCase{"direct_mkv_vorbis", "mkv", &kMkvCodecs, false},
                                           JoinCase{"indirect_mp4_aac", "mp4", &kMp4Codecs, true},
                                           JoinCase{"indirect_webm_opus", "webm", &kWebmCodecs, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
