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

TEST(UniqueOutputPath, DanglingLinkCountsAsTakenAndEmptyStaysEmpty) {
  TempDir dir;
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "out.mp3");
  EXPECT_EQ(UniqueOutputPath(dir.file("out.mp3")), dir.file("out(0).mp3"));
  EXPECT_EQ(UniqueOutputPath(""), "");
}

}  // namespace
}  // namespace quandle
