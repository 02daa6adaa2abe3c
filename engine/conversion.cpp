// The conversion thread: the per-input loop shared by every kind of job.
#include "engine/conversion.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "engine/engine_internal.h"
#include "engine/output_check.h"

namespace quandle {

namespace {

using engine::Fail;
using engine::Ok;
using engine::ReadEnd;
using engine::Status;

// An input whose sound and pictures end this much before its range's end (or its probed
// length) ended early: the file is cut short, or its header promises more than it holds. Less is
// rounding and the last frame's length.
constexpr double kEarlyEndSeconds = 1.0;

void ResetForInput(EngineState& state) {
  state.inputReachedSeconds = -INFINITY;
  state.inputVideoStream = -1;
  state.inputAudioStream = -1;
  state.rotation = 0;
  state.currentStream = -1;
  state.firstAudioSeconds = kUnsetSeconds;
  state.firstVideoSeconds = kUnsetSeconds;
  state.cut = CutBases{};
  state.video.resetInput();
}

// Seeks a cut to its start: backwards, so the demuxer lands at or before it. Fixes where the
// cut's output time 0 lies in the input (cutStartSeconds). When the seek fails (an index that
// is broken or lacks the start's key frame), the input is read from its beginning instead: the
// read loops drop what lies before the start.
Status SeekToStart(ConversionJob& job, EngineState& state, int index) {
  state.cutStartSeconds = state.inputStartSeconds;
  if (job.joinMode || !(job.startSeconds[index] > 0)) return Ok();
  job.startSeconds[index] += state.inputStartSeconds;
  state.cutStartSeconds = job.startSeconds[index];
  const double target = job.startSeconds[index] * 1'000'000.0;
  if (!(target < 9e18)) return Ok();
  if (!job.reencode && engine::CopiedSoundNeedsNoSeek(state)) return Ok();
  if (av_seek_frame(state.input.get(), -1, static_cast<int64_t>(target), AVSEEK_FLAG_BACKWARD) >= 0) return Ok();
  const Status reopened = engine::ReopenInputAtStart(job, state, index);
  if (!reopened.ok()) return reopened;
  const bool copiedPictures = std::any_of(state.videoOutputOf.begin(), state.videoOutputOf.end(),
                                          [](int out) { return out >= 0; });
  if (job.reencode || job.exactCut || job.program != Program::Clip || !copiedPictures) return Ok();
  return engine::FindCopyCutKeyFrame(job, state, index);
}

// True when the output path names one of the job's inputs (writing would destroy it).
bool OutputIsAnInput(const ConversionJob& job) {
  std::error_code ec;
  for (int i = 0; i < job.inputCount; ++i) {
    if (std::filesystem::equivalent(job.outputPaths[0], job.inputPaths[i], ec)) return true;
  }
  return false;
}

// One input, from opening it to the end of its read loop (and the trailer when it is the last
// input or was cancelled). `cancelled` tells whether the read loop saw the cancel flag.
Status ProcessInput(ConversionJob& job, EngineState& state, int index, bool& cancelled) {
  const bool firstInput = index == 0;
  const bool lastInput = index == job.inputCount - 1;
  ResetForInput(state);
  if (job.joinMode && !job.reencode) {
    const Status carried = engine::CarryCopyJoinBoundary(state, firstInput);
    if (!carried.ok()) return carried;
  }

  Status status = engine::OpenInput(job, state, index);
  if (!status.ok()) return status;
  AVFormatContext* input = state.input.get();
  av_dump_format(input, index, input->url, 0);
  state.packet.reset(av_packet_alloc());
  if (!state.packet) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));

  if (firstInput) {
    const int created = state.output.create(job.outputPaths[0], job.outputFormat);
    if (created < 0) return Fail(FailureStep::CreateOutput, created);
  }
  if (job.exactCut) {
    status = engine::SetUpExactCutStreams(job, state);
  } else {
    status = job.reencode ? engine::SetUpReencodeStreams(job, state, index)
                          : engine::SetUpCopyStreams(job, state, firstInput);
  }
  if (!status.ok()) return status;
  if (firstInput) {
    AVFormatContext* output = state.output.get();
    av_dump_format(output, 0, output->url, 1);
    if (OutputIsAnInput(job)) return Fail(FailureStep::OpenOutputFile, AVERROR(EEXIST));
    int result = state.output.open();
    if (result < 0) return Fail(FailureStep::OpenOutputFile, result);
    result = state.output.writeHeader();
    if (result < 0) return Fail(FailureStep::WriteHeader, result);
  }

  state.inputStartSeconds = input->start_time != AV_NOPTS_VALUE ? input->start_time / 1'000'000.0 : 0.0;
  status = SeekToStart(job, state, index);
  if (!status.ok()) return status;
  if (job.reencode && !job.joinMode) engine::AnchorReencodedCut(state);

  ReadEnd end = ReadEnd::EndOfInput;
  if (job.exactCut) {
    status = engine::ExactCutPackets(job, state, index, end);
  } else {
    status = job.reencode ? engine::ReencodePackets(job, state, index, end)
                          : engine::CopyPackets(job, state, index, end);
  }
  if (status.ok() && job.reencode) status = engine::FinishReencodedInput(job, state, index, end);
  if (!status.ok()) return status;

  cancelled = end == ReadEnd::Cancelled;
  if (cancelled) return Ok();  // runConversion decides what the output keeps
  if (end == ReadEnd::EndOfInput && state.output.packetsWritten() > 0) {
    const double reached = std::max(0.0, state.inputReachedSeconds - state.inputStartSeconds);
    if (reached < job.endSeconds[index] - kEarlyEndSeconds) {
      job.endedEarlyAtSeconds = reached;
      return Fail(FailureStep::InputEndedEarly, AVERROR_EOF);
    }
  }
  if (lastInput && job.reencode) {
    status = engine::DrainReencoders(state);
    if (!status.ok()) return status;
  }
  // A header without a packet is no cut: a truncated file whose header promises more, or a seek
  // that lands past the data, leaves the range empty. Nor is it a join, once its last input is in.
  if (state.output.packetsWritten() == 0) {
    if (!job.joinMode) return Fail(FailureStep::NothingToCut, AVERROR_EOF);
    if (lastInput) return Fail(FailureStep::NothingToJoin, AVERROR_EOF);
  }
  if (lastInput) {
    const int result = state.output.complete();
    if (result < 0) return Fail(FailureStep::WriteOutput, result);
  }
  if (job.exactCut) engine::NoteExactCutForReadBack(state);
  return Ok();
}

// The finished output, read back and then given its final name; on a failure the file is left
// for runConversion to remove.
Status PublishCheckedOutput(ConversionJob& job, EngineState& state) {
  engine::WrittenOutput written;
  written.streams = state.output.writtenStreams();
  written.seams = state.seamSeconds;
  written.pictures = state.exact.expected;
  written.headSeam = state.exact.headSeam;
  const std::string problem = engine::CheckWrittenOutput(state.output.writtenPath(), written, &job.cancelRequested);
  if (!problem.empty()) {
    job.failureDetail = problem;
    return Fail(FailureStep::OutputCheck, AVERROR_INVALIDDATA);
  }
  const int published = state.output.publish();
  if (published < 0) return Fail(FailureStep::WriteOutput, published);
  return Ok();
}

// Completes the output of a job that ends early (cancelled, or failed with inputs written): what
// the encoders still hold, then the trailer. A cancelled output without a packet is removed.
// True when a playable file is left.
bool CompleteOutput(const ConversionJob& job, EngineState& state, bool cancelled) {
  if (job.reencode && state.output.headerWritten()) engine::DrainReencoders(state);
  return cancelled ? state.output.finishCancelled() : state.output.finish() >= 0;
}

// Output seconds where the input just joined ends (and the next one starts).
double JoinEndSeconds(const ConversionJob& job, const EngineState& state) {
  return job.reencode ? state.joinInputStartSeconds : state.video.joinTimeline.endSeconds();
}

// An exact cut that failed where the indirect cut may succeed: it could not match the pictures,
// its encoder or the output's container refused them, or it did not read back as the source.
bool ExactCutFallsBack(const ConversionJob& job, const Status& status) {
  return job.exactCut && (status.step == FailureStep::ExactCutRefused || status.step == FailureStep::OpenEncoder ||
                          status.step == FailureStep::Encode || ReencodingMayMend(status.step));
}

// Turns the exact cut into the indirect cut with the encoding it chose, and says why.
void FallBackToIndirectCut(ConversionJob& job, const ExactFallback& fallback, const Status& status) {
  job.exactFallback = status.step == FailureStep::ExactCutRefused || job.failureDetail.empty()
                          ? job.failureDetail
                          : std::string(FailureStepText(status.step)) + ": " + job.failureDetail;
  if (job.exactFallback.empty()) job.exactFallback = FailureStepText(status.step);
  job.failureDetail.clear();
  job.exactCut = false;
  job.reencode = true;
  job.videoCodecId = fallback.videoCodecId;
  job.audioCodecId = fallback.audioCodecId;
  job.audioBitRate = fallback.audioBitRate;
  job.sampleRate = fallback.sampleRate;
  job.channels = 0;
  job.videoBitRate = 0;
  job.outWidth = 0;
  job.outHeight = 0;
  job.outFrameRate = 0;
  // The engine moved the start by the input's start time; the indirect cut moves it again.
  job.startSeconds[0] = job.endSeconds[0] - job.durationSeconds[0];
}

// The job description must cover every input it counts.
bool DescribesInputs(const ConversionJob& job) {
  const size_t count = static_cast<size_t>(job.inputCount);
  return job.inputCount <= kMaxInputs && job.inputPaths.size() >= count && job.startSeconds.size() >= count &&
         job.endSeconds.size() >= count && job.durationSeconds.size() >= count &&
         (count == 0 || !job.outputPaths.empty());
}

}  // namespace

void runConversion(ConversionJob& job) {
  auto engineState = std::make_unique<EngineState>();
  const int count = std::max(job.inputCount, 0);
  const int marked = std::min(count, kMaxInputs);
  for (int i = 0; i < marked; ++i) job.fileState[i].store(FileState::Pending, std::memory_order_relaxed);
  job.failureStep.store(FailureStep::None, std::memory_order_relaxed);
  job.failureCode.store(0, std::memory_order_relaxed);
  job.failureDetail.clear();
  job.exactFallback.clear();
  job.partialOutputKept.store(false, std::memory_order_relaxed);
  job.percent.store(0, std::memory_order_relaxed);
  job.currentIndex.store(0, std::memory_order_release);
  if (!DescribesInputs(job)) {
    job.failureStep.store(FailureStep::TooManyInputs, std::memory_order_relaxed);
    job.failureCode.store(AVERROR(EINVAL), std::memory_order_relaxed);
    job.fileState[0].store(FileState::Failed, std::memory_order_release);
    return;
  }

  bool anyDone = false;
  bool cancelled = false;
  for (int index = 0; index < count && !cancelled; ++index) {
    EngineState& state = *engineState;
    if (job.cancelRequested.load(std::memory_order_relaxed)) {
      cancelled = true;
      break;
    }
    Status status;
    try {
      status = ProcessInput(job, state, index, cancelled);
      if (status.ok() && !cancelled && job.joinMode && index + 1 < count) state.seamSeconds.push_back(JoinEndSeconds(job, state));
      if (status.ok() && !cancelled && index + 1 == count) status = PublishCheckedOutput(job, state);
    } catch (const std::bad_alloc&) {
      status = Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
    }
    state.releaseInput();
    // An open or a read the input's interrupt callback ended is the cancel, not a failure.
    if (status.code == AVERROR_EXIT && job.cancelRequested.load(std::memory_order_relaxed)) {
      status = Ok();
      cancelled = true;
    }
    if (!status.ok() && ExactCutFallsBack(job, status)) {
      // The indirect cut, from a clean start: nothing of the exact cut's output is kept.
      const ExactFallback fallback = engine::ExactCutFallback(state);
      state.output.discard();
      engineState = std::make_unique<EngineState>();
      FallBackToIndirectCut(job, fallback, status);
      --index;
      continue;
    }
    if (!status.ok()) {
      // Inputs already joined, or what an input that ended early held, stay a complete file;
      // otherwise nothing useful was written.
      const bool keep = anyDone || status.step == FailureStep::InputEndedEarly;
      if (keep && status.step != FailureStep::WriteOutput && status.step != FailureStep::OutputCheck &&
          state.output.packetsWritten() > 0) {
        job.partialOutputKept.store(CompleteOutput(job, state, false), std::memory_order_relaxed);
      } else {
        state.output.discard();
      }
      job.failureStep.store(status.step, std::memory_order_relaxed);
      job.failureCode.store(status.code, std::memory_order_relaxed);
      job.fileState[index].store(FileState::Failed, std::memory_order_release);
      return;
    }
    if (!cancelled) {
      job.fileState[index].store(FileState::Done, std::memory_order_release);
      anyDone = true;
    }
    job.currentIndex.store(index + 1, std::memory_order_release);
  }
  EngineState& state = *engineState;
  if (cancelled) {
    // What was written stays a complete, playable file; a file without a packet is removed.
    job.partialOutputKept.store(CompleteOutput(job, state, true), std::memory_order_relaxed);
  } else {
    state.output.finish();
  }
}

bool startConversionThread(ConversionJob& job) {
  bool idle = false;
  if (!job.running.compare_exchange_strong(idle, true)) return false;
  try {
    std::thread([&job] {
      runConversion(job);
      job.running.store(false, std::memory_order_release);
    }).detach();
  } catch (const std::exception&) {
    job.running.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

}  // namespace quandle
