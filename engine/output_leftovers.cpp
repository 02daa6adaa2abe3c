/*
 * Finds the engine's temporary output files by their name alone and deletes the ones no job has
 * touched for a while. IsOutputLeftoverName accepts only the exact shape of prefix, six letters
 * and suffix, 9 + 6 + 5 = 20 characters in all. RemoveOutputLeftovers walks one folder and unlinks
 * each matching regular file older than the limit, counting only the unlinks that succeed.
 */
#include "engine/output_leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace quandle {

namespace {
constexpr const char kPrefix[] = ".quandle-";
constexpr const char kSuffix[] = ".part";
constexpr size_t kRandomLetters = 6;  // mkstemps' XXXXXX
}  // namespace

bool IsOutputLeftoverName(const std::string& name) {
  const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
  return name.size() == prefix + kRandomLetters + suffix && name.compare(0, prefix, kPrefix) == 0 &&
         name.compare(name.size() - suffix, suffix, kSuffix) == 0;
}

int RemoveOutputLeftovers(const std::string& folder, double olderThanSeconds) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator entries(fs::u8path(folder), ec);
  if (ec) return 0;
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  for (const fs::directory_entry& entry : entries) {
    if (!IsOutputLeftoverName(entry.path().filename().string())) continue;
    struct stat info {};
    // lstat, not stat: a symbolic link with such a name is skipped rather than followed.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (std::difftime(now, info.st_mtime) <= olderThanSeconds) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace quandle
