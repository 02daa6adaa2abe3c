// The still picture: which frame it shows, turned upright, in true colours whatever the source's
// pixel format, and never a broken or missing file where a picture was before.
#include "engine/video_snapshot.h"

#include "engine/snapshot_picture.h"


#include "tests/support/frame_number.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/engine/picture_stats.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cmath>
#include <filesystem>
#include <sstream>

namespace quandle::video {
namespace {

using test::Args;
using test::MakeMedia;
using test::operator+;

// 4 s at 25 fps whose grey level steps every second (limited-range Y 40, 100, 160, 220), key
// frames at 0 s and 2 s only, B-frames, with sound.
std::string Steps() {
  return MakeMedia("steps.mp4",
                   {"-f", "lavfi", "-i",
                    "color=c=gray:s=160x120:r=25:d=4,format=yuv420p,"
                    "geq=lum='40+60*floor(T)':cb=128:cr=128",
                    "-f", "lavfi", "-i", "sine=d=4", "-c:v", "libx264", "-g", "50", "-keyint_min",
                    "50", "-sc_threshold", "0", "-bf", "2", "-c:a", "aac"});
}

// White left half, black right half: shows which way a picture was turned. `rotation` is
// clockwise, as players turn the picture; this FFmpeg's command line takes its "rotate" option
// the other way round (rotate=270 gives the display matrix of a quarter turn clockwise).
std::string Marked(int rotation) {
  std::string plain = MakeMedia(
      "marked.mp4", {"-f", "lavfi", "-i",
                     "color=black:s=160x120:r=25:d=1,drawbox=x=0:y=0:w=80:h=120:color=white:t=fill",
                     "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  if (rotation == 0) return plain;
  return MakeMedia("marked" + std::to_string(rotation) + ".mp4",
                   {"-i", plain, "-c", "copy", "-metadata:s:v:0",
                    "rotate=" + std::to_string((360 - rotation) % 360)});
}

// Full-range grey of a limited-range Y.
double FullRange(double y) { return (y - 16) * 255.0 / 219.0; }

struct TimeCase {
  const char* name;
  double seconds;
  double grey;  // expected mean grey of the JPEG
};

class SnapshotTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SnapshotTimeTest, ShowsTheKeyFrameAtOrBeforeTheTime) {
  const TimeCase& c = GetParam();
  test::TempDir dir;
  std::string jpeg = dir.file("image.jpg");
  SnapshotOutcome got = TakeSnapshotAt(Steps(), c.seconds, jpeg);
  ASSERT_TRUE(got.written) << got.lastError;
  EXPECT_EQ(got.frameWidth, 160);
  EXPECT_EQ(got.frameHeight, 120);
  test::Halves h = test::MeanHalves(jpeg);
  EXPECT_NEAR((h.top + h.bottom) / 2, c.grey, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Times, SnapshotTimeTest,
    ::testing::Values(TimeCase{"start", 0, FullRange(40)},
                      TimeCase{"mid_gop", 1.5, FullRange(40)},            // key frame at 0 s
                      TimeCase{"second_key_frame", 2.0, FullRange(160)},
                      TimeCase{"after_last_key_frame", 3.9, FullRange(160)}),
    [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
  int rotation;
  int width, height;
  const char* brightSide;  // where the white half ends up
};

class SnapshotRotationTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SnapshotRotationTest, TurnsThePictureUpright) {
  const TurnCase& c = GetParam();
  test::TempDir dir;
  std::string jpeg = dir.file("image.jpg");
  SnapshotOutcome got = TakeSnapshotAt(Marked(c.rotation), 0, jpeg);
  ASSERT_TRUE(got.written) << got.lastError;
  EXPECT_EQ(got.rotation, c.rotation);
  test::PictureSize size = test::ImageSize(jpeg);
  EXPECT_EQ(size.width, c.width);
  EXPECT_EQ(size.height, c.height);
  test::Halves h = test::MeanHalves(jpeg);
  std::string side = c.brightSide;
  double bright = side == "top" ? h.top : side == "bottom" ? h.bottom : side == "left" ? h.left : h.right;
  double dark = side == "top" ? h.bottom : side == "bottom" ? h.top : side == "left" ? h.right : h.left;
  EXPECT_GT(bright, 200) << side;
  EXPECT_LT(dark, 50) << side;
}

INSTANTIATE_TEST_SUITE_P(Rotations, SnapshotRotationTest,
                         ::testing::Values(TurnCase{0, 160, 120, "left"},
                                           TurnCase{90, 120, 160, "top"},  // clockwise
                                           TurnCase{180, 160, 120, "right"},
                                           TurnCase{270, 120, 160, "bottom"}),
                         [](const auto& info) { return std::to_string(info.param.rotation); });

// The same picture decoded into memory for the window's preview: upright, packed RGB.
TEST_P(SnapshotRotationTest, InMemoryPictureIsUprightToo) {
  const TurnCase& c = GetParam();
  SnapshotPicture got = DecodeSnapshotPicture(Marked(c.rotation), 0);
  ASSERT_TRUE(got.Valid()) << got.lastError;
  ASSERT_EQ(got.width, c.width);
  ASSERT_EQ(got.height, c.height);
  ASSERT_EQ(got.rgb.size(), static_cast<size_t>(c.width * c.height * 3));
  auto mean = [&](int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) sum += got.rgb[static_cast<size_t>((y * got.width + x) * 3 + 1)];
    }
    return sum / ((x1 - x0) * (y1 - y0));
  };
  const int w = got.width, h = got.height;
  const std::string side = c.brightSide;
  const double top = mean(0, 0, w, h / 2), bottom = mean(0, h / 2, w, h);
  const double left = mean(0, 0, w / 2, h), right = mean(w / 2, 0, w, h);
  const double bright = side == "top" ? top : side == "bottom" ? bottom : side == "left" ? left : right;
  const double dark = side == "top" ? bottom : side == "bottom" ? top : side == "left" ? right : left;
  EXPECT_GT(bright, 200) << side;
  EXPECT_LT(dark, 50) << side;
}

// 12 s at 25 fps, every frame showing its number, key frames 10 s apart (at 0 and 10 s), B-frames.
std::string NumberedLongGop() {
  return MakeMedia("numbered_long_gop.mp4",
                   test::NumberedFrames(12, 160, 96, 25) +
                       Args{"-c:v", "libx264", "-g", "250", "-keyint_min", "250", "-sc_threshold", "0", "-bf", "2"});
}

// What `ffmpeg -ss T -i FILE -frames:v 1` decodes, as packed 8-bit RGB.
std::string FfmpegExactFrame(const std::string& file, double seconds) {
  std::ostringstream t;
  t << seconds;
  std::string rgb;
  EXPECT_EQ(test::RunProgram({"ffmpeg", "-v", "error", "-ss", t.str(), "-i", file, "-frames:v", "1", "-f", "rawvideo",
                              "-pix_fmt", "rgb24", "-"},
                             &rgb),
            0);
  return rgb;
}

int NumberOf(const SnapshotPicture& picture) {
  return test::ReadFrameNumber(picture.rgb.data(), picture.width, picture.height, 3);
}

struct ExactCase {
  const char* name;
  double seconds;
  int keyFrame;  // number of the key frame shown first; -1 when the exact frame is the key frame
};

class SnapshotExactTest : public ::testing::TestWithParam<ExactCase> {};

// The window's still is the frame ffmpeg's exact seek gives, not the key frame before it; the key
// frame's picture comes first, when it is another.
TEST_P(SnapshotExactTest, IsFfmpegsExactSeekFrame) {
  const ExactCase& c = GetParam();
  const std::string file = NumberedLongGop();
  std::vector<int> keyFrames;
  StillSteps steps;
  steps.keyFrame = [&](SnapshotPicture picture) {
    EXPECT_FALSE(picture.exact);
    keyFrames.push_back(NumberOf(picture));
  };
  const SnapshotPicture got = DecodeSnapshotPicture(file, c.seconds, steps);
  ASSERT_TRUE(got.Valid()) << got.lastError;
  EXPECT_TRUE(got.exact);
  ASSERT_EQ(got.width, 160);
  ASSERT_EQ(got.height, 96);

  const std::string reference = FfmpegExactFrame(file, c.seconds);
  ASSERT_EQ(reference.size(), got.rgb.size());
  const int expected =
      test::ReadFrameNumber(reinterpret_cast<const unsigned char*>(reference.data()), 160, 96, 3);
  ASSERT_GE(expected, 0);
  EXPECT_EQ(NumberOf(got), expected);
  double difference = 0;
  for (size_t i = 0; i < reference.size(); ++i)
    difference += std::abs(static_cast<int>(static_cast<unsigned char>(reference[i])) - got.rgb[i]);
  EXPECT_LT(difference / static_cast<double>(reference.size()), 2.0) << "not the picture ffmpeg decoded";

  if (c.keyFrame < 0) {
    EXPECT_TRUE(keyFrames.empty());
  } else {
    EXPECT_EQ(keyFrames, std::vector<int>{c.keyFrame});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Times, SnapshotExactTest,
    ::testing::Values(ExactCase{"start", 0, -1},
                      ExactCase{"first_frame_after_start", 0.04, 0},
                      ExactCase{"between_frames", 3.31, 0},   // frame 83 (3.32 s) is the first at or after it
                      ExactCase{"on_a_frame", 7.2, 0},
                      ExactCase{"just_before_key_frame", 9.99, 0},
                      ExactCase{"key_frame", 10.0, -1},
                      ExactCase{"after_last_key_frame", 11.5, 250},
                      ExactCase{"last_frame", 11.96, 250}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose index cannot seek to the time (no key frame before it in the index) is read from
// its beginning: the still is still the frame at the time, not the first frame or none.
TEST(SnapshotExact, AFileThatCannotSeekShowsTheFrameAtTheTime) {
  const std::string file = test::WithBrokenIndex(NumberedLongGop(), "numbered_broken_index.mp4");
  for (const double seconds : {0.04, 3.31, 9.99}) {
    const std::string reference = FfmpegExactFrame(NumberedLongGop(), seconds);
    const int expected =
        test::ReadFrameNumber(reinterpret_cast<const unsigned char*>(reference.data()), 160, 96, 3);
    const SnapshotPicture got = DecodeSnapshotPicture(file, seconds, StillSteps{});
    ASSERT_TRUE(got.Valid()) << seconds << ": " << got.lastError;
    EXPECT_EQ(NumberOf(got), expected) << seconds;
  }
}

TEST(SnapshotExact, ANewerRequestEndsTheDecodingAtOnce) {
  StillSteps steps;
  bool keyFrameShown = false;
  steps.keyFrame = [&](SnapshotPicture) { keyFrameShown = true; };
  steps.cancelled = [&] { return keyFrameShown; };
  const SnapshotPicture got = DecodeSnapshotPicture(NumberedLongGop(), 9.0, steps);
  EXPECT_TRUE(keyFrameShown);
  EXPECT_FALSE(got.Valid());
  EXPECT_EQ(got.lastError, AVERROR_EXIT);
}

struct ShapeCase {
  const char* name;
  const char* sar;
  int rotation;
  int width, height;  // of the picture
};

class SnapshotShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Non-square pixels: the picture has the video's display shape (the width follows the sample
// aspect ratio), also when it is turned.
TEST_P(SnapshotShapeTest, HasTheDisplayShape) {
  const ShapeCase& c = GetParam();
  std::string file = MakeMedia(std::string("shape_") + c.name + ".mp4",
                               {"-f", "lavfi", "-i", std::string("color=red:s=160x120:r=25:d=1,setsar=") + c.sar,
                                "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  if (c.rotation != 0) {
    file = MakeMedia(std::string("shape_") + c.name + "_turned.mp4",
                     {"-i", file, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string((360 - c.rotation) % 360)});
  }
  const SnapshotPicture got = DecodeSnapshotPicture(file, 0.5);
  ASSERT_TRUE(got.Valid()) << got.lastError;
  EXPECT_EQ(got.width, c.width);
  EXPECT_EQ(got.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SnapshotShapeTest,
                         ::testing::Values(ShapeCase{"square", "1", 0, 160, 120},
                                           ShapeCase{"wide", "4/3", 0, 213, 120},  // 4:3 frame shown 16:9
                                           ShapeCase{"narrow", "3/4", 0, 120, 120},
                                           ShapeCase{"wide_turned", "4/3", 90, 120, 213}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotPicture, FileWithoutVideoGivesNoPicture) {
  EXPECT_FALSE(DecodeSnapshotPicture(MakeMedia("snap_tone.wav", test::Tone(1.0)), 0).Valid());
  EXPECT_FALSE(DecodeSnapshotPicture("/nonexistent/clip.mp4", 0).Valid());
}

struct FormatCase {
  const char* name;
  Args encode;
};

class SnapshotColourTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SnapshotColourTest, RedStaysRed) {
  const FormatCase& c = GetParam();
  std::string src = MakeMedia(c.name, Args{"-f", "lavfi", "-i", "color=red:s=160x120:r=25:d=1"} +
                                          c.encode);
  test::TempDir dir;
  std::string jpeg = dir.file("image.jpg");
  ASSERT_TRUE(TakeSnapshotAt(src, 0, jpeg).written);
  test::Rgb m = test::MeanRgb(jpeg);
  EXPECT_GT(m.r, 230);
  EXPECT_LT(m.g, 25);
  EXPECT_LT(m.b, 25);
}

INSTANTIATE_TEST_SUITE_P(
    PixelFormats, SnapshotColourTest,
    ::testing::Values(
        FormatCase{"red420.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        FormatCase{"red420_10.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p10le"}},
        FormatCase{"red422_10.mov", {"-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le"}},
        FormatCase{"red444.mkv", {"-c:v", "libx264", "-pix_fmt", "yuv444p"}},
        FormatCase{"redrgb.mkv", {"-c:v", "ffv1", "-pix_fmt", "bgr0"}}),
    [](const auto& info) {
      std::string n = info.param.name;
      return n.substr(0, n.find('.'));
    });

TEST(Snapshot, CoverPictureIsNotTheVideo) {
  std::string cover = MakeMedia("cover.jpg", {"-f", "lavfi", "-i", "color=blue:s=64x64", "-frames:v", "1"});
  std::string withCover =
      MakeMedia("with_cover.mp4", {"-i", Steps(), "-i", cover, "-map", "0", "-map", "1", "-c", "copy",
                                   "-disposition:v:1", "attached_pic"});
  ASSERT_EQ(test::ProbeValue(withCover, "stream=index"), "0\n1\n2");
  test::TempDir dir;
  std::string jpeg = dir.file("image.jpg");
  SnapshotOutcome got = TakeSnapshotAt(withCover, 0, jpeg);
  ASSERT_TRUE(got.written);
  EXPECT_EQ(test::ImageSize(jpeg).width, 160);
}

TEST(Snapshot, TimeIsFromTheFilesStart) {
  // MPEG-TS starts at 1.4 s: the time asked for counts from there, and the outcome says so.
  std::string ts = MakeMedia("start.ts", test::PatternWithTone(2, 160, 120) +
                                             Args{"-c:v", "mpeg2video", "-c:a", "mp2"});
  test::TempDir dir;
  const std::string jpeg = dir.file("image.jpg");
  const SnapshotOutcome got = TakeSnapshotAt(ts, 1.0, jpeg);
  EXPECT_TRUE(got.written);
  EXPECT_GE(got.lastError, 0);
  EXPECT_NEAR(got.inputStartSeconds, 1.4, 0.1);
  EXPECT_EQ(test::ImageSize(jpeg).width, 160);
}

// No picture can be made: the previous one stays as it was, and nothing else is left behind.
struct NoPictureCase {
  const char* name;
  std::string (*source)();
};

class SnapshotNoPictureTest : public ::testing::TestWithParam<NoPictureCase> {};

TEST_P(SnapshotNoPictureTest, KeepsThePreviousPicture) {
  test::TempDir dir;
  std::string jpeg = dir.file("image.jpg");
  test::WriteFile(jpeg, "previous picture");
  SnapshotOutcome got = TakeSnapshotAt(GetParam().source(), 0, jpeg);
  EXPECT_FALSE(got.written);
  EXPECT_EQ(test::ReadFile(jpeg), "previous picture");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SnapshotNoPictureTest,
    ::testing::Values(
        NoPictureCase{"audio_only",
                      [] { return MakeMedia("tone.m4a", test::Tone(1) + Args{"-c:a", "aac"}); }},
        NoPictureCase{"missing", [] { return std::string("/nonexistent/clip.mp4"); }},
        NoPictureCase{"not_media",
                      [] {
                        static test::TempDir keep;
                        test::WriteFile(keep.path() / "junk.mp4", "not a video at all");
                        return keep.file("junk.mp4");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Snapshot, UnwritableTargetLeavesNoFile) {
  test::TempDir dir;
  std::string jpeg = (dir.path() / "missing-folder" / "image.jpg").string();
  SnapshotOutcome got = TakeSnapshotAt(Steps(), 0, jpeg);
  EXPECT_FALSE(got.written);
  EXPECT_LT(got.lastError, 0);
}

}  // namespace
}  // namespace quandle::video
