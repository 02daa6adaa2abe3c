// What the exact cut reads in HEVC and VP9 streams without decoding them: the quantiser of an HEVC
// IDR picture (the quality its re-encoded parts are made at), whether a key picture starts a
// closed group, and the hvcC record it rewrites. Read from small streams x265 and libvpx make with
// known settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/exact_cut_stream.h"
#include "engine/ffmpeg_ptr.h"
#include "tests/support/media_fixtures.h"

namespace quandle::test {
namespace {

// The first video stream of a file as raw bytes: its codec extradata, and its packets split by the
// demuxer's key flag, each list in read order.
struct PictureStream {
  std::string extradata;
  std::vector<std::string> keyPackets;  // in decoding order
  std::vector<std::string> otherPackets;
};

// Any open, probe or stream-lookup failure returns the empty stream built so far, which the
// callers' size assertions then report.
PictureStream ReadPictureStream(const std::string& path) {
  PictureStream stream;
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return stream;
  ff::InputFormatPtr input(opened);
  if (avformat_find_stream_info(input.get(), nullptr) < 0) return stream;
  const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) return stream;
  const AVCodecParameters* parameters = input->streams[video]->codecpar;
  // The size is clamped at 0 before the cast to size_t, so a negative extradata_size copies
  // nothing.
  stream.extradata.assign(reinterpret_cast<const char*>(parameters->extradata),
                          static_cast<size_t>(std::max(0, parameters->extradata_size)));
  ff::PacketPtr packet(av_packet_alloc());
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == video) {
      // The key flag picks the list; packets of other streams are dropped.
      auto& packets = (packet->flags & AV_PKT_FLAG_KEY) ? stream.keyPackets : stream.otherPackets;
      packets.emplace_back(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
    }
    // Unreferencing after the bytes are copied lets one packet be reused for every read.
    av_packet_unref(packet.get());
  }
  return stream;
}

const uint8_t* Bytes(const std::string& data) { return reinterpret_cast<const uint8_t*>(data.data()); }

struct HevcCase {
  const char* name;
  const char* pixelFormat;
  const char* x265;   // settings beside a constant quantiser and no quantiser step for I pictures
  // The qp given to x265; with ipratio=1 the IDR pictures must carry exactly this value.
  int quantiser;
};
void PrintTo(const HevcCase& c, std::ostream* os) { *os << c.name; }

class HevcStreamReading : public ::testing::TestWithParam<HevcCase> {};

TEST_P(HevcStreamReading, FindsTheIdrQuantiserTheClosedGroupsAndKeepsTheRecord) {
  const HevcCase& c = GetParam();
  // Key pictures every 4 pictures: IDR pictures, then CRA pictures (an open group).
  const std::string x265 = std::string("qp=") + std::to_string(c.quantiser) +
                           ":ipratio=1:keyint=4:min-keyint=4:scenecut=0:bframes=2:log-level=error" + c.x265;
  // 0.32 s at 25 fps is 8 pictures, and keyint=4 puts key pictures at 0 and 4, giving the two key
  // packets the assertions below need.
  const std::string closed = MakeMedia(std::string("hevc-stream-") + c.name + ".mp4",
                                       {"-f", "lavfi", "-i", "testsrc2=s=96x64:r=25:d=0.32", "-c:v", "libx265",
                                        "-x265-params", x265 + ":open-gop=0", "-pix_fmt", c.pixelFormat});
  // The same pictures with open-gop=1, so the key picture at 4 is a CRA instead of an IDR.
  const std::string open = MakeMedia(std::string("hevc-stream-open-") + c.name + ".mp4",
                                     {"-f", "lavfi", "-i", "testsrc2=s=96x64:r=25:d=0.32", "-c:v", "libx265",
                                      "-x265-params", x265 + ":open-gop=1", "-pix_fmt", c.pixelFormat});
  const PictureStream closedStream = ReadPictureStream(closed);
  const PictureStream openStream = ReadPictureStream(open);
  ASSERT_GE(closedStream.keyPackets.size(), 2u);
  ASSERT_GE(openStream.keyPackets.size(), 2u);

  // The hvcC record is parsed from the closed stream's extradata and must be written back byte for
  // byte.
  const auto config = exact::ParseHevcConfig(Bytes(closedStream.extradata), static_cast<int>(closedStream.extradata.size()));
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(exact::WriteHevcConfig(*config), closedStream.extradata);
  // sets holds views into config's NAL strings, so config must outlive it.
  std::vector<std::string_view> sets;
  for (const auto& array : config->arrays) {
    for (const std::string& nal : array.nals) {
      // Each stored NAL's own header type must agree with the type of the array it is filed under.
      EXPECT_EQ(exact::HevcNalType(nal), array.type);
      sets.push_back(nal);
    }
  }
  EXPECT_EQ(sets.size(), 4u) << "VPS, SPS, PPS and x265's banner";

  for (const std::string& key : closedStream.keyPackets) {
    // Every key packet of the closed stream must read as a closed start and, together with the
    // parameter sets, give back the requested qp.
    EXPECT_EQ(exact::HevcKeyStart(Bytes(key), static_cast<int>(key.size()), config->nalLengthSize),
              exact::KeyStart::Closed);
    const auto nals = exact::SplitLengthPrefixed(Bytes(key), static_cast<int>(key.size()), config->nalLengthSize);
    ASSERT_TRUE(nals.has_value());
    EXPECT_EQ(exact::HevcIdrQuantiser(*nals, sets), c.quantiser);
  }
  // The open group's later key pictures are CRA pictures; none has an IDR quantiser.
  const std::string& cra = openStream.keyPackets[1];
  EXPECT_EQ(exact::HevcKeyStart(Bytes(cra), static_cast<int>(cra.size()), config->nalLengthSize), exact::KeyStart::Open);
  const auto craNals = exact::SplitLengthPrefixed(Bytes(cra), static_cast<int>(cra.size()), config->nalLengthSize);
  ASSERT_TRUE(craNals.has_value());
  // NaN marks a packet without an IDR picture; isnan is needed because NaN never compares equal,
  // not even to itself.
  EXPECT_TRUE(std::isnan(exact::HevcIdrQuantiser(*craNals, sets)));
  // A packet cut short cannot be read.
  EXPECT_EQ(exact::HevcKeyStart(Bytes(cra), 3, config->nalLengthSize), exact::KeyStart::Unreadable);
}

// Each case pairs a pixel format and extra x265 settings with a qp, and all six qp values differ,
// so a reader returning one fixed number fails.
INSTANTIATE_TEST_SUITE_P(
    Engine, HevcStreamReading,
    ::testing::Values(HevcCase{"main", "yuv420p", "", 31},
                      HevcCase{"without_sao", "yuv420p", ":sao=0", 22},
                      HevcCase{"scaling_lists", "yuv420p", ":scaling-list=default", 35},
                      HevcCase{"ten_bit", "yuv420p10le", "", 27},
                      HevcCase{"four_four_four", "yuv444p", "", 30},
                      HevcCase{"grey", "gray", "", 33}),
    [](const auto& info) { return std::string(info.param.name); });

// VP9 with hidden frames (superframes) and frames shown again: only the key frames start groups.
TEST(Vp9StreamReading, FindsTheKeyFrames) {
  for (const char* pixelFormat : {"yuv420p", "yuv420p10le", "yuv444p"}) {
    // -g 5 over 0.6 s (15 frames at 25 fps) puts key frames at 0, 5 and 10, the three asked for
    // below; crf with -b:v 0 is libvpx's constant-quality mode, and lag-in-frames with
    // auto-alt-ref lets it add hidden frames.
    const std::string path =
        MakeMedia(std::string("vp9-stream-") + pixelFormat + ".webm",
                  {"-f", "lavfi", "-i", "testsrc2=s=96x64:r=25:d=0.6", "-c:v", "libvpx-vp9", "-g", "5", "-crf", "40",
                   "-b:v", "0", "-lag-in-frames", "10", "-auto-alt-ref", "1", "-pix_fmt", pixelFormat});
    const PictureStream stream = ReadPictureStream(path);
    ASSERT_GE(stream.keyPackets.size(), 3u) << pixelFormat;
    ASSERT_GE(stream.otherPackets.size(), 8u) << pixelFormat;
    // All key packets must read Closed and all others Open, superframes included.
    for (const std::string& key : stream.keyPackets) {
      EXPECT_EQ(exact::Vp9KeyStart(Bytes(key), static_cast<int>(key.size())), exact::KeyStart::Closed) << pixelFormat;
    }
    for (const std::string& other : stream.otherPackets) {
      EXPECT_EQ(exact::Vp9KeyStart(Bytes(other), static_cast<int>(other.size())), exact::KeyStart::Open) << pixelFormat;
    }
  }
  // A three-byte buffer, and then the same buffer offered with length 0, must both be refused.
  const uint8_t notAFrame[] = {0x00, 0x00, 0x01};
  EXPECT_EQ(exact::Vp9KeyStart(notAFrame, 3), exact::KeyStart::Unreadable);
  EXPECT_EQ(exact::Vp9KeyStart(notAFrame, 0), exact::KeyStart::Unreadable);
}

// VP8 at a constant quantiser: every frame's header names it, the finer the higher; the key
// frames start closed groups.
TEST(Vp8StreamReading, FindsTheQuantiserAndTheKeyFrames) {
  // previous holds the index read for the last setting, so the indexes must rise strictly as the
  // requested quantiser rises.
  int previous = -1;
  for (int quantiser : {4, 20, 33, 45, 60}) {
    const std::string q = std::to_string(quantiser);
    // qmin and qmax both at q, with a 50M target, pin every frame to that quantiser; 0.4 s with -g
    // 5 gives 10 frames, keys at 0 and 5, and alt-ref is off so no frame is hidden.
    const std::string path = MakeMedia("vp8-stream-" + q + ".webm",
                                       {"-f", "lavfi", "-i", "testsrc2=s=96x64:r=25:d=0.4", "-c:v", "libvpx", "-g",
                                        "5", "-qmin", q, "-qmax", q, "-b:v", "50M", "-auto-alt-ref", "0"});
    const PictureStream stream = ReadPictureStream(path);
    ASSERT_GE(stream.keyPackets.size(), 2u);
    ASSERT_GE(stream.otherPackets.size(), 6u);
    // index takes the first frame's quantiser index, and every later frame of the same file must
    // match it.
    int index = -1;
    // Key packets are walked first, so the first frame read is a key frame.
    for (const auto* packets : {&stream.keyPackets, &stream.otherPackets}) {
      for (const std::string& packet : *packets) {
        const exact::Vp8Frame frame = exact::ReadVp8Frame(Bytes(packet), static_cast<int>(packet.size()));
        ASSERT_TRUE(frame.readable);
        // The frame header's key bit must agree with the demuxer's key flag.
        EXPECT_EQ(frame.key, packets == &stream.keyPackets);
        if (index < 0) index = frame.quantiserIndex;
        EXPECT_EQ(frame.quantiserIndex, index) << "quantiser " << quantiser;
        EXPECT_EQ(exact::Vp8KeyStart(Bytes(packet), static_cast<int>(packet.size())),
                  frame.key ? exact::KeyStart::Closed : exact::KeyStart::Open);
      }
    }
    // Only the order is checked, not the index values, so any mapping that rises with the
    // quantiser passes.
    EXPECT_GT(index, previous) << "quantiser " << quantiser;
    previous = index;
  }
  const uint8_t notAKeyFrame[] = {0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A, 0x60, 0x00, 0x40, 0x00};
  // Only 2 of the 10 bytes are offered.
  EXPECT_EQ(exact::Vp8KeyStart(notAKeyFrame, 2), exact::KeyStart::Unreadable);
  // The same bytes with one value changed and a trailing zero added.
  const uint8_t brokenStartCode[] = {0x10, 0x02, 0x00, 0x9D, 0x01, 0x2B, 0x60, 0x00, 0x40, 0x00, 0x00};
  EXPECT_EQ(exact::Vp8KeyStart(brokenStartCode, sizeof brokenStartCode), exact::KeyStart::Unreadable);
}

}  // namespace
}  // namespace quandle::test
