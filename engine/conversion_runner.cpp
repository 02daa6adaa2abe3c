#include "engine/conversion_runner.h"

#include <system_error>

#include "engine/conversion.h"

namespace quandle {

ConversionRunner::~ConversionRunner() {
  if (Running()) Cancel();
  Join();
}

bool ConversionRunner::Start(std::function<void()> onFinished) {
  if (Running()) return false;
  Join();
  bool idle = false;
  if (!job_.running.compare_exchange_strong(idle, true)) return false;
  try {
    thread_ = std::thread([this, onFinished = std::move(onFinished)] {
      runConversion(job_);
      job_.running.store(false, std::memory_order_release);
      if (onFinished) onFinished();
    });
  } catch (const std::system_error&) {
    job_.running.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

bool ConversionRunner::Running() const { return job_.running.load(std::memory_order_acquire); }

void ConversionRunner::Cancel() { job_.cancelRequested.store(true, std::memory_order_relaxed); }

void ConversionRunner::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace quandle
