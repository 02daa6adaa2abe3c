// The peak tables of files already scanned, kept in the user's cache folder
// ($XDG_CACHE_HOME/<program>/) so that opening a file again shows its whole waveform at once.
//
// One file a sound file, named after its path (a hash; the path itself is stored inside, so two
// paths never share an entry). An entry is used only when the sound file still has the path, size
// and modification time it had when it was scanned; anything else (a changed file, an entry of
// another version, a short or damaged entry) counts as no entry, and the next scan replaces it.
// Entries are written to a temporary file and renamed, so a reader never sees half of one. When
// the folder holds more than kCacheLimitBytes of entries, the ones used longest ago go.
//
// Any thread; the functions touch only files (two programs may share the folder).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "waveform/peak_table.h"

namespace quandle::waveform {

// About 45 hours of stereo sound.
inline constexpr int64_t kCacheLimitBytes = 64 * 1024 * 1024;

// What identifies one version of a sound file.
struct FileIdentity {
  std::string path;
  int64_t size = 0;
  int64_t modifiedNs = 0;  // modification time, ns since the epoch
  bool operator==(const FileIdentity&) const = default;
};

// The identity of `path` now; nothing when it cannot be read (missing, not a regular file).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The entry's path for a sound file in `cacheFolder`.
std::string CacheEntryPath(const std::string& cacheFolder, const std::string& soundPath);

// The table stored for `file`, complete; nullptr when there is no usable entry.
std::shared_ptr<PeakTable> LoadCachedPeaks(const std::string& cacheFolder, const FileIdentity& file);

// Stores the complete `table` of `file` (making the folder when needed) and trims the folder to
// kCacheLimitBytes. False when it could not be written (the folder is read-only or full, the
// table is not complete); nothing half-written is left behind.
bool StoreCachedPeaks(const std::string& cacheFolder, const FileIdentity& file, const PeakTable& table);

}  // namespace quandle::waveform
