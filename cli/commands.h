// The commands of quandle-trim over the conversion engine. Each returns the process's exit
// status: 0 success (the output path is the last line on standard output), 1 failure (one line
// on standard error naming the file and the reason), 2 a wrong command line (in main), and
// 128 + the signal when SIGINT (130) or SIGTERM (143) cancelled it (job_runner.h). Main thread.
#pragma once

#include "cli/command_line.h"

namespace quandle::cli {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int RunProbe(const TrimOptions& options);
int RunCut(const TrimOptions& options);
int RunJoin(const TrimOptions& options);
int RunSnapshot(const TrimOptions& options);

}  // namespace quandle::cli
