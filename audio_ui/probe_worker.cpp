/*
 * Runs media probes on one worker thread so the window's thread never waits on a file.
 * RequestProbe numbers each path and queues it under the mutex, then wakes Run. Run takes the
 * oldest request, probes it with the mutex released, appends the result and posts the message
 * carrying its number. TakeProbe hands results back oldest first. The destructor sets stop_ and
 * joins.
 */
#include "audio_ui/probe_worker.h"

#include "engine/media_probe.h"
#include "shared_ui/job_progress_text.h"

namespace quandle::sound {

ProbeWorker::ProbeWorker(std::shared_ptr<WndMailbox> mailbox, UINT probeMessage)
    : mailbox_(std::move(mailbox)), probeMessage_(probeMessage), thread_([this] { Run(); }) {}

ProbeWorker::~ProbeWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t ProbeWorker::RequestProbe(const std::string& path) {
  // Incremented outside the lock, since only the calling thread touches the counter; the first
  // request gets 1.
  const uint64_t number = ++probeCount_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    probes_.emplace_back(number, path);
  }
  wake_.notify_all();
  return number;
}

std::optional<ProbeInfo> ProbeWorker::TakeProbe() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (results_.empty()) return std::nullopt;
  ProbeInfo info = std::move(results_.front());
  results_.pop_front();
  return info;
}

void ProbeWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !probes_.empty(); });
    // stop_ is checked before the queue, so requests still queued at destruction are never probed.
    if (stop_) return;
    auto [number, path] = std::move(probes_.front());
    probes_.pop_front();
    // Unlocked during the probe so RequestProbe and TakeProbe are not held up by a slow file.
    lock.unlock();
    const MediaProbeResult probe = MediaProbe(path, Program::Sound);
    ProbeInfo info;
    info.request = number;
    info.path = std::move(path);
    info.accepted = probe.Accepted();
    info.startUs = probe.sourceStartUs;
    info.durationUs = probe.sourceDurationUs;
    info.lengthUs = probe.sourceLengthUs;
    info.formats = MislabelledMp3Formats(probe);
    info.sourceExtension = probe.sourceExtension;
    info.bytes = FileSizeOf(info.path);
    lock.lock();
    results_.push_back(std::move(info));
    lock.unlock();
    mailbox_->Post(probeMessage_, static_cast<WPARAM>(number));
    lock.lock();
  }
}

}  // namespace quandle::sound
