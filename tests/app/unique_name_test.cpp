// Unique output names: the counter goes onto the first candidate, the extension is that of the
// file name only, and anything already at a path counts as taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/unique_name.h"
#include "tests/support/temp_dir.h"

namespace quandle {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

TEST(UniqueOutputPath, PicksTheFirstFreeName) {
  struct Row {
    std::vector<std::string> taken;  // relative to the test folder; a trailing '/' makes a folder
    std::string candidate;
    std::string expected;
  } rows[] = {
      {{}, "clip.mp4", "clip.mp4"},
      {{"clip.mp4"}, "clip.mp4", "clip(0).mp4"},
      {{"clip.mp4", "clip(0).mp4"}, "clip.mp4", "clip(1).mp4"},
      {{"clip.mp4", "clip(1).mp4"}, "clip.mp4", "clip(0).mp4"},
      {{"clip.mp4", "clip(0).mp4", "clip(1).mp4", "clip(2).mp4"}, "clip.mp4", "clip(3).mp4"},
      {{"clip(0).mp4"}, "clip(0).mp4", "clip(0)(0).mp4"},  // the counter goes onto the candidate
      {{"song.live.mp3"}, "song.live.mp3", "song.live(0).mp3"},
      {{"my.folder/", "my.folder/track"}, "my.folder/track", "my.folder/track(0)"},
      {{"my.folder/", "my.folder/track", "my.folder/track(0)"}, "my.folder/track", "my.folder/track(1)"},
      {{"song."}, "song.", "song(0)."},
      {{"Musik ü/", "Musik ü/Lied 音楽.mp3"}, "Musik ü/Lied 音楽.mp3", "Musik ü/Lied 音楽(0).mp3"},
      {{"out.mp3/"}, "out.mp3", "out(0).mp3"},  // a folder of that name is taken too
      {{"Clip.mp4"}, "clip.mp4", "clip.mp4"},   // names are case-sensitive on Linux
  };
  for (const Row& row : rows) {
    TempDir dir;
    for (const std::string& name : row.taken) {
      if (name.back() == '/') {
        fs::create_directory(dir.path() / fs::u8path(name));
      } else {
        WriteFile(dir.path() / fs::u8path(name), "x");
      }
    }
    EXPECT_EQ(UniqueOutputPath(dir.file(row.candidate)), dir.file(row.expected)) << row.candidate;
  }
}

// A 255-byte name (the longest a file system takes) can still be cut again and again: the stem
// gives up whole characters for the counter, and the result can be created.
TEST(UniqueOutputPath, LongestNamesLoseTheEndOfTheirStem) {
  struct Row {
    const char* name;
    std::string stem;  // repeated to fill 255 bytes with ".mp3"
  } rows[] = {{"ascii", "a"}, {"three_byte_characters", "音"}, {"two_byte_characters", "ü"}};
  for (const Row& row : rows) {
    TempDir dir;
    std::string stem;
    while (stem.size() + row.stem.size() + 4 <= 255) stem += row.stem;
    const std::string name = stem + ".mp3";
    WriteFile(dir.path() / name, "x");
    for (int k = 0; k < 3; ++k) {
      const std::string next = UniqueOutputPath(dir.file(name));
      const std::string file = fs::path(next).filename().string();
      EXPECT_LE(file.size(), 255u) << row.name;
      EXPECT_EQ(file.substr(file.size() - 7), "(" + std::to_string(k) + ").mp3") << row.name;
      // Whole characters: the stem is the original's beginning, cut at a character's start.
      const std::string kept = file.substr(0, file.size() - 7);
      EXPECT_EQ(stem.compare(0, kept.size(), kept), 0) << row.name;
      EXPECT_EQ(kept.size() % row.stem.size(), 0u) << row.name;
      WriteFile(next, "x");  // the file system takes the name
      EXPECT_TRUE(fs::exists(next)) << row.name;
    }
  }
}

TEST(UniqueOutputPath, DanglingLinkCountsAsTakenAndEmptyStaysEmpty) {
  TempDir dir;
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "out.mp3");
  EXPECT_EQ(UniqueOutputPath(dir.file("out.mp3")), dir.file("out(0).mp3"));
  EXPECT_EQ(UniqueOutputPath(""), "");
}

}  // namespace
}  // namespace quandle
