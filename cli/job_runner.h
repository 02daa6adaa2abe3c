// Runs one filled ConversionJob for quandle-trim: starts the conversion thread, waits for it on
// the main thread, draws the progress on standard error when that is a terminal, and turns
// Ctrl-C (SIGINT) and SIGTERM into the job's cancel request. Main thread only.
//
// Signals. The first SIGINT or SIGTERM cancels whatever runs: a job (before its next packet, or
// at once when an input's open or read is under way) and a probe or a snapshot (their open and
// reads end through InterruptFlag()); the command then exits with InterruptExitStatus(). A
// second signal ends the process at once with that status, leaving what is on disk as it is.
#pragma once

#include <atomic>

#include "engine/conversion_job.h"

namespace quandle::cli {

enum class JobOutcome { Done, Failed, Cancelled };

// Installs the SIGINT / SIGTERM handler (once, before the first probe).
void InstallInterruptHandler();
// True once SIGINT or SIGTERM arrived.
bool Interrupted();
// 128 + the first signal's number: 130 for SIGINT, 143 for SIGTERM.
int InterruptExitStatus();
// Turns true with the first signal (written by the signal handler): the probe's and the
// snapshot's stop flag.
const std::atomic<bool>& InterruptFlag();

// Starts `job` and returns when its thread has released everything. `label` prefixes the
// progress line ("cut", "join").
JobOutcome RunJob(ConversionJob& job, const char* label);

}  // namespace quandle::cli
