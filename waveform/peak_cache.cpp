/*
 * Saves and loads a file's finished peak table as one cache entry: a fixed header, the sound
 * file's path, then the peaks. Loading accepts an entry only when the header agrees with the
 * current file identity, the size matches exactly and the checksum holds. Storing writes a
 * temporary beside the entry, renames it over, then trims the folder oldest-used first by
 * modification times that loading refreshes.
 */
#include "waveform/peak_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quandle::waveform {

namespace {

// Entry layout (host byte order; the byte-order word tells a file from another kind of machine):
//   Header, the sound file's path (pathBytes), then bucketCount x channels peaks (min, max bytes).
constexpr char kMagic[8] = {'Q', 'P', 'E', 'A', 'K', 'S', '\n', '\0'};
constexpr uint32_t kByteOrder = 0x01020304;
constexpr uint32_t kVersion = 1;
constexpr const char* kEntrySuffix = ".peaks";
// Bounds the path length both when storing and before allocating the path on load, so a damaged
// header cannot ask for a huge string.
constexpr uint32_t kMaxPathBytes = 65536;

// Written and read as raw bytes, so any change to its fields or their order needs a new kVersion.
struct Header {
  char magic[8];
  uint32_t byteOrder;
  uint32_t version;
  uint32_t sampleRate;
  uint32_t channels;
  uint32_t samplesPerBucket;
  uint32_t pathBytes;
  int64_t lengthSamples;
  int64_t fileSize;
  int64_t modifiedNs;
  uint64_t bucketCount;
  uint64_t checksum;  // FNV-1a of the peaks
};

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// Reads exactly `size` bytes; false at a short read or an error.
bool ReadAll(int fd, void* data, size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    // An interrupted call is retried; a zero read means end of file, which fails a read that still
    // wants bytes.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reports an error (a full disk may show only here).
  bool Close() {
    const int fd = fd_;
    // fd_ is cleared before closing so the destructor never closes the same number again.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Makes `folder` and its missing parents (user-only access for the ones made).
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st {};
  // An existing path passes only as a directory; a file of that name fails.
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  // EEXIST covers another process making the same folder between the stat and the mkdir.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Removes the entries used longest ago until the folder's entries fit in kCacheLimitBytes.
void TrimFolder(const std::string& folder) {
  struct Entry {
    std::string path;
    int64_t bytes;
    int64_t usedNs;
  };
  std::vector<Entry> entries;
  int64_t total = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const size_t suffixLength = std::strlen(kEntrySuffix);
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Temporary files end in ".peaks." plus six characters, so a store in progress is never
    // counted or removed.
    if (name.size() <= suffixLength || name.compare(name.size() - suffixLength, suffixLength, kEntrySuffix) != 0) {
      continue;
    }
    const std::string path = folder + "/" + name;
    struct stat st {};
    // lstat with the regular-file check leaves out symbolic links and folders that happen to carry
    // the suffix.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    entries.push_back({path, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec});
    total += st.st_size;
  }
  ::closedir(dir);
  if (total <= kCacheLimitBytes) return;
  // Oldest modification time first; loads refresh it, so it stands for last use.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.usedNs < b.usedNs; });
  for (const Entry& e : entries) {
    if (total <= kCacheLimitBytes) break;
    if (::unlink(e.path.c_str()) == 0) total -= e.bytes;
  }
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{path, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

std::string CacheEntryPath(const std::string& cacheFolder, const std::string& soundPath) {
  char name[32];
  // Sixteen hex digits of the path's hash; paths with the same hash share a name, and the
  // stored-path check on load tells them apart.
  std::snprintf(name, sizeof name, "%016llx",
                static_cast<unsigned long long>(Fnv1a(soundPath.data(), soundPath.size())));
  return cacheFolder + "/" + name + kEntrySuffix;
}

std::shared_ptr<PeakTable> LoadCachedPeaks(const std::string& cacheFolder, const FileIdentity& file) {
  if (cacheFolder.empty()) return nullptr;
  const std::string entry = CacheEntryPath(cacheFolder, file.path);
  // O_NOFOLLOW makes a symbolic link at the entry's name fail to open.
  FileDescriptor fd(::open(entry.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  Header h{};
  if (!ReadAll(fd.get(), &h, sizeof h)) return nullptr;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.byteOrder != kByteOrder || h.version != kVersion ||
      h.pathBytes != file.path.size() || h.pathBytes > kMaxPathBytes || h.fileSize != file.size ||
      h.modifiedNs != file.modifiedNs || h.lengthSamples < 0) {
    return nullptr;
  }
  // The format is rebuilt from the stored rate, channels and length, and must give the stored
  // bucket size, so an entry made under another bucketing rule is refused.
  const PeakFormat format = MakePeakFormat(static_cast<int>(h.sampleRate), static_cast<int>(h.channels),
                                           h.lengthSamples);
  if (h.sampleRate == 0 || h.sampleRate > 10000000 || format.channels != static_cast<int>(h.channels) ||
      format.samplesPerBucket != static_cast<int>(h.samplesPerBucket)) {
    return nullptr;
  }
  // Rounded up: 100000 samples at 512 per bucket give 196 buckets, the last one partial.
  const uint64_t expectedBuckets = (static_cast<uint64_t>(h.lengthSamples) + h.samplesPerBucket - 1) / h.samplesPerBucket;
  const uint64_t peakBytes = h.bucketCount * h.channels * sizeof(Peak);
  // The file must hold exactly the header, the path and the peaks, so trailing bytes or a
  // truncated entry both fail.
  if (h.bucketCount != expectedBuckets ||
      static_cast<uint64_t>(st.st_size) != sizeof h + h.pathBytes + peakBytes) {
    return nullptr;
  }
  std::string storedPath(h.pathBytes, '\0');
  if (!ReadAll(fd.get(), storedPath.data(), storedPath.size()) || storedPath != file.path) return nullptr;
  std::vector<Peak> peaks(static_cast<size_t>(h.bucketCount * h.channels));
  if (!ReadAll(fd.get(), peaks.data(), peakBytes) || Fnv1a(peaks.data(), peakBytes) != h.checksum) return nullptr;

  auto table = std::make_shared<PeakTable>(format, std::move(peaks));
  // Marks the entry as used now, so trimming keeps it over ones unused for longer.
  ::futimens(fd.get(), nullptr);
  return table;
}

bool StoreCachedPeaks(const std::string& cacheFolder, const FileIdentity& file, const PeakTable& table) {
  // Only a table reporting Complete is stored, so a cancelled or failed scan never leaves an
  // entry.
  if (cacheFolder.empty() || !table.Complete() || file.path.size() > kMaxPathBytes) return false;
  if (!MakeFolders(cacheFolder)) return false;
  const int64_t lengthSamples = table.LengthSamples();
  const std::string entry = CacheEntryPath(cacheFolder, file.path);
  // The temporary sits beside the entry so the rename stays within one file system and replaces
  // any old entry in one step.
  std::string temporary = entry + ".XXXXXX";
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  const bool written = table.ReadAll([&](const std::vector<Peak>& peaks) {
    const size_t peakBytes = peaks.size() * sizeof(Peak);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.byteOrder = kByteOrder;
    h.version = kVersion;
    h.sampleRate = static_cast<uint32_t>(table.SampleRate());
    h.channels = static_cast<uint32_t>(table.Channels());
    h.samplesPerBucket = static_cast<uint32_t>(table.SamplesPerBucket());
    h.pathBytes = static_cast<uint32_t>(file.path.size());
    h.fileSize = file.size;
    h.modifiedNs = file.modifiedNs;
    h.bucketCount = peaks.size() / h.channels;
    // The table's length as the buckets give it: Finish made them agree.
    h.lengthSamples = std::min<int64_t>(static_cast<int64_t>(h.bucketCount) * h.samplesPerBucket, lengthSamples);
    h.checksum = Fnv1a(peaks.data(), peakBytes);
    return WriteAll(fd.get(), &h, sizeof h) && WriteAll(fd.get(), file.path.data(), file.path.size()) &&
           WriteAll(fd.get(), peaks.data(), peakBytes);
  });
  // Close runs first and always, since a write error can surface only there; any failure removes
  // the temporary so nothing half-written stays.
  if (!fd.Close() || !written || ::rename(temporary.c_str(), entry.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  TrimFolder(cacheFolder);
  return true;
}

}  // namespace quandle::waveform
