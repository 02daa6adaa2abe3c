// Pictures on their way to the encoder: scaling to the encoder's shape, and the rotation read
// from a stream and written to an output.
#include "engine/stream_rules.h"
#include "engine/video_rotation.h"
#include "engine/video_scaler.h"

#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quandle::video {
namespace {

using test::operator+;

// Builds a frame of the given size and pixel format with its own buffers, made writable so tests
// may fill it. The pts of 42 is a marker: a Convert result that still carries 42 shows the scaler
// passed the timestamp on.
ff::FramePtr Picture(int w, int h, AVPixelFormat format) {
  ff::FramePtr f(av_frame_alloc());
  f->width = w;
  f->height = h;
  f->format = format;
  EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
  EXPECT_EQ(av_frame_make_writable(f.get()), 0);
  f->pts = 42;
  return f;
}

struct ScaleCase {
  const char* name;
  int w, h;
  AVPixelFormat format;
  // True when Convert must hand back a new frame. False ("same") means a picture already in the
  // encoder's size and format comes back as the very input frame.
  bool converted;
};

class VideoScalerTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(VideoScalerTest, GivesTheEncoderItsShape) {
  const ScaleCase& c = GetParam();
  // Each case asks this 320x240 4:2:0 scaler for its shape. Larger, odd-sized and 10-bit 4:2:2
  // sources must all come out exactly 320x240 YUV420P with pts 42.
  VideoScaler scaler(320, 240, AV_PIX_FMT_YUV420P);
  ff::FramePtr in = Picture(c.w, c.h, c.format);
  int error = 0;
  AVFrame* out = scaler.Convert(in.get(), &error);
  ASSERT_NE(out, nullptr) << error;
  EXPECT_EQ(out != in.get(), c.converted);
  EXPECT_EQ(out->width, 320);
  EXPECT_EQ(out->height, 240);
  EXPECT_EQ(out->format, AV_PIX_FMT_YUV420P);
  EXPECT_EQ(out->pts, 42);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, VideoScalerTest,
    ::testing::Values(ScaleCase{"same", 320, 240, AV_PIX_FMT_YUV420P, false},
                      ScaleCase{"larger", 640, 480, AV_PIX_FMT_YUV420P, true},
                      ScaleCase{"odd", 321, 241, AV_PIX_FMT_YUV420P, true},
                      ScaleCase{"format_422_10", 320, 240, AV_PIX_FMT_YUV422P10LE, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoScaler, FollowsASourceThatChangesShape) {
  VideoScaler scaler(160, 120, AV_PIX_FMT_YUV420P);
  int error = 0;
  // The source size changes between calls and then goes back to 320x240. The same scaler must
  // still give 160-wide output each time.
  for (auto [w, h] : {std::pair{320, 240}, std::pair{640, 360}, std::pair{320, 240}}) {
    ff::FramePtr in = Picture(w, h, AV_PIX_FMT_YUV420P);
    AVFrame* out = scaler.Convert(in.get(), &error);
    ASSERT_NE(out, nullptr) << w << "x" << h;
    EXPECT_EQ(out->width, 160);
  }
}

// Where pictures of another shape land in the encoder's frame: their display shape kept (pixel
// aspect counted), centred, edges on even pixels.
TEST(FitPicture, KeepsTheDisplayShape) {
  struct Row {
    const char* name;
    int w, h;
    AVRational sar;
    int frameW, frameH;
    AVRational frameSar;
    // The rectangle (x, y, width, height) the picture should fill inside the encoder's frame.
    FittedRect expected;
  };
  // Worked rows: a 4:3 picture in 1280x720 is 720 high and 720*4/3 = 960 wide, so x = (1280-960)/2
  // = 160. 720x576 with a 64:45 aspect shows as 1024x576, which is 16:9 and so fills 1280x720.
  // With an unknown aspect, 480x352 becomes 982x720; (1280-982)/2 is 149, and the expected x is
  // the even 148.
  const Row rows[] = {
      {"same_shape", 320, 240, {1, 1}, 640, 480, {1, 1}, {0, 0, 640, 480}},
      {"four_three_in_wide", 320, 240, {1, 1}, 1280, 720, {1, 1}, {160, 0, 960, 720}},
      {"wide_in_four_three", 1280, 720, {1, 1}, 640, 480, {1, 1}, {0, 60, 640, 360}},
      {"anamorphic_pal_wide", 720, 576, {64, 45}, 1280, 720, {1, 1}, {0, 0, 1280, 720}},
      {"anamorphic_pal_in_four_three", 720, 576, {64, 45}, 640, 480, {1, 1}, {0, 60, 640, 360}},
      {"unknown_aspect_is_square", 480, 352, {0, 1}, 1280, 720, {1, 1}, {148, 0, 982, 720}},
      {"within_a_pixel_fills", 321, 241, {1, 1}, 320, 240, {1, 1}, {0, 0, 320, 240}},
  };
  for (const Row& r : rows) {
    const FittedRect got = FitPicture(r.w, r.h, r.sar, r.frameW, r.frameH, r.frameSar);
    EXPECT_EQ(got.x, r.expected.x) << r.name;
    EXPECT_EQ(got.y, r.expected.y) << r.name;
    EXPECT_EQ(got.width, r.expected.width) << r.name;
    EXPECT_EQ(got.height, r.expected.height) << r.name;
  }
}

// A white 4:3 picture in a 16:9 frame: black bars left and right, the picture unstretched between.
TEST(VideoScaler, PadsAnotherShapeWithBlack) {
  VideoScaler scaler(1280, 720, AV_PIX_FMT_YUV420P);
  ff::FramePtr in = Picture(320, 240, AV_PIX_FMT_YUV420P);
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? 240 : 120;
    // Fills every plane with limited-range white: Y 235 and neutral chroma 128. The 4:2:0 chroma
    // planes are half size, 160x120.
    for (int y = 0; y < rows; ++y) std::fill_n(in->data[plane] + y * in->linesize[plane], plane == 0 ? 320 : 160, plane == 0 ? 235 : 128);
  }
  int error = 0;
  AVFrame* out = scaler.Convert(in.get(), &error);
  ASSERT_NE(out, nullptr) << error;
  auto luma = [&](int x, int y) { return out->data[0][y * out->linesize[0] + x]; };
  // By the fit above, the picture spans x 160 to 1120. Points 10 and 1270 fall in the bars, which
  // must be limited-range black Y 16. Points 170 and 1100 fall inside the picture near its edges,
  // and y 10 and 710 check it runs the full height.
  EXPECT_EQ(luma(10, 360), 16);     // bar
  EXPECT_EQ(luma(1270, 360), 16);   // bar
  EXPECT_EQ(luma(170, 360), 235);   // picture's left edge region
  EXPECT_EQ(luma(640, 10), 235);    // full height
  EXPECT_EQ(luma(1100, 710), 235);  // picture's right edge region
}

TEST(Rotation, QuarterTurns) {
  struct Row {
    int in, out;
  };
  // Rounds to the nearest quarter turn and wraps into 0..270. So -90 gives 270, 44 gives 0, 46
  // gives 90, 359 gives 0 and 450 gives 90.
  for (Row r : {Row{0, 0}, Row{90, 90}, Row{-90, 270}, Row{180, 180}, Row{-270, 90}, Row{44, 0},
                Row{46, 90}, Row{359, 0}, Row{450, 90}}) {
    EXPECT_EQ(QuarterTurns(r.in), r.out) << r.in;
  }
}

// Copies the video packets of `in` into a new MP4 whose video stream is marked with `rotation`.
int RemuxWithRotation(const std::string& in, const std::string& out, int rotation) {
  // Returns -1 when any open or setup step fails, otherwise the result of av_write_trailer. Only
  // stream 0 of the input is copied.
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, in.c_str(), nullptr, nullptr) < 0) return -1;
  ff::InputFormatPtr input(raw);
  if (avformat_find_stream_info(input.get(), nullptr) < 0) return -1;
  AVFormatContext* o = nullptr;
  if (avformat_alloc_output_context2(&o, nullptr, nullptr, out.c_str()) < 0) return -1;
  // Closes the output's IO before freeing the context, so an early return after avio_open still
  // closes the file.
  struct Free {
    void operator()(AVFormatContext* f) const {
      avio_closep(&f->pb);
      avformat_free_context(f);
    }
  };
  std::unique_ptr<AVFormatContext, Free> output(o);
  AVStream* st = avformat_new_stream(output.get(), nullptr);
  avcodec_parameters_copy(st->codecpar, input->streams[0]->codecpar);
  // Clears the source container's codec tag so the MP4 muxer chooses its own.
  st->codecpar->codec_tag = 0;
  st->time_base = input->streams[0]->time_base;
  // The rotation is set on the stream before avformat_write_header, when the muxer writes the
  // stream's header data.
  if (WriteRotation(*st, rotation) < 0) return -1;
  if (avio_open(&output->pb, out.c_str(), AVIO_FLAG_WRITE) < 0) return -1;
  if (avformat_write_header(output.get(), nullptr) < 0) return -1;
  ff::PacketPtr p(av_packet_alloc());
  while (av_read_frame(input.get(), p.get()) >= 0) {
    if (p->stream_index == 0) {
      av_packet_rescale_ts(p.get(), input->streams[0]->time_base, st->time_base);
      av_interleaved_write_frame(output.get(), p.get());
    }
    av_packet_unref(p.get());
  }
  return av_write_trailer(output.get());
}

TEST(Rotation, WrittenRotationReadsBackAndShowsTheSameWay) {
  std::string plain = test::MakeMedia("plain.mp4", test::Pattern(1, 160, 120) +
                                                       test::Args{"-c:v", "libx264"});
  test::TempDir dir;
  for (int rotation : {90, 180, 270}) {
    std::string out = dir.file("r" + std::to_string(rotation) + ".mp4");
    ASSERT_EQ(RemuxWithRotation(plain, out, rotation), 0);
    // Players read the display matrix: counter-clockwise degrees.
    int ccw = (360 - rotation) % 360;
    std::string shown = test::ProbeValue(out, "stream_side_data=rotation", "v:0");
    // ffprobe may print the counter-clockwise angle as a negative number; adding 360 before the
    // modulo maps, for example, -90 to 270.
    EXPECT_EQ((std::stoi(shown) + 360) % 360, ccw) << rotation;
    AVFormatContext* raw = nullptr;
    ASSERT_EQ(avformat_open_input(&raw, out.c_str(), nullptr, nullptr), 0);
    ff::InputFormatPtr back(raw);
    // Reading the file back must give the clockwise angle that was written, not ffprobe's
    // counter-clockwise one.
    EXPECT_EQ(StreamRotation(back->streams[0]), rotation);
  }
}

}  // namespace
}  // namespace quandle::video
