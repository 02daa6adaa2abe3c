#include "cli/job_runner.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/conversion.h"
#include "engine/conversion_runner.h"

namespace quandle::cli {

namespace {

// Written by the signal handler only; lock-free, so a handler may store to it.
std::atomic<bool> gInterrupted{false};
std::atomic<int> gFirstSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Exit status of a process ended by signal `number`, as a shell reports it.
constexpr int kSignalStatusBase = 128;

extern "C" void OnInterrupt(int number) {
  int expected = 0;
  if (!gFirstSignal.compare_exchange_strong(expected, number)) {
    // A second signal: whatever the first is still waiting for, end now.
    _exit(kSignalStatusBase + expected);
  }
  gInterrupted.store(true);
}

// How often the waiting thread looks at the job.
// Short, so a quick job (a direct cut takes a fraction of a second) is not kept waiting.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr int kBarWidth = 30;

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class ProgressLine {
 public:
  explicit ProgressLine(const char* label) : label_(label), enabled_(isatty(STDERR_FILENO) == 1) {}
  ~ProgressLine() {
    if (drawn_) std::fprintf(stderr, "\r\033[K");
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void show(const ConversionJob& job) {
    if (!enabled_) return;
    const int index = job.currentIndex.load(std::memory_order_acquire);
    int percent = job.percent.load(std::memory_order_relaxed);
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    std::string file;
    if (index >= 0 && index < job.inputCount && index < static_cast<int>(job.inputPaths.size())) {
      file = FileName(job.inputPaths[index]);
    }
    if (drawn_ && index == lastIndex_ && percent == lastPercent_) return;
    const int filled = percent * kBarWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '-');
    std::fprintf(stderr, "\r\033[K%s [%s] %3d%%  %d/%d %s", label_, bar.c_str(), percent,
                 index < job.inputCount ? index + 1 : job.inputCount, job.inputCount, file.c_str());
    std::fflush(stderr);
    drawn_ = true;
    lastIndex_ = index;
    lastPercent_ = percent;
  }

 private:
  const char* label_;
  bool enabled_;
  bool drawn_ = false;
  int lastIndex_ = -2;
  int lastPercent_ = -1;
};

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return gInterrupted.load(); }

int InterruptExitStatus() {
  const int number = gFirstSignal.load();
  return kSignalStatusBase + (number != 0 ? number : SIGINT);
}

const std::atomic<bool>& InterruptFlag() { return gInterrupted; }

JobOutcome RunJob(ConversionJob& job, const char* label) {
  job.currentIndex = -1;
  job.percent = 0;
  job.cancelRequested = Interrupted();
  {
    // The runner owns the thread: whatever way this returns, the job is cancelled if it still
    // runs and its thread joined before the record can go.
    ConversionRunner runner(job);
    if (!runner.Start()) return JobOutcome::Failed;
    ProgressLine progress(label);
    while (runner.Running()) {
      if (Interrupted()) runner.Cancel();
      progress.show(job);
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  for (int i = 0; i < job.inputCount; ++i) {
    if (job.fileState[i].load(std::memory_order_acquire) == FileState::Failed) return JobOutcome::Failed;
  }
  if (job.cancelRequested.load() || job.currentIndex.load() != job.inputCount) return JobOutcome::Cancelled;
  return JobOutcome::Done;
}

}  // namespace quandle::cli
