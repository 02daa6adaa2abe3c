// What the windows see while a job runs: percent, currentIndex and fileState, cancelling, and
// jobs that cannot start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/conversion.h"
#include "engine/conversion_runner.h"
#include "engine/engine_state.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/temp_dir.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

// Waits (up to a minute) until `ready` holds or the job has ended; true when `ready` held.
template <typename Ready>
bool WaitFor(const ConversionJob& job, Ready ready) {
  // The whole wait is capped at one minute, so a job that stalls fails the test instead of hanging
  // it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    // Stops early once the job has ended, so a condition the job ran past returns false at once
    // rather than after the minute.
    if (!job.running.load()) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void WaitUntilDone(const ConversionJob& job) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // Polls every 2 ms for up to a minute. The assert below fails the test if the job is still
  // running by then.
  while (job.running.load() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(job.running.load());
}

TEST(Progress, JobWithoutInputsFinishesAtOnce) {
  ConversionJob job;
  job.inputCount = 0;
  // With no inputs, the job has nothing to advance, so index and percent both stay at 0.
  ASSERT_TRUE(RunToEnd(job));
  EXPECT_EQ(job.currentIndex.load(), 0);
  EXPECT_EQ(job.percent.load(), 0);
}

struct BadJobCase {
  const char* name;
  // The inputCount the job claims, checked against describedInputs, the number of paths it
  // actually holds.
  int inputCount;
  size_t describedInputs;
};
void PrintTo(const BadJobCase& c, std::ostream* os) { *os << c.name; }

class BadJob : public ::testing::TestWithParam<BadJobCase> {};

TEST_P(BadJob, FailsTheFirstInputWithoutTouchingFiles) {
  const BadJobCase& c = GetParam();
  TempDir dir;
  ConversionJob job;
  FillJoin(job, {TaggedMp3(), TaggedMp3()}, dir.file("joined.mp3"));
  // The join is filled for two inputs, then the count and paths are overwritten to disagree with
  // each other or to exceed kMaxInputs.
  job.inputCount = c.inputCount;
  job.inputPaths.resize(c.describedInputs, TaggedMp3());
  runConversion(job);
  EXPECT_EQ(job.currentIndex.load(), 0);
  EXPECT_EQ(job.fileState[0].load(), FileState::Failed);
  EXPECT_EQ(job.failureStep.load(), FailureStep::TooManyInputs);
  // The refusal happens before anything is created: no output and no temporary file appear in the
  // folder.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Engine, BadJob,
                         ::testing::Values(BadJobCase{"more_inputs_than_paths", 3, 2},
                                           BadJobCase{"over_the_limit", kMaxInputs + 1, kMaxInputs + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A join as the progress timer sees it: inputs finish in order, percent grows to the end.
TEST(Progress, JoinPublishesStatesInOrder) {
  TempDir dir;
  ConversionJob job;
  FillJoin(job, {LongWav(4), LongWav(4), LongWav(4)}, dir.file("joined.mp3"));
  StopOnExit stop(job);
  ASSERT_TRUE(startConversionThread(job));
  int lastIndex = -1;
  int lastPercent = 0;
  while (job.running.load()) {
    // currentIndex is read before the file states, so every input below the index read here must
    // already be Done.
    const int index = job.currentIndex.load(std::memory_order_acquire);
    const int percent = job.percent.load();
    ASSERT_GE(index, lastIndex);
    ASSERT_LE(index, 3);
    ASSERT_GE(percent, lastPercent);
    ASSERT_LE(percent, 100);
    for (int j = 0; j < index; ++j) ASSERT_EQ(job.fileState[j].load(), FileState::Done) << j;
    lastIndex = index;
    lastPercent = percent;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  EXPECT_EQ(job.currentIndex.load(), 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(job.fileState[j].load(), FileState::Done);
  // Three 4 s inputs, so the final percent is expected to be close to the end.
  EXPECT_GE(job.percent.load(), 95);
}

TEST(Progress, SecondStartWhileRunningIsRefused) {
  TempDir dir;
  ConversionJob job;
  // A 30 s cut keeps the thread busy long enough for the second start to meet a running job.
  FillCut(job, LongWav(30), dir.file("cut.mp3"), 0, 30, true);
  StopOnExit stop(job);
  ASSERT_TRUE(startConversionThread(job));
  EXPECT_FALSE(startConversionThread(job));
  // Cancelling ends the job early so the test need not wait for the whole cut.
  job.cancelRequested = true;
  WaitUntilDone(job);
}

TEST(Cancel, BeforeTheFirstInputWritesNothing) {
  TempDir dir;
  const std::string out = dir.file("cut.mp3");
  ConversionJob job;
  FillCut(job, TaggedMp3(), out, 0.5, 2.5, false);
  // The cancel is set before the run, so the job stops before opening its first input.
  job.cancelRequested = true;
  ASSERT_TRUE(RunToEnd(job));
  EXPECT_EQ(job.currentIndex.load(), 0);
  EXPECT_EQ(job.fileState[0].load(), FileState::Pending);
  EXPECT_FALSE(job.partialOutputKept.load());
  EXPECT_FALSE(fs::exists(out));
}

TEST(Cancel, DuringACutLeavesAPlayablePartialFile) {
  TempDir dir;
  const std::string out = dir.file("cut.m4a");
  ConversionJob job;
  JobRequest request = CutRequest(LongWav(30), out, 1.0, 30.0, true);
  request.reencode->audioCodec = "AAC";
  Fill(job, request);
  StopOnExit stop(job);
  ASSERT_TRUE(startConversionThread(job));
  // Waits for 10 % of the 29 s range, about 2.9 s, so packets have reached the output before the
  // cancel.
  ASSERT_TRUE(WaitFor(job, [&] { return job.percent.load() >= 10; }));
  job.cancelRequested = true;
  WaitUntilDone(job);

  // The cancelled input is counted in currentIndex but stays Pending, not Done.
  EXPECT_EQ(job.fileState[0].load(), FileState::Pending);
  EXPECT_EQ(job.currentIndex.load(), 1);
  EXPECT_TRUE(job.partialOutputKept.load());
  // An MP4 plays only with its index, which the trailer writes.
  const double decoded = DecodedSeconds(out);
  EXPECT_GT(decoded, 2.0);
  EXPECT_LT(decoded, 28.0);
}

TEST(Cancel, DuringAJoinLeavesAPlayableFileOfWhatWasJoined) {
  TempDir dir;
  const std::string out = dir.file("joined.m4a");
  ConversionJob job;
  JobRequest request = JoinRequest({LongWav(10), LongWav(10), LongWav(10)}, out);
  request.reencode->audioCodec = "AAC";
  Fill(job, request);
  StopOnExit stop(job);
  ASSERT_TRUE(startConversionThread(job));
  // The three inputs total 30 s, so 40 % is about 12 s: the first input is complete and part of
  // the second is written.
  ASSERT_TRUE(WaitFor(job, [&] { return job.currentIndex.load() == 1 && job.percent.load() >= 40; }));
  job.cancelRequested = true;
  WaitUntilDone(job);

  // As with the cut, the interrupted second input counts in currentIndex while its state stays
  // Pending.
  EXPECT_EQ(job.currentIndex.load(), 2);
  EXPECT_EQ(job.fileState[0].load(), FileState::Done);
  EXPECT_EQ(job.fileState[1].load(), FileState::Pending);
  EXPECT_EQ(job.fileState[2].load(), FileState::Pending);
  EXPECT_TRUE(job.partialOutputKept.load());
  const double decoded = DecodedSeconds(out);
  EXPECT_GT(decoded, 11.0);
  EXPECT_LT(decoded, 20.0);
}

// What a cancel leaves depends on whether a packet reached the output: a header alone (a WAV
// header says nothing without its data) is removed, anything more is completed.
struct CancelledOutputCase {
  const char* name;
  int packets;  // packets written before the cancel
  bool kept;
};
void PrintTo(const CancelledOutputCase& c, std::ostream* os) { *os << c.name; }

class CancelledOutput : public ::testing::TestWithParam<CancelledOutputCase> {};

TEST_P(CancelledOutput, KeepsOnlyAFileWithPackets) {
  const CancelledOutputCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("cut.wav");
  OutputFile output;
  ASSERT_GE(output.create(path, ""), 0);
  // A single 8000 Hz mono 16-bit PCM stream is built by hand, so the test controls exactly how
  // many packets are written.
  AVStream* stream = avformat_new_stream(output.get(), nullptr);
  ASSERT_NE(stream, nullptr);
  stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
  stream->codecpar->sample_rate = 8000;
  av_channel_layout_default(&stream->codecpar->ch_layout, 1);
  stream->time_base = {1, 8000};
  ASSERT_GE(output.open(), 0);
  ASSERT_GE(output.writeHeader(), 0);
  constexpr int kSamples = 800;  // 0.1 s of 16-bit mono at 8000 Hz
  for (int n = 0; n < c.packets; ++n) {
    ff::PacketPtr packet(av_packet_alloc());
    ASSERT_GE(av_new_packet(packet.get(), kSamples * 2), 0);
    std::fill(packet->data, packet->data + packet->size, 0);
    // The time base is 1/8000, so timestamps count samples: packets start at 0, 800, 1600 and so
    // on.
    packet->pts = packet->dts = static_cast<int64_t>(n) * kSamples;
    packet->duration = kSamples;
    packet->stream_index = stream->index;
    ASSERT_GE(output.writePacket(packet.get()), 0);
  }
  // finishCancelled reports whether the file was kept, and that must match what is on disk.
  EXPECT_EQ(output.finishCancelled(), c.kept);
  EXPECT_EQ(fs::exists(path), c.kept);
  // Three packets of 0.1 s each should probe as 0.3 s.
  if (c.kept) EXPECT_NEAR(ProbeDuration(path), c.packets * 0.1, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Engine, CancelledOutput,
                         ::testing::Values(CancelledOutputCase{"header_only", 0, false},
                                           CancelledOutputCase{"some_packets", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test

namespace quandle::test {
namespace {

// The runner owns the thread: it refuses a second start, and going out of scope while a job runs
// cancels it and waits, leaving the output complete.
TEST(ConversionRunner, OwnsTheThreadAndStopsItWhenDestroyed) {
  TempDir dir;
  const std::string out = dir.file("cut.mp3");
  ConversionJob job;
  // A 60 s cut is still running when the runner goes out of scope.
  FillCut(job, LongWav(60), out, 0, 60, true);
  std::atomic<int> finishedCalls{0};
  {
    ConversionRunner runner(job);
    ASSERT_TRUE(runner.Start([&] { finishedCalls.fetch_add(1); }));
    EXPECT_TRUE(runner.Running());
    // A second Start, even without a callback, is refused while the first job runs.
    EXPECT_FALSE(runner.Start());
    // At 5 % of 60 s, about 3 s have been written, which the decode check after the scope relies
    // on.
    ASSERT_TRUE(WaitFor(job, [&] { return job.percent.load() >= 5; }));
  }
  // The runner's destructor has cancelled the job and waited for it, and the callback ran exactly
  // once.
  EXPECT_FALSE(job.running.load());
  EXPECT_TRUE(job.cancelRequested.load());
  EXPECT_EQ(finishedCalls.load(), 1);
  EXPECT_GT(DecodedSeconds(out), 1.0);

  // The record is free again for the next job on a new runner.
  FillCut(job, TaggedMp3(), dir.file("second.mp3"), 0.5, 1.5, false);
  // The destroyed runner left cancelRequested set, and a set flag stops a job before its first
  // input.
  job.cancelRequested = false;
  ConversionRunner next(job);
  ASSERT_TRUE(next.Start());
  // Join waits for the thread, so the file state read next is final.
  next.Join();
  EXPECT_EQ(job.fileState[0].load(), FileState::Done);
}

}  // namespace
}  // namespace quandle::test
