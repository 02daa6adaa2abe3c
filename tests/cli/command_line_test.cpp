// quandle-trim's command line: value formats and whole command lines.
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace quandle::cli {
namespace {

struct TimeCase {
  const char* text;
  bool valid;
  double seconds;
};

TEST(TrimCommandLine, Times) {
  const TimeCase cases[] = {
      {"12.5", true, 12.5},          {"0", true, 0},
      {"90", true, 90},              {"00:01:02.500", true, 62.5},
      {"01:00:00.000", true, 3600},  {"25:01:01.001", true, 90061.001},
      {"00:00:07", true, 7},         {"1:02:03.004", true, 3723.004},
      {"00:00:01.5", false, 0},      {"00:61:00.000", false, 0},
      {"01:02", false, 0},           {"-3", false, 0},
      {"1e3", false, 0},             {"12.", false, 0},
      {"", false, 0},                {"abc", false, 0},
  };
  for (const TimeCase& c : cases) {
    double seconds = -1;
    EXPECT_EQ(ParseTimeArgument(c.text, seconds), c.valid) << c.text;
    if (c.valid) {
      EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.text;
    }
  }
}

struct RateCase {
  const char* text;
  bool valid;
  int bitsPerSecond;
};

TEST(TrimCommandLine, BitRates) {
  const RateCase cases[] = {
      {"128000", true, 128000}, {"128k", true, 128000}, {"320K", true, 320000}, {"0", false, 0},
      {"k", false, 0},          {"-128k", false, 0},    {"128kb", false, 0},    {"99999999999", false, 0},
      {"3000000k", false, 0},   {"", false, 0},
  };
  for (const RateCase& c : cases) {
    int rate = -1;
    EXPECT_EQ(ParseBitRate(c.text, rate), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(rate, c.bitsPerSecond) << c.text;
    }
  }
}

struct LineCase {
  std::vector<const char*> args;  // after the program name
  bool valid;
};

TEST(TrimCommandLine, WholeLines) {
  const LineCase cases[] = {
      {{"probe", "a.mp3"}, true},
      {{"cut", "a.mp3", "--start", "1", "--end", "2", "--out-dir", "o"}, true},
      {{"cut", "a.mp3", "--start=1", "--end=00:00:02.000", "--out-dir=o", "--reencode", "--audio-bitrate", "64k",
        "--sample-rate", "22050", "--channels", "1"},
       true},
      {{"join", "a.mp3", "b.ogg", "--out-dir", "o"}, true},
      {{"join", "--out-dir", "o", "--", "-a.mp3", "b.ogg"}, true},
      {{"--help"}, true},
      {{}, false},
      {{"trim", "a.mp3"}, false},
      {{"probe"}, false},
      {{"probe", "a.mp3", "b.mp3"}, false},
      {{"cut", "a.mp3", "--start", "1", "--out-dir", "o"}, false},
      {{"cut", "a.mp3", "--start", "2", "--end", "1", "--out-dir", "o"}, false},
      {{"cut", "a.mp3", "--start", "1", "--end", "2"}, false},
      {{"cut", "a.mp3", "--start", "1", "--end", "2", "--out-dir"}, false},
      {{"cut", "a.mp3", "--start", "x", "--end", "2", "--out-dir", "o"}, false},
      {{"join", "a.mp3", "--out-dir", "o"}, false},
      {{"join", "a.mp3", "b.mp3", "--out-dir", "o", "--reencode"}, false},
      {{"join", "a.mp3", "b.mp3", "--out-dir", "o", "--channels", "0"}, false},
      {{"join", "a.mp3", "b.mp3", "--out-dir", "o", "--bogus"}, false},
      // Files with video.
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--indirect", "--video-codec", "h.264",
        "--audio-codec", "Aac", "--video-bitrate", "2000k", "--size", "1280x720", "--fps", "29.97"},
       true},
      {{"join", "a.mp4", "b.mp4", "--out-dir", "o", "--direct"}, true},
      {{"snapshot", "a.mp4", "--at", "00:05:00.000", "--out", "x.jpg"}, true},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--direct", "--indirect"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--direct", "--reencode"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--video-codec", "xvid"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--audio-codec", "flac"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--size", "1280"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--size", "0x720"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--fps", "0"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--video-bitrate", "fast"}, false},
      {{"probe", "a.mp4", "--direct"}, false},
      {{"snapshot", "a.mp4", "--at", "5"}, false},
      {{"snapshot", "a.mp4", "--out", "x.jpg"}, false},
      {{"snapshot", "a.mp4", "b.mp4", "--at", "5", "--out", "x.jpg"}, false},
      {{"snapshot", "a.mp4", "--at", "5", "--out", "x.jpg", "--out-dir", "o"}, false},
  };
  for (const LineCase& c : cases) {
    std::vector<const char*> argv = {"quandle-trim"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    TrimOptions options;
    std::string error;
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error), c.valid) << line;
    EXPECT_EQ(error.empty(), c.valid) << line;
  }
}

TEST(TrimCommandLine, CutOptionsArrive) {
  const char* argv[] = {"quandle-trim", "cut",  "song.mp3",      "--start",  "00:00:01.250", "--end",
                        "4",            "--out-dir", "/tmp/o",   "--reencode", "--audio-bitrate", "96k",
                        "--sample-rate", "22050", "--channels", "1"};
  TrimOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(std::size(argv)), argv, options, error)) << error;
  EXPECT_EQ(options.command, Command::Cut);
  EXPECT_EQ(options.files, std::vector<std::string>{"song.mp3"});
  EXPECT_DOUBLE_EQ(*options.startSeconds, 1.25);
  EXPECT_DOUBLE_EQ(*options.endSeconds, 4.0);
  EXPECT_EQ(options.outDir, "/tmp/o");
  EXPECT_TRUE(options.reencode);
  EXPECT_EQ(options.audioBitRate, 96000);
  EXPECT_EQ(options.sampleRate, 22050);
  EXPECT_EQ(options.channels, 1);
}

TEST(TrimCommandLine, VideoOptionsArrive) {
  const char* argv[] = {"quandle-trim", "join", "a.mp4", "b.avi", "--out-dir", "o", "--indirect",
                        "--video-codec", "wmv2", "--audio-codec", "WMA8", "--video-bitrate", "1500000",
                        "--size", "640*480", "--fps", "14.985"};
  TrimOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(std::size(argv)), argv, options, error)) << error;
  EXPECT_EQ(options.videoMode, VideoMode::Indirect);
  EXPECT_TRUE(options.videoOptionGiven);
  EXPECT_EQ(options.videoCodecId, 18);   // WMV2
  EXPECT_EQ(options.audioCodecId, 86024);  // WMA version 2
  EXPECT_EQ(options.videoBitRate, 1500000);
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 480);
  EXPECT_DOUBLE_EQ(options.frameRate, 14.985);
}

}  // namespace
}  // namespace quandle::cli
