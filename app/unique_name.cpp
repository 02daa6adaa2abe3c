#include "app/unique_name.h"

#include <sys/stat.h>

#include <cstdint>

namespace quandle {

namespace {

bool Taken(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string UniqueOutputPath(const std::string& firstCandidate) {
  if (firstCandidate.empty() || !Taken(firstCandidate)) return firstCandidate;
  const size_t slash = firstCandidate.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t point = firstCandidate.rfind('.');
  if (point == std::string::npos || point < nameStart) point = firstCandidate.size();
  const std::string stem = firstCandidate.substr(0, point);
  const std::string extension = firstCandidate.substr(point);
  // A folder cannot hold 2^64 names, so a free one turns up.
  for (uint64_t k = 0;; ++k) {
    std::string candidate = stem + "(" + std::to_string(k) + ")" + extension;
    if (!Taken(candidate)) return candidate;
  }
}

}  // namespace quandle
