#include "audio_ui/probe_worker.h"

#include "engine/conversion_job.h"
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
  // The worker's own record: probing never writes the one a conversion thread reads.
  auto job = std::make_unique<ConversionJob>();
  job->program = Program::Sound;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !probes_.empty(); });
    if (stop_) return;
    auto [number, path] = std::move(probes_.front());
    probes_.pop_front();
    lock.unlock();
    job->probePath = path;
    const int32_t result = MediaProbe(*job);
    ProbeInfo info;
    info.request = number;
    info.path = std::move(path);
    info.accepted = result >= 0 && job->sourceStartUs >= 0 && job->sourceDurationUs > 0;
    info.startUs = job->sourceStartUs;
    info.durationUs = job->sourceDurationUs;
    info.lengthUs = job->sourceLengthUs;
    info.formats = MislabelledMp3Formats(*job);
    info.sourceExtension = job->sourceExtension;
    info.bytes = FileSizeOf(info.path);
    lock.lock();
    results_.push_back(std::move(info));
    lock.unlock();
    mailbox_->Post(probeMessage_, static_cast<WPARAM>(number));
    lock.lock();
  }
}

}  // namespace quandle::sound
