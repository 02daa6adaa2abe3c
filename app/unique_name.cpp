#include "app/unique_name.h"

#include <sys/stat.h>

#include <cstdint>

namespace quandle {

namespace {

bool Taken(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Longest file name (bytes, without the folder) the file systems Linux users write to take.
constexpr size_t kNameMax = 255;

// `stem` shortened so that its file name part plus `suffix` fits kNameMax bytes: whole UTF-8
// characters are dropped from its end (a byte that is no UTF-8 counts as one character).
std::string FittedStem(const std::string& stem, size_t nameStart, size_t suffix) {
  if (stem.size() - nameStart + suffix <= kNameMax || suffix >= kNameMax) return stem;
  size_t end = nameStart + (kNameMax - suffix);
  // Back to the start of the character the cut would split (continuation bytes are 10xxxxxx).
  while (end > nameStart && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
  return stem.substr(0, end);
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
  // A folder cannot hold 2^64 names, so a free one turns up. A name that would grow past the
  // file system's limit loses the end of its stem instead (a 255-byte name can be cut twice).
  for (uint64_t k = 0;; ++k) {
    const std::string counter = "(" + std::to_string(k) + ")";
    std::string candidate = FittedStem(stem, nameStart, counter.size() + extension.size()) + counter + extension;
    if (!Taken(candidate)) return candidate;
  }
}

}  // namespace quandle
