// FillJob: how a job request becomes the job record the engine reads.
#include <gtest/gtest.h>

#include "engine/job_request.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace quandle::test {
namespace {

// Builds a joining Clip request from the given inputs with one output path; callers then add a
// muxer or re-encode settings. Each input is given here as path, input format, start and end
// seconds.
JobRequest Join(std::vector<JobInput> inputs) {
  JobRequest request;
  request.program = Program::Clip;
  request.join = true;
  request.inputs = std::move(inputs);
  request.outputPath = "/out/joined.mp4";
  return request;
}

// The job is dirtied first (cancel flag, 77 percent, index 3), so the checks at the end show that
// FillJob resets the progress: no cancel, 0 percent and an index of -1.
TEST(FillJob, WritesTheDescriptionAndReadiesTheProgress) {
  ConversionJob job;
  job.cancelRequested = true;
  job.percent = 77;
  job.currentIndex = 3;
  // Each duration is end less start: 2.9, 2.7 and 0.6 seconds.
  JobRequest request = Join({{"/a.mp4", "mov", 0.0, 2.9}, {"/b.mp4", "", 1.5, 4.2}, {"/c.mp4", "", 0, 0.6}});
  request.muxer = "mov";
  EncodeSettings settings;
  settings.videoCodec = "h.264";  // the engine's names in any letter case
  settings.audioCodec = "AAC";
  settings.videoBitRate = 2000000;
  settings.width = 640;
  settings.height = 480;
  settings.frameRate = 29.97;
  settings.audioBitRate = 128000;
  settings.sampleRate = 48000;
  settings.channels = 2;
  request.reencode = settings;
  // An empty string means the request was accepted; any other text is the refusal.
  ASSERT_EQ(FillJob(request, job), "");

  EXPECT_EQ(job.program, Program::Clip);
  EXPECT_TRUE(job.joinMode);
  EXPECT_TRUE(job.reencode);
  EXPECT_EQ(job.inputCount, 3);
  EXPECT_EQ(job.fileCount, 3);
  EXPECT_EQ(job.inputPaths, (std::vector<std::string>{"/a.mp4", "/b.mp4", "/c.mp4"}));
  EXPECT_EQ(job.inputFormats, (std::vector<std::string>{"mov", "", ""}));
  EXPECT_EQ(job.startSeconds, (std::vector<double>{0.0, 1.5, 0}));
  EXPECT_EQ(job.endSeconds, (std::vector<double>{2.9, 4.2, 0.6}));
  ASSERT_EQ(job.durationSeconds.size(), 3u);
  // 4.2 - 1.5 is not exactly 2.7 in binary floating point, so the near-equal check is needed here.
  EXPECT_DOUBLE_EQ(job.durationSeconds[1], 2.7);
  // Each addition truncates: 2.9 -> 2, 2 + 2.7 -> 4, 4 + 0.6 -> 4.
  EXPECT_EQ(job.totalSeconds, 4);
  // A join writes a single file, so there is one output path while fileCount still counts the
  // three inputs.
  EXPECT_EQ(job.outputPaths, (std::vector<std::string>{"/out/joined.mp4"}));
  EXPECT_EQ(job.outputFormat, "mov");
  EXPECT_EQ(job.videoCodecId, AV_CODEC_ID_H264);
  EXPECT_EQ(job.audioCodecId, AV_CODEC_ID_AAC);
  EXPECT_EQ(job.videoBitRate, 2000000);
  EXPECT_EQ(job.outWidth, 640);
  EXPECT_EQ(job.outHeight, 480);
  EXPECT_EQ(job.outFrameRate, 29.97);
  EXPECT_EQ(job.audioBitRate, 128000);
  EXPECT_EQ(job.sampleRate, 48000);
  EXPECT_EQ(job.channels, 2);
  EXPECT_FALSE(job.cancelRequested.load());
  EXPECT_EQ(job.percent.load(), 0);
  EXPECT_EQ(job.currentIndex.load(), -1);
}

// One record is filled twice. The re-encoding join leaves an MP3 audio id behind, and the plain
// cut that follows must clear it.
TEST(FillJob, ACopyCarriesNoSettingsOfAnEarlierJob) {
  ConversionJob job;
  JobRequest reencoded = Join({{"/a.mp3", "", 0, 1}, {"/b.mp3", "", 0, 1}});
  reencoded.reencode = EncodeSettings{};
  ASSERT_EQ(FillJob(reencoded, job), "");
  EXPECT_EQ(job.audioCodecId, AV_CODEC_ID_MP3);

  JobRequest cut;
  cut.inputs = {{"/a.mp3", "", 0.5, 2.0}};
  cut.outputPath = "/out/a.mp3";
  // A one-input cut with neither join nor re-encode: the program becomes Sound, totalSeconds is 0,
  // and both codec ids go back to none.
  ASSERT_EQ(FillJob(cut, job), "");
  EXPECT_FALSE(job.joinMode);
  EXPECT_FALSE(job.reencode);
  EXPECT_EQ(job.program, Program::Sound);
  EXPECT_EQ(job.fileCount, 1);
  EXPECT_EQ(job.totalSeconds, 0);
  EXPECT_EQ(job.audioCodecId, AV_CODEC_ID_NONE);
  EXPECT_EQ(job.videoCodecId, AV_CODEC_ID_NONE);
  EXPECT_EQ(job.inputPaths.size(), 1u);
}

// Each case pairs an engine name or an FFmpeg encoder name with the codec ids it must give; an
// empty video name gives no video codec.
TEST(FillJob, CodecNamesOfTheEngineOrOfFfmpegEncoders) {
  struct Case {
    const char* audio;
    const char* video;
    int audioId, videoId;  // AV_CODEC_ID_NONE for a refusal
  };
  const Case cases[] = {
      {"MP3", "", AV_CODEC_ID_MP3, AV_CODEC_ID_NONE},
      {"wma8", "WMV2", AV_CODEC_ID_WMAV2, AV_CODEC_ID_WMV2},
      {"flac", "", AV_CODEC_ID_FLAC, AV_CODEC_ID_NONE},
      {"pcm_s16le", "DivX", AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_MSMPEG4V3},
  };
  for (const Case& c : cases) {
    ConversionJob job;
    JobRequest request = Join({{"/a", "", 0, 1}});
    request.reencode = EncodeSettings{};
    request.reencode->audioCodec = c.audio;
    request.reencode->videoCodec = c.video;
    EXPECT_EQ(FillJob(request, job), "") << c.audio;
    EXPECT_EQ(job.audioCodecId, c.audioId) << c.audio;
    EXPECT_EQ(job.videoCodecId, c.videoId) << c.video;
  }
}

// Before each refusal the record is filled from a valid cut. Its inputs and outputs must still
// hold that cut afterwards, so a refused request changes nothing.
TEST(FillJob, RefusesWhatCannotRunAndLeavesTheRecord) {
  struct Case {
    const char* name;
    JobRequest request;
    const char* reason;  // part of the refusal
  };
  JobRequest noInput = Join({});
  JobRequest twoCut = Join({{"/a", "", 0, 1}, {"/b", "", 0, 1}});
  // Two inputs without join is a cut of two files, which is refused.
  twoCut.join = false;
  JobRequest unknownAudio = Join({{"/a", "", 0, 1}});
  unknownAudio.reencode = EncodeSettings{};
  unknownAudio.reencode->audioCodec = "nosuchcodec";
  JobRequest videoAsAudio = unknownAudio;
  videoAsAudio.reencode->audioCodec = "mpeg4";  // an encoder, but of pictures
  JobRequest unknownVideo = unknownAudio;
  unknownVideo.reencode->audioCodec = "AAC";
  // The audio is set back to AAC, so only the video name can cause this refusal.
  unknownVideo.reencode->videoCodec = "XVID";
  JobRequest tooMany = Join(std::vector<JobInput>(kMaxInputs + 1, JobInput{"/a", "", 0, 1}));
  const Case cases[] = {
      {"no_input", noInput, "no input"},
      {"cut_of_two", twoCut, "one file"},
      {"unknown_audio", unknownAudio, "nosuchcodec"},
      {"picture_encoder_for_sound", videoAsAudio, "mpeg4"},
      {"unknown_video", unknownVideo, "XVID"},
      {"too_many", tooMany, "9999"},
  };
  for (const Case& c : cases) {
    ConversionJob job;
    JobRequest kept;
    kept.inputs = {{"/kept.mp3", "", 1, 2}};
    kept.outputPath = "/out/kept.mp3";
    ASSERT_EQ(FillJob(kept, job), "");
    const std::string refusal = FillJob(c.request, job);
    // The reason need only appear somewhere in the refusal, so the text around it may change.
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << c.name << ": " << refusal;
    EXPECT_EQ(job.inputPaths, std::vector<std::string>{"/kept.mp3"}) << c.name;
    EXPECT_EQ(job.outputPaths, std::vector<std::string>{"/out/kept.mp3"}) << c.name;
  }
}

}  // namespace
}  // namespace quandle::test
