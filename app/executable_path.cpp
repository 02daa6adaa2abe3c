/*
 * Locates the running executable through /proc/self/exe and derives from it the program folder,
 * the data folder of a portable or installed layout, and the XDG config and cache folders. An
 * override kept under one mutex stands in for the executable's folder in ExecutableDir,
 * ProgramDataDir and ProgramCacheDir, while ExecutablePath and ProgramName always describe the
 * real executable. Nothing is cached; each call reads the link and the environment again.
 */
#include "app/executable_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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
    // readlink adds no terminating NUL, and a result that fills the whole buffer may have been cut
    // off, so only a length below the buffer size counts as complete.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      // A program file replaced while it runs (a rebuild) reads as "<path> (deleted)"; its folder
      // is still the program folder.
      constexpr std::string_view kDeleted = " (deleted)";
      struct stat st;
      // The suffix is dropped only when no file of the full name exists, so a live executable
      // whose name really ends that way keeps it.
      if (path.ends_with(kDeleted) && stat(path.c_str(), &st) != 0) {
        path.resize(path.size() - kDeleted.size());
      }
      return path;
    }
    // The buffer doubles from 4096 bytes up to 1 MiB; a link that is still longer gives an empty
    // path.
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
  // "/usr/bin/tool" gives "/usr/bin"; "/tool" has its slash at 0 and gives "/".
  path.resize(slash == 0 ? 1 : slash);
  return path;
}

std::string ProgramName() {
  const std::string path = ExecutablePath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `folder` without its last component ("/usr/bin" -> "/usr"); "/" stays "/".
std::string Parent(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

std::string ProgramDataDir() {
  const std::string overridden = ProgramDirOverride();
  if (!overridden.empty()) return overridden;
  const std::string dir = ExecutableDir();
  // For /usr/bin/tool without /usr/bin/languages the candidate is /usr/share/tool; when that is
  // missing too, the executable's folder is still returned.
  if (dir.empty() || IsFolder(JoinPath(dir, "languages"))) return dir;
  const std::string name = ProgramName();
  const std::string installed = JoinPath(JoinPath(Parent(dir), "share"), name);
  if (!name.empty() && IsFolder(installed)) return installed;
  return dir;
}

namespace {

// $<variable>/<program>, or ~/<homeFallback>/<program> when the variable is unset or not an
// absolute path (the XDG base directory rules).
std::string UserBaseDir(const char* variable, std::string_view homeFallback, std::string_view program) {
  if (program.empty()) return {};
  std::string base;
  if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    std::string home;
    // HOME wins; an unset or relative HOME falls through to the password database entry, whose
    // folder must be absolute too.
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
      home = env;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr &&
                                                          user->pw_dir[0] == '/') {
      home = user->pw_dir;
    }
    if (home.empty()) return {};
    base = JoinPath(home, homeFallback);
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return JoinPath(base, program);
}

}  // namespace

std::string UserConfigDir(std::string_view program) { return UserBaseDir("XDG_CONFIG_HOME", ".config", program); }

std::string UserCacheDir(std::string_view program) { return UserBaseDir("XDG_CACHE_HOME", ".cache", program); }

std::string ProgramCacheDir() {
  const std::string overridden = ProgramDirOverride();
  return overridden.empty() ? UserCacheDir(ProgramName()) : JoinPath(overridden, "cache");
}

std::string ProgramDirOverride() {
  const std::lock_guard<std::mutex> lock(g_overrideMutex);
  return g_programDirOverride;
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
