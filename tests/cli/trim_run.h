// Runs the built quandle-trim without a shell and collects what it printed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quandle::test {

struct TrimResult {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;  // standard output
  std::string err;  // standard error
  // The last line of standard output ("" when none).
  std::string lastLine() const;
  // Standard error's lines.
  std::vector<std::string> errLines() const;
};

// Runs quandle-trim with `args` and waits for it.
TrimResult RunTrim(const std::vector<std::string>& args);

// Starts quandle-trim with `args`, its output going to files in `folder`; FinishTrim waits and
// collects.
pid_t StartTrim(const std::vector<std::string>& args, const std::string& folder);
TrimResult FinishTrim(pid_t pid, const std::string& folder);

}  // namespace quandle::test
