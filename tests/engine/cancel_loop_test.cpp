// Cancels at random moments of every kind of job, many times over: each job must end, and leave
// either a playable partial output or, when it had written nothing, no file at all.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/conversion.h"
#include "engine/conversion_runner.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

// Cancels per kind of job. With eight kinds this makes a few hundred cancels in all.
constexpr int kCancelsPerKind = 40;

struct CancelCase {
  const char* name;
  Program program;
  void (*fill)(ConversionJob& job, const std::string& output);
  const char* extension;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

// Whether ffmpeg decodes the whole file without an error.
bool Playable(const std::string& path) {
  return RunProgram({"ffmpeg", "-v", "error", "-xerror", "-i", path, "-f", "null", "-"}) == 0;
}

class CancelLoop : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelLoop, EveryCancelLeavesAPlayableFileOrNone) {
  const CancelCase& c = GetParam();
  TempDir dir;
  ConversionJob job;
  job.program = c.program;

  // One uncancelled run gives the scale of the random moments.
  const std::string whole = dir.file(std::string("whole") + c.extension);
  c.fill(job, whole);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunToEnd(job));
  ASSERT_EQ(job.currentIndex.load(), job.inputCount) << FailureStepText(job.failureStep);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

  std::mt19937 random(20261213);
  std::uniform_int_distribution<long> moment(0, span.count() + span.count() / 5);
  int partial = 0;
  int none = 0;
  for (int i = 0; i < kCancelsPerKind; ++i) {
    SCOPED_TRACE(i);
    const std::string output = dir.file("cancel-" + std::to_string(i) + c.extension);
    c.fill(job, output);
    job.cancelRequested = false;
    {
      ConversionRunner runner(job);
      ASSERT_TRUE(runner.Start());
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      job.cancelRequested = true;
    }  // the runner waits for the thread
    ASSERT_FALSE(job.running.load());
    std::error_code ec;
    if (!fs::exists(output, ec)) {
      ++none;
      continue;
    }
    ++partial;
    EXPECT_TRUE(Playable(output)) << output;
  }
  RecordProperty("partial_outputs", partial);
  RecordProperty("no_output", none);
}

void AudioCopyCut(ConversionJob& job, const std::string& out) { FillCut(job, LongWav(20), out, 1.0, 19.0, false); }
void AudioReencodeCut(ConversionJob& job, const std::string& out) {
  FillCut(job, LongWav(20), out, 1.0, 19.0, true);
}
void AudioJoin(ConversionJob& job, const std::string& out) {
  FillJoin(job, {TaggedMp3(), AacM4a(), OggVorbis(), TaggedMp3()}, out);
}
void VideoDirectCut(ConversionJob& job, const std::string& out) {
  FillVideoCut(job, H264AacBFrames(), out, 0.5, 3.5, false);
}
void VideoIndirectCut(ConversionJob& job, const std::string& out) {
  FillVideoCut(job, H264AacBFrames(), out, 0.5, 3.5, true);
}
void VideoDirectJoin(ConversionJob& job, const std::string& out) {
  FillVideoJoin(job, {H264AacBFrames(), H264AacBFrames()}, out, false);
}
void VideoIndirectJoin(ConversionJob& job, const std::string& out) {
  FillVideoJoin(job, {H264AacBFrames(), Mpeg4Mp3Avi()}, out, true);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, CancelLoop,
    ::testing::Values(CancelCase{"audio_copy_cut", Program::Sound, AudioCopyCut, ".wav"},
                      CancelCase{"audio_reencode_cut", Program::Sound, AudioReencodeCut, ".mp3"},
                      CancelCase{"audio_join", Program::Sound, AudioJoin, ".mp3"},
                      CancelCase{"video_direct_cut", Program::Clip, VideoDirectCut, ".mp4"},
                      CancelCase{"video_indirect_cut", Program::Clip, VideoIndirectCut, ".mp4"},
                      CancelCase{"video_direct_join", Program::Clip, VideoDirectJoin, ".mp4"},
                      CancelCase{"video_indirect_join", Program::Clip, VideoIndirectJoin, ".mp4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
