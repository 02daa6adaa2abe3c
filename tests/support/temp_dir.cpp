/*
 * Creates uniquely named scratch folders under a shared test root and removes them with their
 * contents, along with small helpers that write, read and list files. TempRoot reads the same
 * QUANDLE_TEST_TMP variable as the fixture code, so all test files land under one root.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace quandle::test {

namespace fs = std::filesystem;

static fs::path TempRoot() {
  const char* root = std::getenv("QUANDLE_TEST_TMP");
  fs::path base = (root && *root) ? fs::path(root) : fs::temp_directory_path() / "quandle-tests";
  fs::create_directories(base);
  return base;
}

TempDir::TempDir() {
  std::random_device rd;
  std::mt19937_64 gen(rd());
  fs::path root = TempRoot();
  // create_directory returns false for an existing name, so the loop draws again and two TempDirs
  // never share a folder; other errors throw instead of looping.
  for (;;) {
    std::ostringstream name;
    name << "t" << std::hex << gen();
    fs::path candidate = root / name.str();
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may leave a read-only folder behind; give write access back before removing.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The error_code overloads keep the destructor from throwing, whatever state the test left the
    // tree in.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The root's own mode governs removing its direct entries, so it gets write access too.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  // Errors are dropped: a folder that can't be removed stays under the root.
  fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return (path_ / fs::u8path(name)).string(); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Binary mode writes the bytes unchanged; a failed open or write is silent.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that can't be read sets ec and gives an empty loop.
  for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
  return files;
}

std::uintmax_t LargestFileIn(const fs::path& folder) {
  std::uintmax_t largest = 0;
  std::error_code ec;
  for (const fs::path& file : FilesIn(folder)) {
    const std::uintmax_t size = fs::file_size(file, ec);
    // Entries whose size can't be read, such as subfolders, are skipped.
    if (!ec) largest = std::max(largest, size);
  }
  return largest;
}

}  // namespace quandle::test
