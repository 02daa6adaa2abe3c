// The video encoders the catalogue names: each opens with sizes and rates it takes, and the ones
// it refuses come back as a reason, not a silent failure.
#include "engine/video_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace quandle::video {
namespace {

// A decoder context and a stream as an opened 4:2:0 input of w x h at `rate` would give.
struct FakeInput {
  // Builds in memory the decoder context and stream that OpenVideoEncoder reads, so each case
  // opens an encoder without any file. It describes a 4:2:0 picture of the given size with square
  // pixels, with the same rate on the decoder and on the stream's average frame rate. Each
  // parameterised case either opens at the source size in yuv420p, with no B-frames for H.264, or
  // fails with a negative error and a reason containing the given text. A last test checks that a
  // chosen size and the kept source rate come back in OpenedVideoEncoder.
  FakeInput(int w, int h, AVRational rate) {
    format.reset(avformat_alloc_context());
    stream = avformat_new_stream(format.get(), nullptr);
    stream->avg_frame_rate = rate;
    // The context has no codec bound; the fields below are set by hand as an opened decoder would
    // hold them.
    decoder.reset(avcodec_alloc_context3(nullptr));
    decoder->width = w;
    decoder->height = h;
    decoder->pix_fmt = AV_PIX_FMT_YUV420P;
    decoder->framerate = rate;
    decoder->sample_aspect_ratio = {1, 1};
  }
  // avformat_free_context also frees the streams it owns, so `stream` is a non-owning pointer
  // valid only while `format` lives.
  struct FormatFree {
    void operator()(AVFormatContext* f) const { avformat_free_context(f); }
  };
  std::unique_ptr<AVFormatContext, FormatFree> format;
  AVStream* stream = nullptr;
  ff::CodecContextPtr decoder;
};

struct EncoderCase {
  const char* name;
  AVCodecID codec;
  int width, height;       // source size; the job keeps it (0 x 0)
  AVRational sourceRate;
  // A nonzero rate overrides sourceRate, e.g. 15 for mpeg1_15.
  double chosenRate;       // 0 keeps the source's
  const char* refusal;     // empty: the encoder opens; else a part of the reason
};

class OpenVideoEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(OpenVideoEncoderTest, OpensOrExplains) {
  const EncoderCase& c = GetParam();
  FakeInput in(c.width, c.height, c.sourceRate);
  VideoEncoderSettings settings;
  settings.codec = c.codec;
  settings.bitRate = 500000;
  settings.frameRate = c.chosenRate;
  OpenedVideoEncoder got = OpenVideoEncoder(*in.decoder, *in.stream, settings);
  // An empty refusal means the case expects the encoder to open.
  if (std::string(c.refusal).empty()) {
    ASSERT_TRUE(got.context) << got.reason;
    EXPECT_EQ(got.width, c.width);
    EXPECT_EQ(got.height, c.height);
    EXPECT_EQ(got.context->pix_fmt, AV_PIX_FMT_YUV420P);
    if (c.codec == AV_CODEC_ID_H264) {
      // The H.264 encoder is expected to be opened with B-frames turned off.
      EXPECT_EQ(got.context->max_b_frames, 0);
    }
  } else {
    EXPECT_FALSE(got.context);
    EXPECT_LT(got.error, 0);
    EXPECT_NE(got.reason.find(c.refusal), std::string::npos) << got.reason;
  }
}

// Shared 25 fps source rate for most cases.
constexpr AVRational k25{25, 1};

INSTANTIATE_TEST_SUITE_P(
    Catalogue, OpenVideoEncoderTest,
    ::testing::Values(
        EncoderCase{"h264", AV_CODEC_ID_H264, 320, 240, k25, 0, ""},
        EncoderCase{"mpeg4", AV_CODEC_ID_MPEG4, 320, 240, k25, 0, ""},
        EncoderCase{"flv1", AV_CODEC_ID_FLV1, 320, 240, k25, 0, ""},
        EncoderCase{"wmv2", AV_CODEC_ID_WMV2, 320, 240, k25, 0, ""},
        EncoderCase{"wmv1", AV_CODEC_ID_WMV1, 320, 240, k25, 0, ""},
        EncoderCase{"msmpeg4v3", AV_CODEC_ID_MSMPEG4V3, 320, 240, k25, 0, ""},
        EncoderCase{"mpeg2", AV_CODEC_ID_MPEG2VIDEO, 320, 240, k25, 15, ""},
        EncoderCase{"mpeg1_25", AV_CODEC_ID_MPEG1VIDEO, 320, 240, k25, 25, ""},
        EncoderCase{"mpeg1_2997", AV_CODEC_ID_MPEG1VIDEO, 320, 240, {30000, 1001}, 0, ""},
        EncoderCase{"h263_cif", AV_CODEC_ID_H263, 352, 288, k25, 0, ""},
        EncoderCase{"mpeg4_odd", AV_CODEC_ID_MPEG4, 321, 241, k25, 0, ""},
        EncoderCase{"flv1_odd", AV_CODEC_ID_FLV1, 321, 241, k25, 0, ""},
        EncoderCase{"msmpeg4v3_odd", AV_CODEC_ID_MSMPEG4V3, 321, 241, k25, 0, ""},
        EncoderCase{"mpeg2_odd", AV_CODEC_ID_MPEG2VIDEO, 321, 241, k25, 0, ""},
        EncoderCase{"mpeg1_odd", AV_CODEC_ID_MPEG1VIDEO, 321, 241, k25, 0, ""},
        // Refusals.
        EncoderCase{"h264_odd", AV_CODEC_ID_H264, 321, 240, k25, 0, "even frame width and height"},
        EncoderCase{"wmv1_odd", AV_CODEC_ID_WMV1, 321, 241, k25, 0, "even frame width and height"},
        EncoderCase{"wmv2_odd", AV_CODEC_ID_WMV2, 320, 241, k25, 0, "even frame width and height"},
        EncoderCase{"h263_qvga", AV_CODEC_ID_H263, 320, 240, k25, 0, "only the frame sizes"},
        EncoderCase{"mpeg1_15", AV_CODEC_ID_MPEG1VIDEO, 320, 240, k25, 15, "frames per second"},
        // 119.88 fps keeps its own time base, whose denominator MPEG-4 cannot carry.
        EncoderCase{"mpeg4_fast", AV_CODEC_ID_MPEG4, 320, 240, {120000, 1001}, 0, "frame rate"}),
    [](const auto& info) { return std::string(info.param.name); });

// The source rate 30000/1001 gives a time base of 1001/30000, its inverse, and a stored rate of
// 29, the truncated 29.97. The chosen 160x120 replaces the source's 320x240.
TEST(OpenVideoEncoder, ChosenSizeAndKeptRateAreWrittenBack) {
  FakeInput in(320, 240, {30000, 1001});
  VideoEncoderSettings settings;
  settings.codec = AV_CODEC_ID_MPEG4;
  settings.width = 160;
  settings.height = 120;
  OpenedVideoEncoder got = OpenVideoEncoder(*in.decoder, *in.stream, settings);
  ASSERT_TRUE(got.context) << got.reason;
  EXPECT_EQ(got.width, 160);
  EXPECT_EQ(got.context->height, 120);
  EXPECT_EQ(got.storedFrameRate, 29);
  EXPECT_EQ(got.context->time_base.num, 1001);
  EXPECT_EQ(got.context->time_base.den, 30000);
}

}  // namespace
}  // namespace quandle::video
