// The sound heard, as the pictures are timed against it: from the callbacks' hand-overs, the
// device's own buffering, pauses and starved callbacks, and seeks.
#include "player/sound_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quandle {
namespace {

// One callback's worth at 44100 Hz: 4096 sample frames.
constexpr double kBuffer = 4096 * 1000.0 / 44100;

struct Step {
  enum Kind { kHandOver, kRestart, kRead } kind;
  double wallMs;
  double soundMs;    // hand-over: end of the sound handed over; restart: where; read: expected
  double handedMs = 0;
};

struct ClockCase {
  const char* name;
  int buffersAhead;
  std::vector<Step> steps;
};

class SoundClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(SoundClockTest, HeardTime) {
  SoundClock clock;
  clock.SetBuffersAhead(GetParam().buffersAhead);
  int i = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    switch (step.kind) {
      case Step::kHandOver:
        clock.HandedOver(step.soundMs, step.handedMs, step.wallMs);
        break;
      case Step::kRestart:
        clock.Restart(step.soundMs, step.wallMs);
        break;
      case Step::kRead:
        EXPECT_NEAR(clock.HeardMs(step.wallMs), step.soundMs, 1e-6);
        break;
    }
  }
}

const double b = kBuffer;
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundClockTest,
    ::testing::Values(
        // Each buffer plays from its callback on: the clock runs with the wall clock between
        // callbacks and never passes what was handed over.
        ClockCase{"paced_driver", 1,
                  {{Step::kRestart, 0, 1000},
                   {Step::kRead, 50, 1000},  // nothing handed over yet: it stands
                   {Step::kHandOver, 100, 1000 + b, b},
                   {Step::kRead, 100, 1000},
                   {Step::kRead, 150, 1050},
                   {Step::kRead, 100 + b + 30, 1000 + b},  // the next callback is late
                   {Step::kHandOver, 100 + b + 30, 1000 + 2 * b, b},
                   {Step::kRead, 100 + b + 40, 1000 + b + 10}}},
        // A sound card holds one more buffer: what is handed over is heard one buffer later.
        ClockCase{"sound_card", 2,
                  {{Step::kRestart, 0, 0},
                   {Step::kHandOver, 0, b, b},
                   {Step::kHandOver, 1, 2 * b, b},
                   {Step::kRead, 1, 0},
                   {Step::kRead, 21, 20},
                   {Step::kHandOver, 1 + b, 3 * b, b},
                   {Step::kRead, 1 + b, b}}},
        // Paused (or starved): the callbacks hand over nothing; the clock runs to the end of what
        // the device still plays and stands there.
        ClockCase{"pause_paced", 1,
                  {{Step::kRestart, 0, 0},
                   {Step::kHandOver, 0, b, b},
                   {Step::kHandOver, b, b, 0},
                   {Step::kRead, b + 500, b},
                   {Step::kHandOver, b + 600, 2 * b, b},
                   {Step::kRead, b + 610, b + 10}}},
        ClockCase{"pause_sound_card", 2,
                  {{Step::kRestart, 0, 0},
                   {Step::kHandOver, 0, b, b},
                   {Step::kHandOver, b, 2 * b, b},
                   {Step::kHandOver, 2 * b, 2 * b, 0},
                   {Step::kRead, 2 * b + 10, b + 10},
                   {Step::kRead, 2 * b + 900, 2 * b}}},
        // A seek: the clock starts at the new place at once and stands until its sound comes;
        // what the card still holds from before does not hold it back.
        ClockCase{"seek", 2,
                  {{Step::kRestart, 0, 0},
                   {Step::kHandOver, 0, b, b},
                   {Step::kHandOver, b, 2 * b, b},
                   {Step::kRestart, b + 5, 60000},
                   {Step::kRead, b + 50, 60000},
                   {Step::kHandOver, 2 * b, 60000 + b, b},
                   {Step::kRead, 2 * b + 20, 60020}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle
