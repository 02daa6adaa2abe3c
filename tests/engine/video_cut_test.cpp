// Video cuts through the engine, direct (packets copied) and indirect (re-encoded), checked by
// reading the outputs back with ffprobe.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/conversion.h"
#include "engine/media_probe.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/temp_dir.h"


namespace quandle::test {
namespace {

// ---- What the video program's probe says about these files ----

struct ProbeRow {
  // Runs video cuts through the engine and checks them with ffprobe in four groups: MediaProbe's
  // view of each fixture under the Clip program, direct cuts that copy packets, indirect cuts that
  // re-encode with chosen codecs, size and rate, and settings an encoder refuses. Each
  // parameterised group pairs a case struct with a PrintTo that prints only its name and a fixture
  // maker from video_fixtures. Direct cases expect the output to begin at the key frame at or
  // before the chosen start, so their length is measured from that frame. Indirect cases expect
  // exactly the chosen second, and a refusal must fail at OpenEncoder with a reason and leave no
  // file.
  const char* name;
  std::string (*input)();
  int width;
  // Compared as MediaProbe's numerator and denominator joined by a slash, e.g. "30000/1001" for
  // NtscMp4.
  const char* frameRate;  // num/den
  // True only for PcmMp4, whose PCM sound is muxed with -f mov into a .mp4 file.
  bool pcmInMp4;
};
void PrintTo(const ProbeRow& c, std::ostream* os) { *os << c.name; }

class ClipProbe : public ::testing::TestWithParam<ProbeRow> {};

TEST_P(ClipProbe, AcceptsTheVideo) {
  const ProbeRow& c = GetParam();
  const MediaProbeResult probe = MediaProbe(c.input(), Program::Clip);
  ASSERT_EQ(probe.code, kProbeAccepted);
  EXPECT_GT(probe.sourceDurationUs, 0);
  EXPECT_EQ(probe.sourceWidth, c.width);
  // The rational is rebuilt as text so it compares directly with frameRate without rounding.
  EXPECT_EQ(std::to_string(probe.sourceFrameRateNum) + "/" + std::to_string(probe.sourceFrameRateDen), c.frameRate);
  EXPECT_EQ(probe.pcmInMp4, c.pcmInMp4);
}

// odd_size checks that a 321-wide source is reported as 321, not rounded to even.
INSTANTIATE_TEST_SUITE_P(Engine, ClipProbe,
                         ::testing::Values(ProbeRow{"mjpeg_two_streams", MjpegAvi, 320, "25/1", false},
                                           ProbeRow{"cover", CoverMp4, 320, "25/1", false},
                                           ProbeRow{"ntsc", NtscMp4, 320, "30000/1001", false},
                                           ProbeRow{"pcm_in_mp4", PcmMp4, 320, "25/1", true},
                                           ProbeRow{"odd_size", OddSizeMp4, 321, "25/1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Direct ----

struct DirectCase {
  const char* name;
  std::string (*input)();
  double start, end;
  const char* output;
  const char* codecs;     // ffprobe codec_name of the output streams
  // E.g. mid_gop asks for 1.5 s, but H264AacBFrames has a key frame each second, so the output
  // starts at 1.0 and should last 2.5 - 1.0 = 1.5 s.
  double videoStart;      // input seconds of the key frame the output starts at
};
void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

class DirectVideoCut : public ::testing::TestWithParam<DirectCase> {};

TEST_P(DirectVideoCut, StartsAtAKeyFrameWithSoundInStepAndEndsAtTheEnd) {
  const DirectCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  FillVideoCut(job, c.input(), out, c.start, c.end, false);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  // By the end the job's progress must have reached at least 90 percent.
  EXPECT_GE(job.percent.load(), 90);
  // ffprobe prints one codec per line in output stream order, so the string also fixes how many
  // streams are kept.
  EXPECT_EQ(ProbeValue(out, "stream=codec_name"), c.codecs);

  const StreamPackets video = ReadStreamPackets(out, "v:0");
  ASSERT_FALSE(video.pts.empty());
  // The first packet must be a key frame; a direct cut that began between key frames would fail
  // here.
  EXPECT_TRUE(video.key[0]);  // the first picture decodes on its own
  // From the key frame to the chosen end, give or take the frames a reordered stream needs.
  const double length = c.end - c.videoStart;
  // The 0.25 s slack covers B-frame reordering at the ends; audio is held to the same video-based
  // length.
  EXPECT_NEAR(StreamSeconds(out, "v:0"), length, 0.25);
  EXPECT_NEAR(StreamSeconds(out, "a:0"), length, 0.25);
  // Picture and sound start together.
  EXPECT_NEAR(StreamStart(out, "v:0"), StreamStart(out, "a:0"), 0.05);
}

// cover_left_out lists only h264 and aac, so the attached picture is dropped; two_audio keeps both
// sound streams when copying.
INSTANTIATE_TEST_SUITE_P(
    Engine, DirectVideoCut,
    ::testing::Values(
        DirectCase{"on_key_frame", H264AacBFrames, 1.0, 2.5, "cut.mp4", "h264\naac", 1.0},
        DirectCase{"mid_gop", H264AacBFrames, 1.5, 2.5, "cut.mp4", "h264\naac", 1.0},
        DirectCase{"mpeg4_mp3_avi", Mpeg4Mp3Avi, 1.5, 2.5, "cut.avi", "mpeg4\nmp3", 1.04},
        DirectCase{"mjpeg_avi", MjpegAvi, 0.52, 1.52, "cut.avi", "mjpeg\npcm_s16le", 0.52},
        DirectCase{"cover_left_out", CoverMp4, 1.0, 2.0, "cut.mp4", "h264\naac", 1.0},
        DirectCase{"two_audio", TwoAudioMp4, 0.0, 1.0, "cut.mp4", "h264\naac\naac", 0.0},
        DirectCase{"odd_size", OddSizeMp4, 0.0, 1.0, "cut.mp4", "h264\naac", 0.0},
        DirectCase{"fast_source", FastMp4, 0.0, 1.0, "cut.mp4", "h264\naac", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// StartTimeTs is an MPEG-TS whose timestamps do not start at zero. The engine adds that offset to
// the requested start, so startSeconds[0] ends up above 2.0 for a start of 1.0.
TEST(DirectVideoCut, NonZeroStartTimeStartsAtZero) {
  TempDir dir;
  const std::string out = dir.file("cut.ts");
  ConversionJob job;
  // The fixture has a key frame every 12 frames at 25 fps, so the cut starts at the key frame at
  // or before the offset start.
  FillVideoCut(job, StartTimeTs(), out, 1.0, 2.0, false);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  EXPECT_GT(job.startSeconds[0], 2.0);  // the input's start time was added in place
  const StreamPackets video = ReadStreamPackets(out, "v:0");
  ASSERT_FALSE(video.pts.empty());
  EXPECT_TRUE(video.key[0]);
  EXPECT_LT(StreamStart(out, "v:0") - 1.4, 0.2);  // the muxer's own offset, not the source's
  EXPECT_NEAR(ProbeDuration(out), 1.2, 0.35);     // key frames every 0.48 s
}

// The output is compared with the probed rotation of the input rather than the number asked for,
// because RotatedMp4 writes the angle in the other direction; both 90 and 270 are run to catch a
// flipped sign.
TEST(DirectVideoCut, RotationIsKept) {
  for (int rotation : {90, 270}) {
    TempDir dir;
    const std::string out = dir.file("cut.mp4");
    ConversionJob job;
    FillVideoCut(job, RotatedMp4(rotation), out, 1.0, 2.0, false);
    runConversion(job);
    ASSERT_EQ(job.fileState[0].load(), FileState::Done);
    EXPECT_EQ(ProbedRotation(out), ProbedRotation(RotatedMp4(rotation))) << rotation;
  }
}

// ---- Indirect ----

struct IndirectCase {
  const char* name;
  std::string (*input)();
  // The strings the engine's settings accept, as in the kH264 to kWma2 constants below.
  const char *videoCodec, *audioCodec;  // the engine's names
  int width, height;  // 0 keeps the source's
  double fps;         // 0 keeps the source's
  const char* output;
  const char* codecs;
  // ffprobe prints the two values on separate lines, e.g. "320\n240".
  const char* size;       // ffprobe width,height
  const char* frameRate;  // ffprobe r_frame_rate
};
void PrintTo(const IndirectCase& c, std::ostream* os) { *os << c.name; }

class IndirectVideoCut : public ::testing::TestWithParam<IndirectCase> {};

TEST_P(IndirectVideoCut, PictureAndSoundLastTheRange) {
  const IndirectCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  // With indirect true, VideoCutRequest fills reencode, so the dereferences below are valid.
  JobRequest request = VideoCutRequest(c.input(), out, 1.0, 2.0, true);
  request.reencode->videoCodec = c.videoCodec;
  request.reencode->audioCodec = c.audioCodec;
  request.reencode->width = c.width;
  request.reencode->height = c.height;
  request.reencode->frameRate = c.fps;
  Fill(job, request);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done)
      << FailureStepText(job.failureStep) << " " << job.failureDetail;
  EXPECT_EQ(ProbeValue(out, "stream=codec_name"), c.codecs);
  EXPECT_EQ(ProbeValue(out, "stream=width,height", "v:0"), c.size);
  EXPECT_EQ(ProbeValue(out, "stream=r_frame_rate", "v:0"), c.frameRate);
  // One second of each, within a frame of each other, at any output rate.
  const double frame = 1.0 / 10;  // the slowest rate below
  const double video = StreamSeconds(out, "v:0");
  const double audio = StreamSeconds(out, "a:0");
  // At 10 fps one frame is 0.1 s, so 0.9 to 1.1 s passes. Faster rates pass the same band, and
  // audio is held to 0.05 s whatever the rate.
  EXPECT_NEAR(video, 1.0, frame);
  EXPECT_NEAR(audio, 1.0, 0.05);
  EXPECT_NEAR(video, audio, frame);
  EXPECT_GE(job.percent.load(), 90);
}

// Each name maps to the ffprobe codec shown in the cases, e.g. kDivx to msmpeg4v3, kWma1 to wmav1
// and kWma2 to wmav2.
constexpr const char *kH264 = "H.264", *kMpeg4 = "MPEG4", *kFlv = "FLV", *kWmv2 = "WMV2", *kWmv1 = "WMV1",
                      *kMpeg2 = "MPEG2VIDEO", *kMpeg1 = "MPEG1VIDEO", *kH263 = "H.263", *kDivx = "DivX";
constexpr const char *kAac = "AAC", *kAc3 = "AC3", *kMp3 = "MP3", *kMp2 = "MP2", *kVorbis = "VORBIS",
                      *kWma1 = "WMA7", *kWma2 = "WMA8";

// h263_ac3 asks for 352x288 because H.263 refuses 320x240 (see h263_size). flv_mp3 lists mp3
// before flv1, which is the stream order in that output.
INSTANTIATE_TEST_SUITE_P(
    Engine, IndirectVideoCut,
    ::testing::Values(
        // Every encoder the settings can name.
        IndirectCase{"h264_aac", H264AacBFrames, kH264, kAac, 0, 0, 0, "cut.mp4", "h264\naac", "320\n240", "25/1"},
        IndirectCase{"mpeg4_mp3", H264AacBFrames, kMpeg4, kMp3, 0, 0, 0, "cut.avi", "mpeg4\nmp3", "320\n240", "25/1"},
        IndirectCase{"flv_mp3", H264AacBFrames, kFlv, kMp3, 0, 0, 0, "cut.flv", "mp3\nflv1", "320\n240", "25/1"},
        IndirectCase{"wmv2_wma8", H264AacBFrames, kWmv2, kWma2, 0, 0, 0, "cut.wmv", "wmv2\nwmav2", "320\n240", "25/1"},
        IndirectCase{"wmv1_wma7", H264AacBFrames, kWmv1, kWma1, 0, 0, 0, "cut.wmv", "wmv1\nwmav1", "320\n240", "25/1"},
        IndirectCase{"mpeg2_mp2", H264AacBFrames, kMpeg2, kMp2, 0, 0, 0, "cut.mpg", "mpeg2video\nmp2", "320\n240", "25/1"},
        IndirectCase{"mpeg1_mp2", H264AacBFrames, kMpeg1, kMp2, 0, 0, 0, "cut.mpg", "mpeg1video\nmp2", "320\n240", "25/1"},
        IndirectCase{"h263_ac3", H264AacBFrames, kH263, kAc3, 352, 288, 0, "cut.mkv", "h263\nac3", "352\n288", "25/1"},
        IndirectCase{"divx_mp3", H264AacBFrames, kDivx, kMp3, 0, 0, 0, "cut.avi", "msmpeg4v3\nmp3", "320\n240", "25/1"},
        IndirectCase{"h264_vorbis", H264AacBFrames, kH264, kVorbis, 0, 0, 0, "cut.mkv", "h264\nvorbis", "320\n240", "25/1"},
        // Size, rate and pixel format conversions.
        IndirectCase{"scaled_slower", H264AacBFrames, kMpeg4, kAac, 160, 120, 10, "cut.mp4", "mpeg4\naac", "160\n120", "10/1"},
        IndirectCase{"faster", H264AacBFrames, kH264, kAac, 0, 0, 50, "cut.mp4", "h264\naac", "320\n240", "50/1"},
        IndirectCase{"ntsc_kept", NtscMp4, kH264, kAac, 0, 0, 0, "cut.mp4", "h264\naac", "320\n240", "30000/1001"},
        IndirectCase{"fast_source", FastMp4, kH264, kAac, 0, 0, 0, "cut.mp4", "h264\naac", "160\n120", "120/1"},
        IndirectCase{"mjpeg_422", MjpegAvi, kH264, kAac, 0, 0, 0, "cut.mp4", "h264\naac", "320\n240", "25/1"},
        IndirectCase{"odd_size_mpeg4", OddSizeMp4, kMpeg4, kAac, 0, 0, 0, "cut.mp4", "mpeg4\naac", "321\n241", "25/1"},
        IndirectCase{"start_time", StartTimeTs, kH264, kAac, 0, 0, 0, "cut.mp4", "h264\naac", "320\n240", "25/1"},
        IndirectCase{"pcm_in_mp4", PcmMp4, kH264, kAac, 0, 0, 0, "cut.mp4", "h264\naac", "320\n240", "25/1"},
        // Only the first audio stream is carried.
        IndirectCase{"two_audio", TwoAudioMp4, kH264, kAac, 0, 0, 0, "cut.mp4", "h264\naac", "320\n240", "25/1"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no size or rate chosen, the job reports the kept source values. The NTSC rate 30000/1001,
// about 29.97, is stored truncated as 29.
TEST(IndirectVideoCut, KeptSizeAndRateAreWrittenBack) {
  TempDir dir;
  ConversionJob job;
  FillVideoCut(job, NtscMp4(), dir.file("cut.mp4"), 0.5, 1.5, true);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done);
  EXPECT_EQ(job.outWidth, 320);
  EXPECT_EQ(job.outHeight, 240);
  EXPECT_EQ(job.outFrameRate, 29);
}

TEST(IndirectVideoCut, RotationIsKept) {
  for (int rotation : {90, 270}) {
    TempDir dir;
    const std::string out = dir.file("cut.mp4");
    ConversionJob job;
    FillVideoCut(job, RotatedMp4(rotation), out, 1.0, 2.0, true);
    runConversion(job);
    ASSERT_EQ(job.fileState[0].load(), FileState::Done);
    EXPECT_EQ(ProbedRotation(out), ProbedRotation(RotatedMp4(rotation))) << rotation;
    EXPECT_EQ(ProbeValue(out, "stream=width,height", "v:0"), "320\n240");  // never turned
  }
}

// Settings an encoder cannot take fail the input with a reason, and leave no output.
struct RefusalCase {
  const char* name;
  std::string (*input)();
  const char* videoCodec;  // the engine's name
  int width, height;
  double fps;
  const char* reason;  // part of failureDetail
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedVideoSettings : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedVideoSettings, FailWithAReason) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file("cut.mp4");
  ConversionJob job;
  JobRequest request = VideoCutRequest(c.input(), out, 0.5, 1.5, true);
  request.reencode->videoCodec = c.videoCodec;
  request.reencode->width = c.width;
  request.reencode->height = c.height;
  request.reencode->frameRate = c.fps;
  Fill(job, request);
  runConversion(job);
  EXPECT_EQ(job.fileState[0].load(), FileState::Failed);
  // The refusal must come from opening the encoder, not from reading or writing.
  EXPECT_EQ(job.failureStep.load(), FailureStep::OpenEncoder);
  EXPECT_NE(job.failureDetail.find(c.reason), std::string::npos) << job.failureDetail;
  // No file may be left at the output path once the job has failed.
  EXPECT_FALSE(std::filesystem::exists(out));
}

// h264_odd keeps OddSizeMp4's 321x241; wmv2_odd asks for an odd width; mpeg1_15fps asks for 15
// fps, which the MPEG-1 case in the encoder test refuses.
INSTANTIATE_TEST_SUITE_P(
    Engine, RefusedVideoSettings,
    ::testing::Values(RefusalCase{"h263_size", H264AacBFrames, kH263, 320, 240, 0, "only the frame sizes"},
                      RefusalCase{"h264_odd", OddSizeMp4, kH264, 0, 0, 0, "even frame width and height"},
                      RefusalCase{"wmv2_odd", H264AacBFrames, kWmv2, 321, 240, 0, "even frame width and height"},
                      RefusalCase{"mpeg1_15fps", H264AacBFrames, kMpeg1, 0, 0, 15, "frames per second"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
