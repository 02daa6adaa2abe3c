/*
 * Runs probes and still decodes on one worker thread, fed by the Request calls and drained by the
 * Take calls; both sides share the queues under mutex_ and meet at wake_. The worker drops the
 * lock for the slow work, stores each result, then posts a message so the window's thread calls
 * Take.
 */
#include "video_ui/preview_worker.h"

#include "engine/media_probe.h"
#include "shared_ui/job_progress_text.h"

namespace quandle::video {

PreviewWorker::PreviewWorker(std::shared_ptr<WndMailbox> mailbox, UINT probeMessage, UINT stillMessage)
    : mailbox_(std::move(mailbox)), probeMessage_(probeMessage), stillMessage_(stillMessage),
      thread_([this] { Run(); }) {}

// stop_ is set under the lock so Run's wait cannot miss it between checking its predicate and
// sleeping; join then waits for any probe or decode in progress to end.
PreviewWorker::~PreviewWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t PreviewWorker::RequestProbe(const std::string& path) {
  const uint64_t number = ++probeCount_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    probes_.emplace_back(number, path);
  }
  wake_.notify_all();
  return number;
}

uint64_t PreviewWorker::RequestStill(const std::string& path, double seconds) {
  const uint64_t number = ++stillCount_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Overwrites a request the worker has not taken yet; one already taken sees still_ filled
    // through its cancelled check and stops.
    still_ = StillRequest{number, path, seconds};
  }
  wake_.notify_all();
  return number;
}

std::optional<ProbeInfo> PreviewWorker::TakeProbe() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (probeResults_.empty()) return std::nullopt;
  ProbeInfo info = std::move(probeResults_.front());
  probeResults_.pop_front();
  return info;
}

std::optional<StillResult> PreviewWorker::TakeStill() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Moving out of an optional leaves it holding a moved-from value, so the reset is what makes the
  // next call return nothing.
  std::optional<StillResult> result = std::move(stillResult_);
  stillResult_.reset();
  return result;
}

void PreviewWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !probes_.empty() || still_.has_value(); });
    if (stop_) return;
    // Probes are checked first and each pass handles one, so every queued probe runs before a
    // waiting still.
    if (!probes_.empty()) {
      const uint64_t request = probes_.front().first;
      const std::string path = std::move(probes_.front().second);
      probes_.pop_front();
      // Unlocked while probing so the window can keep asking and taking; the path was moved out of
      // the queue first.
      lock.unlock();
      const MediaProbeResult probe = MediaProbe(path, Program::Clip);
      ProbeInfo info;
      info.request = request;
      info.path = path;
      info.accepted = probe.Accepted();
      info.pcmInMp4 = probe.pcmInMp4;
      info.sourceExtension = probe.sourceExtension;
      info.startUs = probe.sourceStartUs;
      info.durationUs = probe.sourceDurationUs;
      info.lengthUs = probe.sourceLengthUs;
      info.width = probe.sourceWidth;
      info.height = probe.sourceHeight;
      info.profile = probe.sourceVideoProfile;
      info.videoBitRate = probe.videoBitRate;
      info.frameRateNum = probe.sourceFrameRateNum;
      info.frameRateDen = probe.sourceFrameRateDen;
      info.bytes = FileSizeOf(path);
      lock.lock();
      probeResults_.push_back(std::move(info));
      lock.unlock();
      mailbox_->Post(probeMessage_);
      lock.lock();
      continue;
    }
    StillRequest request = std::move(*still_);
    still_.reset();
    lock.unlock();
    MakeStill(request);
    lock.lock();
  }
}

void PreviewWorker::MakeStill(const StillRequest& request) {
  StillSteps steps;
  steps.keyFrame = [&](SnapshotPicture picture) { PostStill(request.number, std::move(picture)); };
  // A newer request, or the window going away, makes this one useless.
  bool cancelled = false;
  // Called by the decoder between frames; it records its answer so a decode ended this way posts
  // no final picture.
  steps.cancelled = [&] {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled = stop_ || still_.has_value();
    return cancelled;
  };
  SnapshotPicture picture = DecodeSnapshotPicture(request.path, request.seconds, steps);
  // The finished picture is posted with the request's number; a key-frame step, if any, already
  // went out through keyFrame.
  if (!cancelled) PostStill(request.number, std::move(picture));
}

void PreviewWorker::PostStill(uint64_t number, SnapshotPicture picture) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stillResult_ = StillResult{number, std::move(picture)};
  }
  mailbox_->Post(stillMessage_, static_cast<WPARAM>(number));
}

}  // namespace quandle::video
