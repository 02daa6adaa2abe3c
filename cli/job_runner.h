// Runs one filled ConversionJob for quandle-trim: starts the conversion thread, waits for it on
// the main thread, draws the progress on standard error when that is a terminal, and turns
// Ctrl-C (SIGINT, also SIGTERM) into the job's cancel request. Main thread only.
#pragma once

#include "engine/conversion_job.h"

namespace quandle::cli {

enum class JobOutcome { Done, Failed, Cancelled };

// Installs the Ctrl-C handler (once, before the first job).
void InstallInterruptHandler();
// True once Ctrl-C was pressed.
bool Interrupted();

// Starts `job` and returns when its thread has released everything. `label` prefixes the
// progress line ("cut", "join").
JobOutcome RunJob(ConversionJob& job, const char* label);

}  // namespace quandle::cli
