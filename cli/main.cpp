// quandle-trim: the conversion engine on the command line (probe, cut, join, snapshot) for
// scripts, batch work and benchmarks.
#include <cstdio>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/job_runner.h"
#include "engine/heap_policy.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
  using namespace quandle::cli;
  // Called first, before the command line is parsed or anything else runs.
  quandle::UseSteadyHeap();
  TrimOptions options;
  std::string error;
  // A bad command line prints the reason and the short usage and returns status 2, before FFmpeg
  // logging or signal handling is set up.
  if (!ParseCommandLine(argc, argv, options, error)) {
    std::fprintf(stderr, "quandle-trim: %s\n%s", error.c_str(), ShortUsageText().c_str());
    return kExitUsage;
  }
  // FFmpeg stays silent unless --verbose is given.
  av_log_set_level(options.verbose ? AV_LOG_INFO : AV_LOG_QUIET);
  // Installed before any command runs, so a probe or snapshot can be cancelled as well as a cut or
  // join.
  InstallInterruptHandler();
  switch (options.command) {
    case Command::Help:
      std::fputs(CommandHelpText(options.helpTopic).c_str(), stdout);
      return 0;
    case Command::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case Command::Probe:
      return RunProbe(options);
    case Command::Cut:
      return RunCut(options);
    case Command::Join:
      return RunJoin(options);
    case Command::Snapshot:
      return RunSnapshot(options);
  }
  // Reached only when options.command matches none of the cases above.
  return kExitUsage;
}
