/*
 * Builds ffmpeg argument lists for test media, runs ffmpeg and ffprobe as child processes without
 * a shell, and keeps each made file in a per-process folder. MakeMedia and WithBrokenIndex each
 * guard their own name-to-path map with their own mutex, so a name made once is handed back
 * without touching disk. MakeMedia and ProbeValue start their child through RunProgram, which can
 * capture stdout through a pipe; ProbeValue and ProbeDuration turn ffprobe's bare value output
 * into strings and numbers.
 */
#include "tests/support/media_fixtures.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

extern char** environ;

namespace quandle::test {

namespace fs = std::filesystem;

// Takes the left list by value, so a+b appends to a copy and leaves both operands unchanged; used
// to chain inputs with encoder options.
Args operator+(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

static std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The -ac placed after the input is an output option, so the mono sine source is written with
// `channels` channels.
Args Tone(double seconds, int frequencyHz, int rate, int channels) {
  return {"-f", "lavfi", "-i",
          "sine=frequency=" + std::to_string(frequencyHz) + ":sample_rate=" + std::to_string(rate) +
              ":duration=" + Num(seconds),
          "-ac", std::to_string(channels)};
}

Args Pattern(double seconds, int w, int h, double fps) {
  return {"-f", "lavfi", "-i",
          "testsrc2=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=" + Num(fps) +
              ":duration=" + Num(seconds)};
}

// Two inputs: ffmpeg's default stream selection takes the video of the first and the audio of the
// second.
Args PatternWithTone(double seconds, int w, int h, double fps) {
  return {"-f", "lavfi", "-i",
          "testsrc2=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=" + Num(fps) +
              ":duration=" + Num(seconds),
          "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + Num(seconds)};
}

int RunProgram(const std::vector<std::string>& argv, std::string* out) {
  std::vector<char*> args;
  // posix_spawnp wants a null-terminated char* array; the pointers stay valid because argv
  // outlives the spawn.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    if (pipe(pipeFds) != 0) return -1;
    // The child gets the write end as its stdout and drops its copy of the read end.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  }
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out) {
    // The parent must close its own write end before reading, or read never sees end of file and
    // the loop blocks.
    close(pipeFds[1]);
    if (rc == 0) {
      char buf[4096];
      ssize_t n;
      while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
  }
  // A failed spawn returns -1 without waiting, as there is no child to reap.
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // A child killed by a signal also gives -1, the same value as a spawn failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static fs::path FixtureDir() {
  const char* root = std::getenv("QUANDLE_TEST_TMP");
  // A non-empty QUANDLE_TEST_TMP replaces the system temp folder; the pid level keeps parallel
  // test processes from sharing or overwriting fixtures.
  fs::path base = (root && *root) ? fs::path(root) : fs::temp_directory_path() / "quandle-tests";
  fs::path dir = base / "fixtures" / std::to_string(getpid());
  fs::create_directories(dir);
  return dir;
}

std::string MakeMedia(const std::string& fileName, const Args& ffmpegArgs) {
  static std::mutex mutex;
  // A failed make is never stored, so a later call with the same name runs ffmpeg again.
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = made.find(fileName);
  // A hit ignores ffmpegArgs, so a second call with the same name but other arguments gets the
  // first file.
  if (it != made.end()) return it->second;

  fs::path out = FixtureDir() / fs::u8path(fileName);
  // -nostdin keeps ffmpeg off the terminal, -y overwrites a file left by an earlier run, and the
  // output path is appended last.
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), ffmpegArgs.begin(), ffmpegArgs.end());
  argv.push_back(out.string());
  // Needs both a zero exit status and an existing output file.
  if (RunProgram(argv) != 0 || !fs::exists(out)) {
    std::ostringstream cmd;
    for (const auto& a : argv) cmd << a << ' ';
    // ADD_FAILURE marks the test failed but lets it go on, so callers must check for the empty
    // path.
    ADD_FAILURE() << "fixture " << fileName << " failed: " << cmd.str();
    return "";
  }
  made[fileName] = out.string();
  return out.string();
}

std::string WithBrokenIndex(const std::string& source, const std::string& fileName) {
  static std::mutex mutex;
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = made.find(fileName);
  if (it != made.end()) return it->second;

  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "stss", version and flags (4 bytes), entry count (4), then the entries (4 bytes each).
  const size_t box = bytes.find("stss");
  // Only checks that 20 bytes follow the name (type, version and flags, count, two entries); it
  // does not read the count itself.
  if (box == std::string::npos || box + 20 > bytes.size()) {
    ADD_FAILURE() << "no sync-sample table in " << source;
    return "";
  }
  // From the name: box+4 version and flags, box+8 count, box+12 first entry, box+16 second; the
  // second overwrites the first, so sizes and count stay the same. The search takes the first
  // "stss" bytes anywhere in the file.
  bytes.replace(box + 12, 4, bytes.substr(box + 16, 4));
  const fs::path out = FixtureDir() / fs::u8path(fileName);
  // Written to the fixture folder, which is the source's own folder when the source came from
  // MakeMedia.
  std::ofstream(out, std::ios::binary) << bytes;
  made[fileName] = out.string();
  return out.string();
}

std::string ProbeValue(const std::string& path, const std::string& entries, const std::string& selectStreams) {
  std::vector<std::string> argv = {"ffprobe", "-v", "error"};
  if (!selectStreams.empty()) {
    argv.push_back("-select_streams");
    argv.push_back(selectStreams);
  }
  // nw=1:nk=1 drop section wrappers and keys, leaving bare values one per line: a mono 22050 Hz
  // stream gives "22050\n1".
  argv.insert(argv.end(), {"-show_entries", entries, "-of", "default=nw=1:nk=1", path});
  std::string out;
  // A failing ffprobe gives "" whatever it printed; trailing line ends are then trimmed so a
  // single value compares with a plain string.
  if (RunProgram(argv, &out) != 0) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

double ProbeDuration(const std::string& path) {
  std::string v = ProbeValue(path, "format=duration");
  if (v.empty()) return -1;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // If strtod consumes nothing, as with "N/A", the result is -1; a string with a numeric start
  // gives that leading number.
  return end == v.c_str() ? -1 : d;
}

}  // namespace quandle::test
