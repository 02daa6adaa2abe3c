/*
 * Runs the quandle-trim program as a child process through posix_spawn, with its standard output
 * and error sent to files in a folder, then waits for it and reads those files into a TrimResult.
 * StartTrim and FinishTrim must be given the same folder, and RunTrim pairs them with a fresh
 * TempDir.
 */
#include "tests/cli/trim_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace quandle::test {

std::string TrimResult::lastLine() const {
  // Trailing newlines are dropped first, so "a\nb\n\n" gives "b"; text with no inner newline comes
  // back whole.
  std::string text = out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t newline = text.find_last_of('\n');
  return newline == std::string::npos ? text : text.substr(newline + 1);
}

std::vector<std::string> TrimResult::errLines() const {
  std::vector<std::string> lines;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

pid_t StartTrim(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv = {QUANDLE_TRIM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // raw points into argv's strings, so argv must stay unchanged until posix_spawn returns.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  const std::string outPath = folder + "/stdout.txt";
  const std::string errPath = folder + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // On a failed spawn pid stays -1, and FinishTrim then skips waitpid, leaving status at -1.
  if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TrimResult FinishTrim(pid_t pid, const std::string& folder) {
  TrimResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    // A child ended by a signal gets 128 plus its number, so SIGTERM (15) gives 143.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.out = ReadFile(folder + "/stdout.txt");
  result.err = ReadFile(folder + "/stderr.txt");
  return result;
}

TrimResult RunTrim(const std::vector<std::string>& args) {
  TempDir logs;
  return FinishTrim(StartTrim(args, logs.path().string()), logs.path().string());
}

}  // namespace quandle::test
