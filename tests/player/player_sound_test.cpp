// The player's sound, as it reaches the device (SDL's disk driver writes every sample the
// callback produced), and what the player reports to its window: pitch, rate and length, pause,
// seeks, the end of the file, stop, files that cannot be played, and no usable sound device.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/player/player_harness.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quandle {
namespace {

using namespace std::chrono_literals;
using namespace quandle::test;

constexpr double kFrameMs = 1000.0 / 44100;

class PlayerSound : public ::testing::Test {
 protected:
  void SetUp() override { UseDiskSound(raw_); }
  DeviceOutput Output() const { return DeviceOutput::Read(raw_); }

  TempDir dir_;
  std::string raw_ = dir_.file("device.raw");
};

// Waits for a run to return by itself; returns its result (or 99 when it did not end).
int Finish(std::future<int>& run, std::chrono::seconds timeout = 10s) {
  if (run.wait_for(timeout) != std::future_status::ready) {
    PlayerStop();
    run.wait();
    return 99;
  }
  return run.get();
}

// The first audible frame of the output from which the pitch is above `hz`, or -1.
int FirstFrameAbove(const DeviceOutput& out, double hz) {
  const int window20ms = 882;
  const auto [first, last] = out.AudibleSpan();
  for (int at = first; first >= 0 && at + window20ms <= last; at += window20ms / 2) {
    if (out.FrequencyHz(at, at + window20ms) > hz) return at;
  }
  return -1;
}

// Two tones one after the other, each `seconds` long, as stereo AAC.
Args TwoTones(double seconds, int firstHz, int secondHz) {
  const std::string d = std::to_string(seconds);
  return {"-filter_complex",
          "sine=frequency=" + std::to_string(firstHz) + ":sample_rate=44100:duration=" + d +
              "[a];sine=frequency=" + std::to_string(secondHz) +
              ":sample_rate=44100:duration=" + d + "[b];[a][b]concat=n=2:v=0:a=1",
          "-ac", "2"};
}

// 500 Hz for 1.5 s, then 1500 Hz for 1.5 s, as AAC.
std::string TwoTonesM4a() { return MakeMedia("two_tones.m4a", TwoTones(1.5, 500, 1500) + Args{"-c:a", "aac"}); }

TEST_F(PlayerSound, ToneReachesTheDeviceAsStereo44100AtItsPitchForItsLength) {
  struct Case {
    const char* file;
    Args args;
  } cases[] = {
      {"tone_1k_22050_mono.wav", Tone(1.5, 1000, 22050, 1)},
      {"tone_1k_48000_stereo.ogg", Tone(1.5, 1000, 48000, 2) + Args{"-c:a", "libvorbis"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    const std::string tone = MakeMedia(c.file, c.args);
    RecordingWindow window;
    auto run = StartRun(window, {tone, Program::Sound, 0});
    EXPECT_EQ(Finish(run), 0);
    EXPECT_TRUE(window.ended);  // the end of the file ended the run

    const DeviceOutput out = Output();
    EXPECT_TRUE(out.ChannelsEqual());
    const auto [first, last] = out.AudibleSpan();
    ASSERT_GE(first, 0);
    EXPECT_NEAR((last - first + 1) * kFrameMs, 1500, 10);
    EXPECT_TRUE(out.Gaps(44).empty()) << "a dropout while playing";
    EXPECT_NEAR(out.FrequencyHz(first, last), 1000, 2);
    EXPECT_NEAR(window.LastPosition(), 1500, 30);
  }
}

TEST_F(PlayerSound, PauseGivesSilenceAndStopsTheClock) {
  const std::string tone = MakeMedia("tone_1k_2s.wav", Tone(2, 1000, 44100, 2));
  RecordingWindow window;
  auto run = StartRun(window, {tone, Program::Sound, 0});
  ASSERT_TRUE(WaitFor([&] { return window.LastPosition() >= 400; }));
  PlayerTogglePause();
  std::this_thread::sleep_for(200ms);  // a sound callback already under way finishes
  const std::vector<double> atPause = window.Positions();
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(window.Positions(), atPause) << "the clock moved while paused";
  PlayerTogglePause();
  EXPECT_EQ(Finish(run), 0);
  EXPECT_TRUE(window.ended);

  const DeviceOutput out = Output();
  EXPECT_NEAR(out.AudibleFrames() * kFrameMs, 2000, 10) << "sound lost or repeated by the pause";
  const auto gaps = out.Gaps(44);
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_GE((gaps[0].second - gaps[0].first) * kFrameMs, 700);
  EXPECT_NEAR(window.LastPosition(), 2000, 30);
}

TEST_F(PlayerSound, SeekPlaysAndReportsFromTheNewPlace) {
  const std::string twoTones = TwoTonesM4a();
  for (Program program : {Program::Sound, Program::Clip}) {
    SCOPED_TRACE(program == Program::Sound ? "sound program" : "clip program");
    SetUp();
    RecordingWindow window;
    auto run = StartRun(window, {twoTones, program, 0});
    ASSERT_TRUE(WaitFor([&] { return window.LastPosition() >= 300; }));
    const size_t before = window.Positions().size();
    const double old = window.LastPosition();
    PlayerSeekMs(2000);
    EXPECT_EQ(Finish(run), 0);
    EXPECT_TRUE(window.ended);

    // At most one report from a callback already under way, then the new place at once.
    const std::vector<double> positions = window.Positions();
    size_t landed = before;
    while (landed < positions.size() && positions[landed] < 1900) ++landed;
    ASSERT_LT(landed, positions.size()) << "the new place was never reported";
    EXPECT_LE(landed - before, 1u) << "the old place was still reported after the seek";
    if (landed > before) {
      EXPECT_LE(positions[before], old + 200);
    }
    EXPECT_LE(positions[landed], 2300);
    for (size_t i = landed + 1; i < positions.size(); ++i)
      EXPECT_GE(positions[i], positions[i - 1]);
    EXPECT_NEAR(positions.back(), 3000, 50);

    // What was heard after the seek is the second tone from 2 s on: its last second.
    const DeviceOutput out = Output();
    const auto [first, last] = out.AudibleSpan();
    const int switchAt = FirstFrameAbove(out, 1000);
    ASSERT_GE(switchAt, 0);
    EXPECT_NEAR(out.FrequencyHz(switchAt + 882, last), 1500, 5);
    EXPECT_NEAR((last - switchAt) * kFrameMs, 1000, 50);
    EXPECT_NEAR(out.FrequencyHz(first, first + 8 * 882), 500, 5);
  }
}

// A run that starts at a position (Play Selection from stopped) plays nothing of what lies before
// it: the first sound heard is the second tone's, and the first position reported is the start.
TEST_F(PlayerSound, RunFromAPositionPlaysNothingBeforeIt) {
  const std::string twoTones = TwoTonesM4a();
  for (Program program : {Program::Sound, Program::Clip}) {
    SCOPED_TRACE(program == Program::Sound ? "sound program" : "clip program");
    SetUp();
    RecordingWindow window;
    PlayerRunOptions options{twoTones, program, 0};
    options.startMs = 2000;
    auto run = StartRun(window, options);
    EXPECT_EQ(Finish(run), 0);
    const std::vector<double> positions = window.Positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_GE(positions.front(), 1950);

    const DeviceOutput out = Output();
    const auto [first, last] = out.AudibleSpan();
    ASSERT_GE(first, 0);
    EXPECT_NEAR(out.FrequencyHz(first, first + 882), 1500, 30) << "the run began with sound from before its start";
    // The file's last second, counted in frames heard (a late device callback on a loaded machine
    // may put silence between them, which the span would count).
    EXPECT_NEAR(out.AudibleFrames() * kFrameMs, 1000, 50);
  }
}

TEST_F(PlayerSound, SeekWherePicturesHaveEndedPlaysTheSoundFromTheTarget) {
  // Pictures for 1 s; sound for 4 s, 500 Hz then 1500 Hz from 2 s on. The seek goes to 2.5 s,
  // where there is no picture to land on.
  const std::string clip =
      MakeMedia("short_pictures.mp4", Pattern(1, 160, 120) + TwoTones(2, 500, 1500) +
                                          Args{"-c:v", "libx264", "-c:a", "aac"});
  RecordingWindow window;
  auto run = StartRun(window, {clip, Program::Clip, 0});
  ASSERT_TRUE(WaitFor([&] { return window.LastPosition() >= 300; }));
  const size_t before = window.Positions().size();
  PlayerSeekMs(2500);
  EXPECT_EQ(Finish(run), 0);
  EXPECT_TRUE(window.ended);

  const std::vector<double> positions = window.Positions();
  size_t landed = before;
  while (landed < positions.size() && positions[landed] < 2400) ++landed;
  ASSERT_LT(landed, positions.size()) << "the new place was never reported";
  EXPECT_LE(landed - before, 1u);
  EXPECT_LE(positions[landed], 2800);
  for (size_t i = landed + 1; i < positions.size(); ++i) EXPECT_GE(positions[i], positions[i - 1]);
  EXPECT_NEAR(positions.back(), 4000, 50);
  const DeviceOutput out = Output();
  const int switchAt = FirstFrameAbove(out, 1000);
  ASSERT_GE(switchAt, 0);
  EXPECT_NEAR((out.AudibleSpan().second - switchAt) * kFrameMs, 1500, 50);
}

TEST_F(PlayerSound, StopDuringPauseEndsTheRun) {
  const std::string tone = MakeMedia("tone_1k_2s.wav", Tone(2, 1000, 44100, 2));
  RecordingWindow window;
  auto run = StartRun(window, {tone, Program::Sound, 0});
  ASSERT_TRUE(WaitFor([&] { return window.LastPosition() >= 200; }));
  PlayerTogglePause();
  std::this_thread::sleep_for(100ms);
  PlayerStop();
  ASSERT_EQ(run.wait_for(3s), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  EXPECT_FALSE(window.ended);
  EXPECT_LT(window.LastPosition(), 1000);
}

TEST_F(PlayerSound, FilesThatCannotBePlayedEndTheRunAtOnce) {
  const std::string clip = MakeMedia("pattern.mp4", Pattern(1, 160, 120) + Args{"-c:v", "libx264"});
  const std::string text = dir_.file("notes.mp3");
  WriteFile(text, "these are not the sounds you are looking for\n");
  const std::string empty = dir_.file("empty.wav");
  WriteFile(empty, "");
  const std::string truncated = dir_.file("truncated.mp4");
  WriteFile(truncated, ReadFile(clip).substr(0, 200));
  // Opening a named pipe would wait for a writer that never comes.
  const std::string fifo = dir_.file("pipe.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    const char* name;
    std::string path;
    Program program;
  } cases[] = {
      {"empty path", "", Program::Sound},
      {"no such file", dir_.file("missing.wav"), Program::Sound},
      {"not a media file", text, Program::Sound},
      {"empty file", empty, Program::Clip},
      {"truncated file", truncated, Program::Clip},
      {"pictures only, sound program", clip, Program::Sound},
      {"named pipe", fifo, Program::Sound},
      {"folder", dir_.path().string(), Program::Clip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWindow window;
    auto run = StartRun(window, {c.path, c.program, 0});
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(run.get(), -1);
    EXPECT_TRUE(window.ended) << "the window must learn that nothing plays";
    EXPECT_TRUE(window.Positions().empty());
  }

  // Nothing was left open or half closed: the next run plays normally.
  const std::string tone = MakeMedia("tone_short.wav", Tone(0.5, 1000, 44100, 2));
  RecordingWindow window;
  auto run = StartRun(window, {tone, Program::Sound, 0});
  EXPECT_EQ(Finish(run), 0);
  EXPECT_TRUE(window.ended);
  EXPECT_NEAR(Output().AudibleFrames() * kFrameMs, 500, 10);
}

TEST_F(PlayerSound, WithoutASoundDeviceTheClockStillRunsAndTheRunEnds) {
  const std::string tone = MakeMedia("tone_1k_1s.wav", Tone(1, 1000, 44100, 2));
  for (const char* driver : {"no-such-driver", "alsa"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    RecordingWindow window;
    auto run = StartRun(window, {tone, Program::Sound, 0});
    EXPECT_EQ(Finish(run), 0);
    EXPECT_TRUE(window.ended);
    EXPECT_NEAR(window.LastPosition(), 1000, 30);
  }
}

TEST_F(PlayerSound, VideoProgramWithoutPictureWindowPlaysTheSound) {
  const std::string clip = MakeMedia(
      "pattern_tone.mp4", PatternWithTone(1.5, 160, 120) +
                              Args{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
  RecordingWindow window;
  auto run = StartRun(window, {clip, Program::Clip, 0});
  EXPECT_EQ(Finish(run), 0);
  EXPECT_TRUE(window.ended);
  const DeviceOutput out = Output();
  const auto [first, last] = out.AudibleSpan();
  ASSERT_GE(first, 0);
  EXPECT_NEAR(out.AudibleFrames() * kFrameMs, 1500, 50);
  EXPECT_NEAR(out.FrequencyHz(first, last), 440, 2);
  EXPECT_NEAR(window.LastPosition(), 1500, 50);
}

}  // namespace
}  // namespace quandle
