// Whole-file reads and crash-safe whole-file replacement for the small text files of the program
// folder (setting.ini, language files). Plain POSIX calls; paths are UTF-8 bytes used as given.
// Any thread; no shared state apart from a counter for temporary names.
#pragma once

#include <string>

namespace quandle {

enum class FileRead {
  kOk,
  kMissing,  // no such file (or an empty path)
  kFailed,   // exists but cannot be read: no permission, not a regular file, an I/O error
};

// Reads the whole file at `path` into `bytes` (cleared first).
FileRead ReadFileBytes(const std::string& path, std::string& bytes);

// Replaces the file at `path` with `bytes`: writes a new file in the same folder, flushes it to
// disk and renames it over `path` (a symbolic link at `path` is followed, so the link stays). An
// existing file keeps its permissions (and its owner when the caller may keep it). On failure
// (read-only file or folder, missing folder, full disk) the old file is untouched and the
// temporary file removed. True when the new content is on disk.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes);

}  // namespace quandle
