#include "app/executable_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace quandle {

namespace {

std::mutex g_overrideMutex;
std::string g_programDirOverride;  // empty: none

}  // namespace

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      // A program file replaced while it runs (a rebuild) reads as "<path> (deleted)"; its folder
      // is still the program folder.
      constexpr std::string_view kDeleted = " (deleted)";
      struct stat st;
      if (path.ends_with(kDeleted) && stat(path.c_str(), &st) != 0) {
        path.resize(path.size() - kDeleted.size());
      }
      return path;
    }
    if (buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutableDir() {
  {
    const std::lock_guard<std::mutex> lock(g_overrideMutex);
    if (!g_programDirOverride.empty()) return g_programDirOverride;
  }
  std::string path = ExecutablePath();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  path.resize(slash == 0 ? 1 : slash);
  return path;
}

void SetProgramDirOverride(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::lock_guard<std::mutex> lock(g_overrideMutex);
  g_programDirOverride = std::move(folder);
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return {};
  std::string out = folder;
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace quandle
