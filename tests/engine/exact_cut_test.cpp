// The exact cut: the output holds exactly the source's pictures of the range (the copied ones bit
// for bit), starts with the picture shown at the start, decodes without an error and keeps
// picture and sound in step; what cannot be matched falls back to the indirect cut with a reason,
// never to a broken file. Sources have key pictures 2 s apart (0.48 s for MPEG-2), with B
// pictures, open and closed groups, 10 bits, a phone's varying frame rate and rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/conversion.h"
#include "engine/engine_internal.h"
#include "engine/job_request.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/content_check.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

// 6 s with a flash and a beep at 0.8 s (before every cut's start), 2.8 s and 4.6 s.
Args Clip(int sampleRate = 48000, double fps = 25) { return FlashBeepClip(6, {0.8, 2.8, 4.6}, 320, 240, fps, sampleRate); }

// One picture of the sources (25 fps): how far a flash or a beep may land from its place.
constexpr double kFrameSeconds = 0.04;

const Args kGop2s = {"-g", "50", "-keyint_min", "50", "-sc_threshold", "0"};

std::string H264NoBFrames() {
  return MakeMedia("exact-h264-0b.mp4", Clip() + kGop2s + Args{"-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p",
                                                                 "-c:a", "aac", "-shortest"});
}
std::string H264ThreeBFrames() {
  return MakeMedia("exact-h264-3b.mp4", Clip() + kGop2s + Args{"-c:v", "libx264", "-bf", "3", "-pix_fmt", "yuv420p",
                                                                 "-c:a", "aac", "-shortest"});
}
std::string H264Baseline() {
  return MakeMedia("exact-h264-base.mp4", Clip() + kGop2s + Args{"-c:v", "libx264", "-profile:v", "baseline",
                                                                   "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}
std::string H264TenBit() {
  return MakeMedia("exact-h264-10.mp4", Clip() + kGop2s + Args{"-c:v", "libx264", "-bf", "3", "-pix_fmt",
                                                                 "yuv420p10le", "-c:a", "aac", "-shortest"});
}
std::string H264ThreeBFramesMkv() {
  return MakeMedia("exact-h264-3b.mkv", Clip() + kGop2s + Args{"-c:v", "libx264", "-bf", "3", "-pix_fmt", "yuv420p",
                                                                 "-c:a", "aac", "-shortest"});
}
// A phone's recording: 30 fps with every fifth picture missing (a varying frame rate), a 90 kHz
// clock, key pictures every second, turned 90 degrees, AAC at 48 kHz.
std::string PhoneVfrRotated() {
  const std::string upright =
      MakeMedia("exact-phone-upright.mp4",
                Clip(48000, 30) + Args{"-vf", "select='not(eq(mod(n\\,5)\\,3))'", "-fps_mode", "vfr", "-c:v", "libx264",
                                       "-profile:v", "high", "-bf", "0", "-g", "30", "-sc_threshold", "0", "-pix_fmt",
                                       "yuv420p", "-video_track_timescale", "90000", "-c:a", "aac", "-shortest"});
  // This FFmpeg's command line keeps "rotate" only on a copy (and reads it counter-clockwise).
  return MakeMedia("exact-phone.mp4", {"-i", upright, "-c", "copy", "-metadata:s:v:0", "rotate=270"});
}
// 10 fps: a picture lasts longer than several AAC blocks, so a start late in one lies well after
// the time the output starts from.
std::string H264TenFps() {
  return MakeMedia("exact-h264-10fps.mp4", Clip(48000, 10) + Args{"-g", "20", "-keyint_min", "20", "-sc_threshold", "0",
                                                                   "-c:v", "libx264", "-bf", "2", "-pix_fmt", "yuv420p",
                                                                   "-c:a", "aac", "-shortest"});
}
std::string Mpeg2ClosedGop() {
  return MakeMedia("exact-mpeg2.mpg", Clip(48000) + Args{"-c:v", "mpeg2video", "-q:v", "4", "-bf", "2", "-g", "12",
                                                          "-flags", "+cgop", "-sc_threshold", "1000000000", "-c:a", "mp2", "-shortest"});
}
std::string Flv1() {
  return MakeMedia("exact-flv1.flv", Clip(44100) + kGop2s + Args{"-c:v", "flv1", "-q:v", "4", "-c:a", "libmp3lame",
                                                                   "-shortest"});
}
// HEVC with closed groups: every key picture an IDR picture; `more` x265 settings.
Args Hevc(const char* pixelFormat, const std::string& more = ":open-gop=0") {
  const std::string x265 = "keyint=50:min-keyint=50:scenecut=0:bframes=3:log-level=error" + more;
  return {"-c:v", "libx265", "-preset", "veryfast", "-x265-params", x265, "-pix_fmt", pixelFormat,
          "-c:a", "aac", "-shortest"};
}
std::string HevcThreeBFrames() { return MakeMedia("exact-hevc-3b.mp4", Clip() + Hevc("yuv420p")); }
std::string HevcTenBit() { return MakeMedia("exact-hevc-10.mp4", Clip() + Hevc("yuv420p10le")); }
std::string HevcThreeBFramesMkv() { return MakeMedia("exact-hevc-3b.mkv", Clip() + Hevc("yuv420p")); }
// IDR pictures followed by two leading pictures shown before them (RADL).
std::string HevcLeadingPictures() {
  return MakeMedia("exact-hevc-radl.mp4", Clip() + Hevc("yuv420p", ":open-gop=0:radl=2"));
}
// VP9 with hidden reference frames (the encoder's usual), key frames 2 s apart.
Args Vp9(const char* pixelFormat) {
  return kGop2s + Args{"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-deadline", "good", "-cpu-used", "4",
                       "-row-mt", "1", "-pix_fmt", pixelFormat, "-c:a", "libopus", "-shortest"};
}
std::string Vp9Webm() { return MakeMedia("exact-vp9.webm", Clip() + Vp9("yuv420p")); }
std::string Vp9TenBitWebm() { return MakeMedia("exact-vp9-10.webm", Clip() + Vp9("yuv420p10le")); }
// VP8 at a constrained quality, key frames 2 s apart.
std::string Vp8Webm() {
  return MakeMedia("exact-vp8.webm", Clip() + kGop2s + Args{"-c:v", "libvpx", "-crf", "10", "-b:v", "1M", "-c:a",
                                                            "libvorbis", "-shortest"});
}
// Fall-backs: key pictures that are not IDR pictures (H.264 recovery points, HEVC CRA pictures
// with leading pictures that refer to the group before); MPEG-4 Part 2; WMV.
std::string HevcOpenGop() { return MakeMedia("exact-hevc-open.mp4", Clip() + Hevc("yuv420p", ":open-gop=1")); }
std::string H264OpenGop() {
  return MakeMedia("exact-h264-open.mp4", Clip() + Args{"-c:v", "libx264", "-bf", "3", "-x264-params",
                                                          "open-gop=1:keyint=50:min-keyint=50:scenecut=0", "-pix_fmt",
                                                          "yuv420p", "-c:a", "aac", "-shortest"});
}
std::string Mpeg4Mp4() {
  return MakeMedia("exact-mpeg4.mp4", Clip(44100) + kGop2s + Args{"-c:v", "mpeg4", "-q:v", "4", "-c:a",
                                                                    "aac", "-shortest"});
}
std::string Wmv2Asf() {
  return MakeMedia("exact-wmv2.wmv", Clip(44100) + kGop2s + Args{"-c:v", "wmv2", "-q:v", "4", "-c:a", "wmav2",
                                                                   "-shortest"});
}

struct ExactCase {
  const char* name;
  std::string (*input)();
  const char* extension;  // of the output
  double start, end;
  bool exact;             // false: the indirect cut is made instead, with a reason
  const char* pixelFormat = "yuv420p";
  // The first copied picture is written spoilt (SpoilExactCopiesForTests): the read-back must
  // find it unlike the source's, and the cut is made again as an indirect cut.
  bool spoilCopy = false;
};

// Spoils the exact cuts' first copied pictures while it lives.
class SpoiltCopies {
 public:
  explicit SpoiltCopies(bool spoil) : spoil_(spoil) { engine::SpoilExactCopiesForTests(spoil_); }
  ~SpoiltCopies() { engine::SpoilExactCopiesForTests(false); }
  SpoiltCopies(const SpoiltCopies&) = delete;
  SpoiltCopies& operator=(const SpoiltCopies&) = delete;

 private:
  bool spoil_;
};
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

std::string Text(const std::vector<double>& times) {
  std::ostringstream out;
  for (double t : times) out << t << " ";
  return out.str();
}

// Times of `source` in [start, end), less `origin`.
std::vector<double> InRange(const std::vector<double>& source, double start, double end, double origin) {
  std::vector<double> shifted;
  for (double t : source) {
    if (t >= start - 0.001 && t < end) shifted.push_back(t - origin);
  }
  return shifted;
}

void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                 const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what << " at " << Text(actual) << ", expected " << Text(expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i << " at " << Text(actual);
  }
}

class ExactCut : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactCut, HoldsTheSourcesPicturesOfTheRangeInStepWithItsSound) {
  const ExactCase& c = GetParam();
  TempDir dir;
  const std::string input = c.input();
  ASSERT_FALSE(input.empty());
  const std::string out = dir.file(std::string("exact.") + c.extension);
  ConversionJob job;
  JobRequest request = VideoCutRequest(input, out, c.start, c.end, false);
  request.exact = true;
  ASSERT_EQ(FillJob(request, job), "");
  {
    const SpoiltCopies spoilt(c.spoilCopy);
    runConversion(job);
  }
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep) << ": " << job.failureDetail;
  if (c.exact) {
    EXPECT_EQ(job.exactFallback, "");
  } else {
    EXPECT_NE(job.exactFallback, "") << "the cut claims to be exact";
  }
  if (c.spoilCopy) {
    // The reason names the read-back and what it found: the picture unlike the source's, or the
    // decoding error the spoilt bytes caused.
    EXPECT_EQ(job.exactFallback.rfind(FailureStepText(FailureStep::OutputCheck), 0), 0u) << job.exactFallback;
    EXPECT_TRUE(job.exactFallback.find("differs from the source") != std::string::npos ||
                job.exactFallback.find("decoding error") != std::string::npos)
        << job.exactFallback;
  }
  EXPECT_EQ(DecodeErrorLines(out), 0);

  // Exactly the source's pictures shown in the range: from the one shown at the start (it may
  // begin a little before) to the last that begins before the end.
  const std::vector<TimedHash> all = TimedFrameHashes(input, c.pixelFormat);
  std::vector<TimedHash> range;
  size_t first = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    const double next = i + 1 < all.size() ? all[i + 1].seconds : INFINITY;
    if (next > c.start + 0.001 && all[i].seconds < c.end - 0.001) {
      first = std::min(first, i);
      range.push_back(all[i]);
    }
  }
  const std::vector<TimedHash> written = TimedFrameHashes(out, c.pixelFormat);
  ASSERT_FALSE(range.empty());
  if (!c.exact) {
    // The indirect cut shows the picture at each frame's middle: at most one picture differs at
    // the start.
    EXPECT_NEAR(static_cast<double>(written.size()), static_cast<double>(range.size()), 1) << "pictures of the range";
    // Each flash as far from its beep as in the source.
    const std::vector<double> sourceFlashes = InRange(FlashTimes(input), c.start, c.end, c.start);
    const std::vector<double> sourceBeeps = InRange(BeepTimes(input), c.start, c.end, c.start);
    const std::vector<double> flashes = FlashTimes(out), beeps = BeepTimes(out);
    ASSERT_EQ(sourceFlashes.size(), sourceBeeps.size());
    ASSERT_EQ(flashes.size(), sourceFlashes.size()) << "flashes at " << Text(flashes);
    ASSERT_EQ(beeps.size(), sourceBeeps.size()) << "beeps at " << Text(beeps);
    for (size_t i = 0; i < flashes.size(); ++i) {
      EXPECT_NEAR(flashes[i] - beeps[i], sourceFlashes[i] - sourceBeeps[i], kFrameSeconds) << "flash " << i;
    }
    return;
  }
  ASSERT_EQ(written.size(), range.size()) << "pictures of the range";
  EXPECT_EQ(ProbeValue(out, "stream=codec_type", "v"), "video") << "one picture stream";
  const std::string extension = c.extension;
  if (ProbeValue(input, "stream=codec_name", "v:0") == "hevc" && (extension == "mp4" || extension == "mov")) {
    // Its pictures carry parameter sets of their own: the sample description must allow that.
    EXPECT_EQ(ProbeValue(out, "stream=codec_tag_string", "v:0"), "hev1");
  }
  EXPECT_EQ(ProbeValue(out, "stream_side_data=rotation", "v:0"), ProbeValue(input, "stream_side_data=rotation", "v:0"))
      << "the picture's turn";

  {
    // Copied bit for bit from the first key picture after the start to the last before the end.
    const StreamPackets packets = ReadStreamPackets(input, "v:0");
    double firstKey = INFINITY, lastKey = -INFINITY;
    const double origin = packets.pts.empty() ? 0 : *std::min_element(packets.pts.begin(), packets.pts.end());
    for (size_t i = 0; i < packets.pts.size(); ++i) {
      const double t = packets.pts[i] - origin;
      if (!packets.key[i]) continue;
      if (t >= c.start - 0.001) firstKey = std::min(firstKey, t);
      if (t <= c.end) lastKey = std::max(lastKey, t);
    }
    int copied = 0;
    for (size_t i = 0; i < range.size(); ++i) {
      if (range[i].seconds < firstKey - 0.001 || range[i].seconds >= lastKey - 0.001) continue;
      EXPECT_EQ(written[i].hash, range[i].hash) << "copied picture at " << range[i].seconds << " s";
      ++copied;
    }
    if (firstKey < lastKey) {
      EXPECT_GT(copied, 0);
    }
  }

  // The first picture is the one shown at the start, far closer to it than to its neighbours.
  const std::vector<std::string> sourceGrey = GreyPictures(input);
  const std::vector<std::string> writtenGrey = GreyPictures(out);
  ASSERT_FALSE(writtenGrey.empty());
  ASSERT_GT(first, 0u);
  ASSERT_LT(first + 1, sourceGrey.size());
  const double same = Psnr(writtenGrey[0], sourceGrey[first]);
  EXPECT_GT(same, Psnr(writtenGrey[0], sourceGrey[first - 1]) + 6) << "PSNR to the start's picture " << same;
  EXPECT_GT(same, Psnr(writtenGrey[0], sourceGrey[first + 1]) + 6) << "PSNR to the start's picture " << same;

  // The flash and the beep inside the range land together where the range puts them: the output
  // starts with the first picture's own time (it may begin before the start), sound and pictures
  // alike.
  const double origin = range.front().seconds;
  // The sound starts with the first picture, not later, wherever in that picture the start lies.
  // (A program stream starts both a little after 0.)
  const std::string soundStart = ProbeValue(out, "stream=start_time", "a:0");
  const std::string pictureStart = ProbeValue(out, "stream=start_time", "v:0");
  ASSERT_FALSE(soundStart.empty() || pictureStart.empty());
  EXPECT_LE(std::stod(soundStart) - std::stod(pictureStart), 0.001) << "the sound's start";
  ExpectTimes(FlashTimes(out), InRange(FlashTimes(input), c.start, c.end, origin), kFrameSeconds, "flashes");
  ExpectTimes(BeepTimes(out), InRange(BeepTimes(input), c.start, c.end, origin), kFrameSeconds, "beeps");
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ExactCut,
    ::testing::Values(
        ExactCase{"h264_no_b_frames", H264NoBFrames, "mp4", 1.52, 4.72, true},
        ExactCase{"h264_three_b_frames", H264ThreeBFrames, "mp4", 1.52, 4.72, true},
        ExactCase{"h264_baseline", H264Baseline, "mp4", 1.52, 4.72, true},
        ExactCase{"h264_ten_bit", H264TenBit, "mp4", 1.52, 4.72, true, "yuv420p10le"},
        ExactCase{"h264_matroska", H264ThreeBFramesMkv, "mkv", 1.52, 4.72, true},
        ExactCase{"h264_start_on_a_key_picture", H264ThreeBFrames, "mp4", 2.0, 4.72, true},
        ExactCase{"h264_within_one_group", H264ThreeBFrames, "mp4", 2.4, 3.6, true},
        ExactCase{"phone_vfr_rotated", PhoneVfrRotated, "mp4", 1.5, 4.7, true},
        ExactCase{"h264_start_late_in_a_picture", H264TenFps, "mp4", 1.58, 4.72, true},
        ExactCase{"mpeg2_closed_gop", Mpeg2ClosedGop, "mpg", 1.52, 4.72, true},
        ExactCase{"flv1", Flv1, "flv", 1.52, 4.72, true},
        ExactCase{"hevc_three_b_frames", HevcThreeBFrames, "mp4", 1.52, 4.72, true},
        ExactCase{"hevc_ten_bit", HevcTenBit, "mp4", 1.52, 4.72, true, "yuv420p10le"},
        ExactCase{"hevc_matroska", HevcThreeBFramesMkv, "mkv", 1.52, 4.72, true},
        ExactCase{"hevc_leading_pictures", HevcLeadingPictures, "mp4", 1.52, 4.72, true},
        ExactCase{"hevc_within_one_group", HevcThreeBFrames, "mov", 2.4, 3.6, true},
        ExactCase{"vp9_webm", Vp9Webm, "webm", 1.52, 4.72, true},
        ExactCase{"vp9_ten_bit_webm", Vp9TenBitWebm, "webm", 1.52, 4.72, true, "yuv420p10le"},
        ExactCase{"h264_open_gop_falls_back", H264OpenGop, "mp4", 1.52, 4.72, false},
        ExactCase{"hevc_open_gop_falls_back", HevcOpenGop, "mp4", 1.52, 4.72, false},
        ExactCase{"h264_copy_unlike_the_source_redone", H264ThreeBFrames, "mp4", 1.52, 4.72, false, "yuv420p", true},
        ExactCase{"mpeg4_part2_falls_back", Mpeg4Mp4, "mp4", 1.52, 4.72, false},
        ExactCase{"wmv_falls_back", Wmv2Asf, "wmv", 1.52, 4.72, false},
        ExactCase{"vp8_webm", Vp8Webm, "webm", 1.52, 4.72, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
