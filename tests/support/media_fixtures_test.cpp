// The fixture helper itself: it makes what it is asked for, once, and reports bad arguments.
#include <gtest/gtest.h>

#include "tests/support/media_fixtures.h"

using namespace quandle::test;

TEST(MediaFixtures, MakesATwoSecondToneAndReadsItBack) {
  std::string path = MakeMedia("fixture-tone.wav", Tone(2.0, 1000, 22050, 1) + Args{"-c:a", "pcm_s16le"});
  ASSERT_FALSE(path.empty());
  EXPECT_NEAR(ProbeDuration(path), 2.0, 0.01);
  EXPECT_EQ(ProbeValue(path, "stream=sample_rate,channels"), "22050\n1");
  // Cached by name: asking again gives the same file without running ffmpeg.
  EXPECT_EQ(MakeMedia("fixture-tone.wav", {}), path);
}

TEST(MediaFixtures, ProbeOfAMissingFileIsEmpty) {
  EXPECT_EQ(ProbeValue("/nonexistent/file.mp3", "format=duration"), "");
  EXPECT_EQ(ProbeDuration("/nonexistent/file.mp3"), -1);
}
