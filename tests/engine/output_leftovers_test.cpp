// What a killed job can leave: only the engine's own hidden temporary file, which a later start
// removes once it is a day old; nothing else in the folder is touched.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "engine/output_leftovers.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

void Age(const fs::path& file, double seconds) {
  const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(seconds);
  const utimbuf times{when, when};
  ASSERT_EQ(utime(file.c_str(), &times), 0);
}

TEST(OutputLeftovers, OnlyTheEnginesOwnOldTemporaryFilesGo) {
  TempDir dir;
  struct Row {
    const char* name;
    double ageSeconds;
    bool removed;
  } rows[] = {
      {".quandle-a1B2c3.part", 2 * 86400, true},
      {".quandle-x9Y8z7.part", 3600, false},           // a job may still write it
      {".quandle-a1B2c3.part.mp3", 2 * 86400, false},  // not the engine's name
      {"quandle-a1B2c3.part", 2 * 86400, false},
      {".quandle-a1B2.part", 2 * 86400, false},
      {"song.mp3", 2 * 86400, false},
  };
  for (const Row& row : rows) {
    WriteFile(dir.path() / row.name, "x");
    Age(dir.path() / row.name, row.ageSeconds);
  }
  fs::create_directory(dir.path() / ".quandle-fold3r.part");  // a folder, whatever its name
  Age(dir.path() / ".quandle-fold3r.part", 2 * 86400);

  EXPECT_EQ(RemoveOutputLeftovers(dir.path().string()), 1);
  for (const Row& row : rows) EXPECT_EQ(fs::exists(dir.path() / row.name), !row.removed) << row.name;
  EXPECT_TRUE(fs::is_directory(dir.path() / ".quandle-fold3r.part"));
  EXPECT_EQ(RemoveOutputLeftovers(dir.file("missing")), 0);
}

}  // namespace
}  // namespace quandle::test
