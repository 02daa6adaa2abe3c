// A fresh folder per test, removed when the object goes out of scope.
// Lives under $QUANDLE_TEST_TMP (set by CTest to build/test-tmp) or the system temp folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quandle::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name, as a UTF-8 string.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Writes `bytes` to `path` (creating or truncating it).
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The entries of `folder`, in directory order; none when it cannot be read.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);
// Bytes of the largest file in `folder` (hidden ones included), 0 for none: how far a job that
// writes under a temporary name has got.
std::uintmax_t LargestFileIn(const std::filesystem::path& folder);

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace quandle::test
