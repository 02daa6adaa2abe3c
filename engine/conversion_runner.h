// ConversionRunner: the owner of the conversion thread of one job record. A window (or
// quandle-trim) keeps one runner beside its ConversionJob and starts every job through it; the
// runner's destructor cancels a job still running and joins the thread, so no path can free the
// record under a working thread.
//
// Threads: Start, Cancel, Join and the destructor are called on the owner's thread only. The
// worker publishes through the job record (conversion.h); `Running` reads the record's `running`
// flag and may be asked from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/conversion_job.h"

namespace quandle {

class ConversionRunner {
 public:
  // The job must outlive the runner.
  explicit ConversionRunner(ConversionJob& job);
  ~ConversionRunner();
  ConversionRunner(const ConversionRunner&) = delete;
  ConversionRunner& operator=(const ConversionRunner&) = delete;

  // Joins an earlier, finished thread, then runs runConversion(job) on a new thread. False,
  // starting nothing, while an earlier thread still works or when no thread can be made.
  // `onFinished`, when given, runs on the worker thread after the job has released everything
  // (`running` is false by then); it must not touch the runner.
  bool Start(std::function<void()> onFinished = {});
  // True from Start until the worker has released everything.
  bool Running() const;
  // Asks the running job to stop before its next packet.
  void Cancel();
  // Waits for the worker (at once when there is none).
  void Join();

 private:
  ConversionJob& job_;
  std::thread thread_;
};

// When the process must end without its windows (the display went away and the toolkit exits;
// an atexit handler calls this): cancels the job of every live runner and waits, at most `limit`,
// until each has released everything, so what it wrote is finished and published as after a
// Stop (conversion.h: what a cancelled job leaves). True when all ended in time. Any thread that
// owns no runner's job mid-Start.
bool StopEveryJob(std::chrono::milliseconds limit);

}  // namespace quandle
