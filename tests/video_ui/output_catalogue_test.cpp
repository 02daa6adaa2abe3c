// The Clip Trimmer's output catalogue: list texts read as numbers, codec names as FFmpeg ids, and
// every offered format written by the engine with the codecs it names.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/conversion.h"
#include "engine/video_codec_names.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/temp_dir.h"
#include "video_ui/output_catalogue.h"

namespace quandle::clip {
namespace {

using test::Args;
using test::operator+;

// Each case feeds one text to all three readers, so every text must read as 0 in the two lists it
// does not belong to. For frame rates, only the exact list spellings count: "29.97 fps" gives
// 29.97, but "29.970 fps" and "18.0 fps" give 0. An empty text or "Same as source" gives 0
// everywhere.
TEST(OutputCatalogue, ListTextsBecomeNumbers) {
  struct Case {
    std::string_view text;
    int bitRate;
    int sampleRate;
    double frameRate;
  };
  const Case cases[] = {
      {"500 kbps", 500000, 0, 0},       {"100000 kbps", 100000000, 0, 0}, {"32 kbps", 32000, 0, 0},
      {"0", 0, 0, 0},                   {"22.5 kbps", 22500, 0, 0},      {"fast kbps", 0, 0, 0},
      {"44100 Hz", 0, 44100, 0},        {"22050 Hz", 0, 22050, 0},       {"", 0, 0, 0},
      {"8.0 fps", 0, 0, 8},             {"14.985 fps", 0, 0, 14.985},    {"23.975 fps", 0, 0, 23.975},
      {"29.97 fps", 0, 0, 29.97},       {"60.0 fps", 0, 0, 60},          {"Same as source", 0, 0, 0},
      {"29.970 fps", 0, 0, 0},          {"18.0 fps", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(BitRateOfText(c.text), c.bitRate);
    EXPECT_EQ(SampleRateOfText(c.text), c.sampleRate);
    EXPECT_EQ(FrameRateOfText(c.text), c.frameRate);
  }
}

TEST(OutputCatalogue, EveryListedFrameRateIsOneTheEngineKnows) {
  // Both the cut and join frame rate lists must read as a positive rate. A 0 here would mean a
  // listed entry is silently treated as "keep the source's rate".
  for (auto list : {std::span<const std::string_view>(kCutFrameRates), std::span<const std::string_view>(kJoinFrameRates)}) {
    for (std::string_view text : list) EXPECT_GT(FrameRateOfText(text), 0) << text;
  }
}

// Parsing splits at the first x or *. Both sides must be present and numeric, so "6x4x0" fails
// because "4x0" is not a number. "0x0" parses to a zero size rather than failing.
TEST(OutputCatalogue, FrameSizesSplitAtTheFirstX) {
  struct Case {
    std::string_view text;
    std::optional<FrameSize> size;
  };
  const Case cases[] = {
      {"640x480", FrameSize{640, 480}}, {"1080x1920", FrameSize{1080, 1920}}, {"0x0", FrameSize{0, 0}},
      {"x480", std::nullopt},           {"640x", std::nullopt},                {"640*480", FrameSize{640, 480}},
      {"6x4x0", std::nullopt},          {"Same as source", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameSizeOfText(c.text), c.size) << c.text;
}

TEST(OutputCatalogue, ChannelsExtensionsAndNames) {
  EXPECT_EQ(ChannelsOfText("1 Channel Mono"), 1);
  EXPECT_EQ(ChannelsOfText("2 Channel Stereo"), 2);
  // "5.1" counts the low-frequency channel, giving 6. Any count not in the list, such as 3, is
  // refused.
  EXPECT_EQ(ChannelsOfText("5.1 Channel"), 6);
  EXPECT_EQ(ChannelsOfText("3 Channel"), std::nullopt);
  EXPECT_EQ(ExtensionOfFormatText("MP4 - (H264 AAC) AVC(*.mp4)"), ".mp4");
  // Only three letters are kept after the dot, so "(*.mpeg)" yields ".mpe".
  EXPECT_EQ(ExtensionOfFormatText("X(*.mpeg)"), ".mpe");
  EXPECT_EQ(ExtensionOfFormatText("no extension"), "");
  EXPECT_EQ(CleanOutputName("a/b:c*d?e<f>g|h@i"), "abcdefghi");
  EXPECT_EQ(CleanOutputName("C:\\clip"), "Cclip");
  EXPECT_EQ(CleanOutputName("Joined video"), "Joined video");
  // Blank names are refused; the extension the program adds anyway is not doubled.
  EXPECT_EQ(TrimmedOutputName("  "), "");
  // Cleaning happens before the blank check, so a name made only of refused characters also comes
  // back empty.
  EXPECT_EQ(TrimmedOutputName(" ?* "), "");
  EXPECT_EQ(TrimmedOutputName("  my clip "), "my clip");
  EXPECT_EQ(WithoutExtension("x.mp4", ".mp4"), "x");
  // The extension is matched without regard to letter case. A name that is nothing but the
  // extension is kept whole, since stripping it would leave nothing.
  EXPECT_EQ(WithoutExtension("x.MP4", ".mp4"), "x");
  EXPECT_EQ(WithoutExtension("x.mp4", ".avi"), "x.mp4");
  EXPECT_EQ(WithoutExtension(".mp4", ".mp4"), ".mp4");
  EXPECT_EQ(WithoutExtension("holiday", ".mp4"), "holiday");
}

TEST(OutputCatalogue, FormatPositionsAndTheirCodecPairs) {
  struct Case {
    std::string_view videoCodec, audioCodec, extension;
  };
  const Case expected[] = {
      {"H.264", "AAC", ".mp4"}, {"MPEG4", "AAC", ".mp4"}, {"MPEG4", "MP3", ".avi"}, {"FLV", "MP3", ".flv"},
      {"WMV2", "WMA8", ".wmv"}, {"MPEG4", "AAC", ".mov"},
  };
  // A format is chosen by its position in the list, so the count and the order are both checked.
  ASSERT_EQ(std::size(expected), kOutputFormats.size());
  for (int i = 0; i < static_cast<int>(kOutputFormats.size()); ++i) {
    const std::optional<OutputFormat> format = OutputFormatAt(i);
    ASSERT_TRUE(format) << i;
    EXPECT_EQ(format->videoCodec, expected[i].videoCodec) << i;
    EXPECT_EQ(format->audioCodec, expected[i].audioCodec) << i;
    EXPECT_EQ(ExtensionOfFormatText(format->text), expected[i].extension) << i;
  }
  // The first format with the pair wins. MPEG4 with AAC is also the .mov entry at position 5, but
  // position 1 comes first and gives ".mp4". A pair no format uses gives "".
  EXPECT_EQ(ExtensionOfCodecPair("MPEG4", "AAC"), ".mp4");
  EXPECT_EQ(ExtensionOfCodecPair("FLV", "MP3"), ".flv");
  EXPECT_EQ(ExtensionOfCodecPair("H.264", "VORBIS"), "");
  EXPECT_EQ(ExtensionOfCodecPair("H.263", "AAC"), "");
  EXPECT_EQ(kOutputFormats[0].text, "MP4 - (H264 AAC) AVC(*.mp4)");
  // Positions outside 0 to size-1 give nullopt rather than an entry.
  EXPECT_FALSE(OutputFormatAt(-1));
  EXPECT_FALSE(OutputFormatAt(static_cast<int>(kOutputFormats.size())));
}

// Each kind of job offers its names, and each name selects the FFmpeg codec it says.
TEST(OutputCatalogue, OfferedCodecNamesSelectTheirCodecs) {
  struct Case {
    std::string_view name;
    bool cut, join;
    AVCodecID ffmpeg;
  };
  // The join offers every video name, but the cut offers only a subset. DivX maps to FFmpeg's
  // MSMPEG4V3 id.
  const Case video[] = {
      {"MPEG4", true, true, AV_CODEC_ID_MPEG4},     {"H.264", true, true, AV_CODEC_ID_H264},
      {"H.263", false, true, AV_CODEC_ID_H263},     {"DivX", false, true, AV_CODEC_ID_MSMPEG4V3},
      {"FLV", true, true, AV_CODEC_ID_FLV1},        {"WMV1", false, true, AV_CODEC_ID_WMV1},
      {"WMV2", true, true, AV_CODEC_ID_WMV2},       {"MPEG1VIDEO", false, true, AV_CODEC_ID_MPEG1VIDEO},
      {"MPEG2VIDEO", true, true, AV_CODEC_ID_MPEG2VIDEO},
  };
  // MP2 is the one audio name offered to the cut but not to the join, and WMA7 is offered only to
  // the join.
  const Case audio[] = {
      {"AAC", true, true, AV_CODEC_ID_AAC},       {"AC3", true, true, AV_CODEC_ID_AC3},
      {"MP3", true, true, AV_CODEC_ID_MP3},       {"MP2", true, false, AV_CODEC_ID_MP2},
      {"VORBIS", true, true, AV_CODEC_ID_VORBIS}, {"WMA7", false, true, AV_CODEC_ID_WMAV1},
      {"WMA8", true, true, AV_CODEC_ID_WMAV2},
  };
  for (const Case& c : video) {
    EXPECT_EQ(OffersVideoCodec(c.name, JobKind::Cut), c.cut) << c.name;
    EXPECT_EQ(OffersVideoCodec(c.name, JobKind::Join), c.join) << c.name;
    EXPECT_EQ(video::VideoCodecByName(c.name), c.ffmpeg) << c.name;
  }
  for (const Case& c : audio) {
    EXPECT_EQ(OffersAudioCodec(c.name, JobKind::Cut), c.cut) << c.name;
    EXPECT_EQ(OffersAudioCodec(c.name, JobKind::Join), c.join) << c.name;
    EXPECT_EQ(video::AudioCodecByName(c.name), c.ffmpeg) << c.name;
  }
  // Exact comparison: another letter case is no name.
  EXPECT_FALSE(OffersVideoCodec("h.264", JobKind::Cut));
  EXPECT_FALSE(OffersAudioCodec("", JobKind::Join));
}

// ---- What the engine writes ----

struct EngineCase {
  // This is a position in kOutputFormats, not a codec id.
  int format;
  int audioBitRate;
  int sampleRate;
  // When this is false, the job must end with its file Failed instead of Done.
  bool written = true;        // false: the engine refuses it (and the catalogue knows)
  // "0x0" keeps the source's size, and then the output size is not checked.
  std::string_view size = "0x0";
  std::string_view frameRate;  // "" keeps the source's
  // This is copied straight into the request. Only the two frame-size cases per format set it.
  int videoBitRate = 0;
};

class OfferedFormat : public ::testing::TestWithParam<EngineCase> {};

// An indirect cut of a 1-second 160x120 clip into each offered format, with its extension, gives
// a file whose streams carry the named codecs.
TEST_P(OfferedFormat, IndirectCutWritesTheNamedCodecs) {
  const EngineCase& c = GetParam();
  // The FrameSizeOfText call below dereferences its result without a check, so every size a case
  // uses must parse, as "0x0" and the list sizes do.
  const OutputFormat format = kOutputFormats[static_cast<size_t>(c.format)];
  const std::string input = test::MakeMedia("catalogue-source.mp4", test::PatternWithTone(1, 160, 120, 25) +
                                                                        Args{"-c:v", "libx264", "-c:a", "aac"});
  test::TempDir dir;
  // The extension comes from the format text, so the container the engine writes follows the
  // catalogue entry.
  const std::string output = (dir.path() / ("cut" + ExtensionOfFormatText(format.text))).string();
  ConversionJob job;
  // The request must carry reencode settings, since every following line writes through
  // request.reencode.
  JobRequest request = test::VideoCutRequest(input, output, 0, 1, true);
  // A catalogue pair that the cut cannot offer would be a format the user could pick but never
  // get, so it stops the case.
  ASSERT_TRUE(OffersVideoCodec(format.videoCodec, JobKind::Cut));
  ASSERT_TRUE(OffersAudioCodec(format.audioCodec, JobKind::Cut));
  request.reencode->videoCodec = format.videoCodec;
  request.reencode->audioCodec = format.audioCodec;
  const FrameSize size = *FrameSizeOfText(c.size);
  request.reencode->width = size.width;
  request.reencode->height = size.height;
  // An empty frame rate reads as 0, which keeps the source's rate.
  request.reencode->frameRate = FrameRateOfText(c.frameRate);
  request.reencode->videoBitRate = c.videoBitRate;
  request.reencode->audioBitRate = c.audioBitRate;
  request.reencode->sampleRate = c.sampleRate;
  request.reencode->channels = kCutChannels;
  test::Fill(job, request);
  test::StopOnExit stop(job);
  // This must succeed for refused jobs too. Whether the file was written is read from fileState
  // afterwards.
  ASSERT_TRUE(test::RunToEnd(job));
  // Where the catalogue itself says the format cannot take the rate, the case must be one marked
  // as refused. This ties FormatTakesSampleRate to the engine's behaviour.
  if (!FormatTakesSampleRate(format, c.sampleRate)) EXPECT_FALSE(c.written);
  if (!c.written) {
    EXPECT_EQ(job.fileState[0].load(), FileState::Failed);
    return;
  }
  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << job.failureDetail << " "
                                                      << FailureStepText(job.failureStep.load());
  const std::string codecs = test::ProbeValue(output, "stream=codec_name");
  // The expected names come from the ids the job actually chose and are looked for in the probed
  // codec_name list.
  const std::string videoName = avcodec_get_name(static_cast<AVCodecID>(job.videoCodecId));
  const std::string audioName = avcodec_get_name(static_cast<AVCodecID>(job.audioCodecId));
  EXPECT_NE(codecs.find(videoName), std::string::npos) << codecs;
  EXPECT_NE(codecs.find(audioName), std::string::npos) << codecs;
  // The sample rate must come through exactly as requested, with no resampling to another rate.
  EXPECT_EQ(test::ProbeValue(output, "stream=sample_rate", "a:0"), std::to_string(c.sampleRate));
  if (size.width != 0) {
    EXPECT_EQ(test::ProbeValue(output, "stream=width,height", "v:0"),
              std::to_string(size.width) + "\n" + std::to_string(size.height));
  }
}

// Every offered format with the extremes of the sound lists (the join's lie within the cut's),
// and with the largest frame size, an odd frame rate and the highest video bit rate.
std::vector<EngineCase> OfferedCombinations() {
  std::vector<EngineCase> cases;
  for (int f = 0; f < static_cast<int>(kOutputFormats.size()); ++f) {
    // Every cut sample rate is paired with the lowest and the highest cut audio bit rate. The
    // join's values lie within these, so they need no cases of their own.
    for (std::string_view rate : kCutSampleRates) {
      const int hz = SampleRateOfText(rate);
      // Position 3 is the FLV entry of the expected table, so its 32000 Hz cases are marked
      // refused.
      const bool written = f != 3 || hz != 32000;  // Flash Video has no code for 32000 Hz
      for (std::string_view bits : {kCutAudioBitRates.front(), kCutAudioBitRates.back()}) {
        // MP3 frames of 320 kbit/s at 32000 Hz (1440 bytes) do not fit the 1152-byte block an
        // AVI file declares for them: refused rather than written to read back twice as long.
        const bool fits = f != 2 || hz != 32000 || BitRateOfText(bits) <= 256000;
        cases.push_back({f, BitRateOfText(bits), hz, written && fits});
      }
    }
    // The largest cut frame size is used with 14.985 fps and the highest join video bit rate, at
    // the first join sound settings.
    cases.push_back({f, BitRateOfText(kJoinAudioBitRates.front()), SampleRateOfText(kJoinSampleRates.front()), true,
                     kCutFrameSizes.back(), "14.985 fps", BitRateOfText(kJoinVideoBitRates.back())});
    // The last join frame size is used with 23.975 fps and the lowest join video bit rate.
    cases.push_back({f, BitRateOfText(kJoinAudioBitRates.front()), SampleRateOfText(kJoinSampleRates.front()), true,
                     kJoinFrameSizes.back(), "23.975 fps", BitRateOfText(kJoinVideoBitRates.front())});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, OfferedFormat, ::testing::ValuesIn(OfferedCombinations()),
                         [](const ::testing::TestParamInfo<EngineCase>& info) {
                           // The name combines the format, kbit/s and Hz, for example
                           // "format2_320k_32000". The two frame-size cases per format would clash
                           // on that, so their index is appended.
                           return "format" + std::to_string(info.param.format) + "_" +
                                  std::to_string(info.param.audioBitRate / 1000) + "k_" +
                                  std::to_string(info.param.sampleRate) +
                                  (info.param.size == "0x0" ? "" : "_" + std::to_string(info.index));
                         });

}  // namespace
}  // namespace quandle::clip
