// WaveformWorker: the threads behind a window's waveform. The window names the file it shows; the
// worker takes its peaks from the cache when the file is unchanged, else scans the file
// (peak_scan.h), filling the table from left to right while the window already shows it, and
// stores the finished table in the cache. On request it decodes the samples of a short stretch for
// zooms finer than the table (sample_stretch.h). Whenever there is something new to show it calls
// `notify` (the window posts itself a message); the window then takes a Snapshot.
//
// Jobs: Open starts one for a file and cancels the one before; Cancel stops the current one
// (a join-list probe wants the disk and the cores). A cancelled or failed job keeps the peaks it
// had stored, is never cached, and can be started again with Open. Stretch requests belong to the
// current job; only the newest waiting one is kept.
//
// Threads: the public members are for the window's thread. `notify` runs on the worker's threads
// (also on the scan's decoder threads) and must only post; it is called once per Snapshot at most
// (further news before the window took a Snapshot are folded into the one call). The destructor
// stops both threads and joins them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "waveform/peak_scan.h"
#include "waveform/peak_table.h"
#include "waveform/sample_stretch.h"

namespace quandle::waveform {

class WaveformWorker {
 public:
  enum class State {
    Idle,       // no file
    Computing,  // scanning (or looking in the cache)
    Complete,   // every peak is there
    Cancelled,  // stopped by Cancel; the peaks stored so far stay
    Failed,     // no sound to show (the file does not open, has no sound stream) or a read failed
  };

  struct Snapshot {
    uint64_t job = 0;  // the number Open gave; 0 none
    State state = State::Idle;
    bool fromCache = false;  // the peaks came from the cache
    std::shared_ptr<const PeakTable> table;  // nullptr until the file's sound is known
    std::shared_ptr<const SampleStretch> stretch;  // the newest decoded stretch of this job
  };

  // `cacheFolder`: where tables are kept ("" keeps none).
  WaveformWorker(std::string cacheFolder, std::function<void()> notify, ScanOptions scanOptions = {});
  ~WaveformWorker();
  WaveformWorker(const WaveformWorker&) = delete;
  WaveformWorker& operator=(const WaveformWorker&) = delete;

  // Starts the job for `path` (the one before is cancelled); returns its number (from 1).
  uint64_t Open(const std::string& path);
  // Stops the current job, if it is computing.
  void Cancel();
  // Forgets the file: the current job is cancelled and the snapshot is empty.
  void Close();
  // Asks for the samples [from, to) of the current file, replacing a request not yet begun.
  void RequestStretch(int64_t from, int64_t to);
  // What there is to show now; re-arms `notify`.
  Snapshot Take();

 private:
  struct Job {
    uint64_t number = 0;
    std::string path;
    std::shared_ptr<std::atomic<bool>> stop;
  };
  struct StretchRequest {
    uint64_t job;
    std::string path;
    int64_t from, to;
  };
  void RunScans();
  void RunStretches();
  void Scan(const Job& job);
  // Calls `notify` unless a call is waiting for its Snapshot. Any thread.
  void Notify();
  // Sets the job's outcome when `job` is still the current one.
  void Publish(uint64_t job, State state, std::shared_ptr<const PeakTable> table, bool fromCache);

  const std::string cacheFolder_;
  const std::function<void()> notify_;
  const ScanOptions scanOptions_;
  std::atomic<bool> notified_{false};
  uint64_t jobCount_ = 0;  // window's thread only
  std::atomic<bool> quit_{false};  // ends both threads; the stretch reader's interrupt flag

  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::optional<Job> pendingScan_;
  Job current_;  // the newest job (number 0: none)
  std::optional<StretchRequest> pendingStretch_;
  Snapshot snapshot_;

  // Last, so they start after everything above exists and stop before it goes.
  std::thread scanThread_;
  std::thread stretchThread_;
};

}  // namespace quandle::waveform
