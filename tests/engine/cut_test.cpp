// Cuts through the engine, checked by reading the outputs back with ffprobe.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/conversion.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"


namespace quandle::test {
namespace {

namespace fs = std::filesystem;

struct CopyCutCase {
  const char* name;
  std::string (*input)();
  double start, end;
  const char* output;   // file name in a fresh folder
  const char* demuxer;  // of the input
  const char* muxer;    // of the output
  const char* codecs;   // expected codecs of the output streams (sound, then a kept cover)
};
void PrintTo(const CopyCutCase& c, std::ostream* os) { *os << c.name; }

class CopyCut : public ::testing::TestWithParam<CopyCutCase> {};

TEST_P(CopyCut, WritesTheRangeWithTheSourceCodec) {
  const CopyCutCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  JobRequest request = CutRequest(c.input(), out, c.start, c.end, false);
  request.inputs[0].demuxer = c.demuxer;
  request.muxer = c.muxer;
  Fill(job, request);
  runConversion(job);

  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  EXPECT_EQ(job.currentIndex.load(), 1);
  EXPECT_GE(job.percent.load(), 90);
  EXPECT_EQ(ProbeValue(out, "stream=codec_name"), c.codecs);
  // From where the seek landed to the first packet that reaches the end: up to a packet more at
  // each side (FLAC packets are 0.1 s long).
  const double length = c.end - c.start;
  EXPECT_GE(ProbeDuration(out), length - 0.03);
  EXPECT_LE(ProbeDuration(out), length + 0.25);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, CopyCut,
    ::testing::Values(CopyCutCase{"mp3", TaggedMp3, 1.0, 2.5, "cut.mp3", "", "", "mp3"},
                      CopyCutCase{"mp3_from_start", TaggedMp3, 0.0, 1.0, "cut.mp3", "", "", "mp3"},
                      CopyCutCase{"png_cover", PngCoverMp3, 0.5, 2.0, "cut.mp3", "", "", "mp3\npng"},
                      CopyCutCase{"mjpeg_cover", MjpegCoverMp3, 0.5, 2.0, "cut.mp3", "", "", "mp3\nmjpeg"},
                      CopyCutCase{"m4a", AacM4a, 1.0, 2.0, "cut.m4a", "", "", "aac"},
                      CopyCutCase{"ogg", OggVorbis, 0.5, 1.5, "cut.ogg", "", "", "vorbis"},
                      CopyCutCase{"mono_22050", MonoMp3, 0.5, 1.5, "cut.mp3", "", "", "mp3"},
                      // Mislabelled ".mp3" files: named formats instead of renamed files.
                      CopyCutCase{"adts_as_mp3", AdtsAsMp3, 1.0, 2.0, "cut.mp3", "aac", "adts", "aac"},
                      CopyCutCase{"flac_as_mp3", FlacAsMp3, 1.0, 2.0, "cut.mp3", "flac", "flac", "flac"},
                      CopyCutCase{"wav_as_mp3", WavAsMp3, 1.0, 2.0, "cut.mp3", "wav", "wav", "pcm_s16le"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyCutTags, KeepsTitleArtistAndAlbum) {
  TempDir dir;
  const std::string out = dir.file("cut.mp3");
  ConversionJob job;
  FillCut(job, TaggedMp3(), out, 0.5, 2.0, false);
  runConversion(job);
  ASSERT_EQ(job.fileState[0].load(), FileState::Done);
  EXPECT_EQ(ProbeValue(out, "format_tags=title"), "Quandle Tone");
  EXPECT_EQ(ProbeValue(out, "format_tags=artist"), "Test Artist");
  EXPECT_EQ(ProbeValue(out, "format_tags=album"), "Fixture Album");
}

struct ReencodeCase {
  const char* name;
  std::string (*input)();
  const char* demuxer;
  double start, end;
  const char* encoder;  // the engine's codec name
  int bitRate, sampleRate, channels;
  const char* output;
  const char* codec;
  // What the format adds at the end: MP3 records its padding, raw MP2 and AAC in MP4 decode
  // their last frame whole.
  double slack;
};
void PrintTo(const ReencodeCase& c, std::ostream* os) { *os << c.name; }

class ReencodeCut : public ::testing::TestWithParam<ReencodeCase> {};

TEST_P(ReencodeCut, WritesExactlyTheRangeWithTheChosenSettings) {
  const ReencodeCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  JobRequest request = CutRequest(c.input(), out, c.start, c.end, true);
  request.inputs[0].demuxer = c.demuxer;
  request.reencode->audioCodec = c.encoder;
  request.reencode->audioBitRate = c.bitRate;
  request.reencode->sampleRate = c.sampleRate;
  request.reencode->channels = c.channels;
  Fill(job, request);
  runConversion(job);

  ASSERT_EQ(job.fileState[0].load(), FileState::Done) << FailureStepText(job.failureStep);
  EXPECT_EQ(job.currentIndex.load(), 1);
  EXPECT_EQ(ProbeValue(out, "stream=codec_name,sample_rate,channels"),
            std::string(c.codec) + "\n" + std::to_string(c.sampleRate) + "\n" + std::to_string(c.channels));
  // Nothing lost at the end (the encoder is drained), nothing beyond the range.
  const double decoded = DecodedSeconds(out);
  EXPECT_GE(decoded, c.end - c.start - 0.005);
  EXPECT_LE(decoded, c.end - c.start + c.slack);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ReencodeCut,
    ::testing::Values(
        ReencodeCase{"mp3", TaggedMp3, "", 1.0, 2.5, "MP3", 128000, 44100, 2, "cut.mp3", "mp3", 0.005},
        ReencodeCase{"mono_22050_up", MonoMp3, "", 0.5, 1.5, "MP3", 128000, 44100, 2, "cut.mp3", "mp3", 0.005},
        ReencodeCase{"to_end_down", TaggedMp3, "", 1.0, 3.0, "MP3", 64000, 22050, 1, "cut.mp3", "mp3", 0.005},
        ReencodeCase{"wav_as_mp3", WavAsMp3, "wav", 1.0, 2.0, "MP3", 128000, 44100, 2, "cut.mp3", "mp3", 0.005},
        ReencodeCase{"ogg_whole", OggVorbis, "", 0.0, 2.0, "MP3", 128000, 44100, 2, "cut.mp3", "mp3", 0.005},
        ReencodeCase{"m4a_to_mp2", AacM4a, "", 0.5, 2.0, "MP2", 192000, 44100, 2, "cut.mp2", "mp2", 0.03},
        ReencodeCase{"flac_to_aac", FlacAsMp3, "flac", 0.25, 2.75, "AAC", 128000, 48000, 2, "cut.m4a",
                     "aac", 0.03}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged inputs: a file cut short gives what it holds and says where it ended; copied damage
// does not pass as a finished cut (re-encoding decodes past it).
struct DamagedCase {
  const char* name;
  std::string (*input)();
  bool reencode;
  FailureStep step;  // None: the cut is done
  double minLength, maxLength;  // of the output kept; 0: none is kept
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedInput : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedInput, CutsWhatIsThereAndSaysWhatIsWrong) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file("cut.mp3");
  ConversionJob job;
  FillCut(job, c.input(), out, 0.5, 3.0, c.reencode);
  runConversion(job);
  EXPECT_EQ(job.failureStep.load(), c.step) << FailureStepText(job.failureStep) << ": " << job.failureDetail;
  EXPECT_EQ(job.fileState[0].load(), c.step == FailureStep::None ? FileState::Done : FileState::Failed);
  if (c.step == FailureStep::InputEndedEarly) {
    // The 3 s file holds its first 1.4 s or so.
    EXPECT_GT(job.endedEarlyAtSeconds, 1.0);
    EXPECT_LT(job.endedEarlyAtSeconds, 2.0);
    EXPECT_TRUE(job.partialOutputKept.load());
  }
  if (c.maxLength == 0) {
    EXPECT_TRUE(FilesIn(dir.path()).empty());  // no output, no temporary file
    return;
  }
  EXPECT_EQ(FilesIn(dir.path()).size(), 1u);
  const double length = ProbeDuration(out);
  EXPECT_GE(length, c.minLength);
  EXPECT_LE(length, c.maxLength);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, DamagedInput,
    ::testing::Values(
        DamagedCase{"truncated_copy", TruncatedMp3, false, FailureStep::InputEndedEarly, 0.8, 1.2},
        DamagedCase{"truncated_reencode", TruncatedMp3, true, FailureStep::InputEndedEarly, 0.8, 1.2},
        DamagedCase{"corrupt_copy", CorruptMp3, false, FailureStep::OutputCheck, 0, 0},
        DamagedCase{"corrupt_reencode", CorruptMp3, true, FailureStep::None, 1.5, 2.6}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::string (*input)();
  const char* output;  // in a fresh folder; absolute when it starts with '/'
  const char* muxer;
  bool reencode;
  int sampleRate;
  FailureStep step;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string Missing() { return "/nonexistent-quandle/song.mp3"; }

class FailedCut : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedCut, MarksTheInputFailedAndLeavesNoOutput) {
  const FailureCase& c = GetParam();
  TempDir dir;
  const std::string out = c.output[0] == '/' ? std::string(c.output) : dir.file(c.output);
  const bool existedBefore = fs::exists(out);
  ConversionJob job;
  JobRequest request = CutRequest(c.input(), out, 0.5, 2.5, c.reencode);
  request.muxer = c.muxer;
  if (request.reencode) request.reencode->sampleRate = c.sampleRate;
  Fill(job, request);
  runConversion(job);

  EXPECT_EQ(job.fileState[0].load(), FileState::Failed);
  EXPECT_EQ(job.currentIndex.load(), 0);
  EXPECT_EQ(job.failureStep.load(), c.step) << FailureStepText(job.failureStep);
  EXPECT_LT(job.failureCode.load(), 0);
  EXPECT_EQ(fs::exists(out), existedBefore);  // nothing left behind, nothing removed
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, FailedCut,
    ::testing::Values(
        FailureCase{"missing_input", Missing, "cut.mp3", "", false, 44100, FailureStep::OpenInput},
        FailureCase{"empty_input", EmptyFile, "cut.mp3", "", false, 44100, FailureStep::OpenInput},
        FailureCase{"text_input", TextFile, "cut.mp3", "", false, 44100, FailureStep::OpenInput},
        FailureCase{"truncated_m4a", TruncatedM4a, "cut.m4a", "", false, 44100, FailureStep::OpenInput},
        // AAC does not go into an MP3 file: the copy fails and leaves nothing (the fallback follows).
        FailureCase{"aac_into_mp3", AdtsAsMp3, "cut.mp3", "", false, 44100, FailureStep::WriteHeader},
        FailureCase{"unknown_extension", TaggedMp3, "cut.nosuchformat", "", false, 44100, FailureStep::CreateOutput},
        FailureCase{"unknown_muxer", TaggedMp3, "cut.mp3", "nosuchmuxer", false, 44100, FailureStep::CreateOutput},
        FailureCase{"missing_folder", TaggedMp3, "no/such/folder/cut.mp3", "", false, 44100,
                    FailureStep::OpenOutputFile},
        FailureCase{"disk_full", TaggedMp3, "/dev/full", "mp3", false, 44100, FailureStep::WriteOutput},
        FailureCase{"disk_full_reencode", TaggedMp3, "/dev/full", "mp3", true, 44100, FailureStep::WriteOutput},
        FailureCase{"rate_mp3_lacks", TaggedMp3, "cut.mp3", "", true, 12345, FailureStep::OpenEncoder}),
    [](const auto& info) { return std::string(info.param.name); });

// A range where the input holds no packet: the header promises more than the file has. The cut
// fails, naming why, and leaves no header-only file.
struct EmptyRangeCase {
  const char* name;
  std::string (*input)();
  const char* output;
  bool reencode;
  double start, end;
};
void PrintTo(const EmptyRangeCase& c, std::ostream* os) { *os << c.name; }

class EmptyRange : public ::testing::TestWithParam<EmptyRangeCase> {};

TEST_P(EmptyRange, FailsWithNothingToCut) {
  const EmptyRangeCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  FillCut(job, c.input(), out, c.start, c.end, c.reencode);
  runConversion(job);

  EXPECT_EQ(job.fileState[0].load(), FileState::Failed);
  EXPECT_EQ(job.failureStep.load(), FailureStep::NothingToCut) << FailureStepText(job.failureStep);
  EXPECT_STREQ(FailureStepText(job.failureStep), "nothing to cut in that range");
  EXPECT_FALSE(job.partialOutputKept.load());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EmptyRange,
    ::testing::Values(EmptyRangeCase{"truncated_mp3_reencode", TruncatedMp3, "cut.mp3", true, 2.0, 2.8},
                      EmptyRangeCase{"truncated_wav_copy", TruncatedWav, "cut.wav", false, 2.0, 2.8},
                      EmptyRangeCase{"truncated_wav_reencode", TruncatedWav, "cut.mp3", true, 2.0, 2.8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailedCut, NeverWritesOverItsInput) {
  TempDir dir;
  const std::string input = dir.file("song.mp3");
  fs::copy_file(TaggedMp3(), input);
  const std::string before = ReadFile(input);
  ConversionJob job;
  FillCut(job, input, input, 0.5, 2.5, false);
  runConversion(job);
  EXPECT_EQ(job.fileState[0].load(), FileState::Failed);
  EXPECT_EQ(job.failureStep.load(), FailureStep::OpenOutputFile);
  EXPECT_EQ(ReadFile(input), before);
}

TEST(FailedCut, ReadOnlyFolder) {
  const std::string input = TaggedMp3();  // made here: the unprivileged piece only reads it
  TempDir dir;
  fs::permissions(dir.path(), fs::perms(0555));  // read-only for every user
  ConversionJob job;
  FillCut(job, input, dir.file("cut.mp3"), 0.5, 2.5, false);
  const std::optional<bool> failedAtOpen = RunUnprivileged([&] {
    runConversion(job);
    return job.fileState[0].load() == FileState::Failed && job.failureStep.load() == FailureStep::OpenOutputFile;
  });
  if (!failedAtOpen) GTEST_SKIP() << "cannot drop root rights here";
  EXPECT_TRUE(*failedAtOpen) << "the cut must fail at opening its output";
}

}  // namespace
}  // namespace quandle::test
