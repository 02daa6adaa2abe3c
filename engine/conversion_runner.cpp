#include "engine/conversion_runner.h"

#include <mutex>
#include <set>
#include <system_error>

#include "engine/conversion.h"

namespace quandle {

namespace {

// The jobs of every live runner, for StopEveryJob.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<ConversionJob*>& Registry() {
  static std::set<ConversionJob*> jobs;
  return jobs;
}

}  // namespace

ConversionRunner::ConversionRunner(ConversionJob& job) : job_(job) {
  std::lock_guard lock(RegistryMutex());
  Registry().insert(&job_);
}

ConversionRunner::~ConversionRunner() {
  if (Running()) Cancel();
  Join();
  std::lock_guard lock(RegistryMutex());
  Registry().erase(&job_);
}

bool StopEveryJob(std::chrono::milliseconds limit) {
  std::lock_guard lock(RegistryMutex());
  for (ConversionJob* job : Registry()) job->cancelRequested.store(true, std::memory_order_relaxed);
  // The runners' owners are gone or never run again (the process is ending): their threads are
  // waited for by the record's flag, not joined.
  constexpr auto kLook = std::chrono::milliseconds(10);  // how often the flags are looked at
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (ConversionJob* job : Registry()) {
    while (job->running.load(std::memory_order_acquire)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(kLook);
    }
  }
  return true;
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
