/*
 * Keeps one scratch folder per fuzzing process and hands out paths inside it: WriteInput
 * overwrites a named input with the mutated bytes, and FreshOutput deletes any earlier file of
 * that name and returns its path. Both reach the folder through Folder(), whose function-local
 * static ScratchFolder is built on the first call. That first call creates the folder under
 * $TMPDIR, or under /tmp when the variable is unset or empty, and the static's destructor removes
 * the whole tree at normal exit.
 */
#include "fuzz/scratch_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" {
#include <libavutil/log.h>
}

namespace quandle::fuzz {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Die(const char* what, const fs::path& path) {
  std::fprintf(stderr, "fuzz scratch: %s %s\n", what, path.c_str());
  std::abort();
}

// Owner of the scratch folder: made on first use, removed at normal exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quandle-fuzz.XXXXXX";
    // mkdtemp fills in the six X's in place, so the pattern has to be a writable std::string, and
    // path_ is taken from it only after the call succeeds.
    if (!mkdtemp(pattern.data())) Die("cannot make a folder like", pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& Folder() {
  static ScratchFolder folder;
  return folder.path();
}

}  // namespace

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const fs::path path = Folder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // The stream is checked after close, so a failed flush on closing also counts as a write
  // failure.
  if (!out) Die("cannot write", path);
  return path.string();
}

std::string FreshOutput(const std::string& name) {
  const fs::path path = Folder() / name;
  std::error_code ignored;
  fs::remove(path, ignored);
  return path.string();
}

void QuietFfmpegLog() { av_log_set_level(AV_LOG_QUIET); }

}  // namespace quandle::fuzz
