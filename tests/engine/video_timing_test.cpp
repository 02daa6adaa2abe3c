// Pure timing of the video path: frame pacing at another rate, copied packets' timestamps in a
// direct cut and a direct join, and the direct-join rule.
#include "engine/video_copy_timestamps.h"
#include "engine/video_direct_join_rule.h"
#include "engine/video_frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quandle::video {
namespace {

// ---- Frame pacing ----

struct PaceCase {
  double sourceFps;
  AVRational outTimeBase;
  int sourceFrames;
  int expectedFrames;  // output frames sent for all source frames
};

class FramePacerTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerTest, OutputLastsAsLongAsTheSource) {
  const PaceCase& c = GetParam();
  FramePacer pacer(c.outTimeBase);
  double start = 12.5;  // the cut's first picture, in the input's own time
  for (int i = 0; i < c.sourceFrames; ++i) {
    int n = pacer.Advance(start + i / c.sourceFps);
    ASSERT_GE(n, 0);
    if (i == 0) {
      EXPECT_EQ(n, 0);  // the first picture is held until the next one comes
    }
    pacer.Sent(n);
  }
  // The last picture lasts one source frame.
  double length = c.sourceFrames / c.sourceFps;
  pacer.Sent(pacer.SlotsUntil(start + length));
  EXPECT_EQ(pacer.nextFrame(), c.expectedFrames);
  EXPECT_NEAR(pacer.coveredSeconds(), length, av_q2d(c.outTimeBase));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FramePacerTest,
    ::testing::Values(PaceCase{25, {1001, 25025}, 50, 50},     // same rate: one slot each
                      PaceCase{25, {1001, 10010}, 50, 20},     // 25 -> 10: pictures dropped
                      PaceCase{25, {1, 60}, 50, 120},          // 25 -> 60: pictures repeated
                      PaceCase{30000.0 / 1001, {1001, 15015}, 60, 30},
                      PaceCase{120, {1001, 30030}, 240, 60}));

TEST(FramePacer, PadsToTheSoundAndSurvivesBrokenClocks) {
  FramePacer pacer({1, 25});
  pacer.Sent(pacer.Advance(1.0));
  pacer.Sent(pacer.Advance(1.04));
  EXPECT_EQ(pacer.nextFrame(), 1);
  EXPECT_EQ(pacer.Advance(95000.0), 1);  // a wrapped or spliced clock: the held picture, once
  pacer.Sent(1);
  EXPECT_EQ(pacer.Advance(95000.04), 1);  // and on from there
  pacer.Sent(1);
  EXPECT_EQ(pacer.Advance(std::nan("")), 1);
  pacer.Sent(1);
  EXPECT_EQ(pacer.SlotsUntilOutput(1.0), 21);  // the sound lasts 1 s: 25 slots in all
  EXPECT_EQ(pacer.SlotsUntilOutput(0.1), 0);
}

// ---- Direct cut ----

constexpr int64_t kNone = AV_NOPTS_VALUE;
constexpr AVRational kMs{1, 1000};

using Kind = CopyCutClock::Kind;

struct Packet {
  Kind kind;
  bool key;
  int64_t pts, dts, duration;  // milliseconds
};
struct Written {
  bool admitted;
  int64_t pts, dts;
};

struct CutCase {
  const char* name;
  std::vector<Packet> in;
  std::vector<Written> out;
};

class CopyCutClockTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CopyCutClockTest, StartsAtTheKeyFrameWithSoundInStep) {
  const CutCase& c = GetParam();
  CopyCutClock clock;
  ASSERT_EQ(c.in.size(), c.out.size());
  for (size_t i = 0; i < c.in.size(); ++i) {
    const Packet& p = c.in[i];
    int64_t pts = p.pts, dts = p.dts;
    bool admitted = clock.Admit(p.kind, 0, kMs, p.key, &pts, &dts, p.duration);
    EXPECT_EQ(admitted, c.out[i].admitted) << "packet " << i;
    if (!admitted || !c.out[i].admitted) continue;
    EXPECT_EQ(pts, c.out[i].pts) << "packet " << i;
    EXPECT_EQ(dts, c.out[i].dts) << "packet " << i;
  }
}

constexpr Kind A = Kind::kAudio;
constexpr Kind V = Kind::kVideo;

INSTANTIATE_TEST_SUITE_P(
    Packets, CopyCutClockTest,
    ::testing::Values(
        // The seek landed mid-GOP: sound and pictures before the key frame are dropped, and
        // sound keeps its distance to the key frame (B-frames: decoding times below 0).
        CutCase{"mid_gop",
                {{A, true, 960, 960, 20}, {V, false, 1000, 960, 40}, {V, true, 1080, 1000, 40},
                 {A, true, 1060, 1060, 20}, {A, true, 1100, 1100, 20}, {V, false, 1040, 1040, 40}},
                {{false, 0, 0}, {false, 0, 0}, {true, 0, -80}, {false, 0, 0}, {true, 20, 20},
                 {true, -40, -40}}},
        // No pts on the key frame: its dts is the start.
        CutCase{"no_pts", {{V, true, kNone, 900, 40}, {V, false, kNone, 940, 40}},
                {{true, 0, 0}, {true, 40, 40}}},
        // A packet without dts gets one after the previous packet, not after its own pts.
        CutCase{"missing_dts",
                {{V, true, 1000, 1000, 40}, {V, false, 1040, kNone, 40}, {V, false, 1200, kNone, 40}},
                {{true, 0, 0}, {true, 40, 40}, {true, 200, 80}}},
        // Neither time: right after the previous packet.
        CutCase{"missing_both", {{V, true, 1000, 1000, 40}, {V, false, kNone, kNone, 40}},
                {{true, 0, 0}, {true, 40, 40}}},
        // Out of range above, too.
        CutCase{"huge_dts", {{V, true, 0, 0, 0}, {V, false, 40, 2'000'000'000'000, 0}},
                {{true, 0, 0}, {true, 40, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyCutClock, EachVideoSlotWaitsForItsOwnKeyFrame) {
  CopyCutClock clock;
  int64_t pts = 500, dts = 500;
  EXPECT_TRUE(clock.Admit(V, 0, kMs, true, &pts, &dts, 40));
  pts = dts = 520;
  EXPECT_FALSE(clock.Admit(V, 1, kMs, false, &pts, &dts, 40));
  pts = dts = 560;
  EXPECT_TRUE(clock.Admit(V, 1, kMs, true, &pts, &dts, 40));
  EXPECT_EQ(pts, 60);
  EXPECT_DOUBLE_EQ(clock.startSeconds(), 0.5);
}

// ---- Direct join ----

TEST(CopyJoinTimeline, InputsFollowWithoutGapAndKeepAudioDelay) {
  using Kind = CopyJoinTimeline::Kind;
  CopyJoinTimeline t;
  const AVRational video{1, 1000};
  const AVRational audio{1, 48000};
  // Input 1 starts at 1.4 s (MPEG-TS); 2 s of video; audio from 1.6 s to 3.4 s.
  t.StartInput(1'400'000);
  int64_t pts = 1400, dts = 1400;
  t.Place(Kind::kVideo, 0, video, &pts, &dts, 40);
  EXPECT_EQ(pts, 0);
  int64_t apts = 76800, adts = 76800;  // 1.6 s
  t.Place(Kind::kAudio, 0, audio, &apts, &adts, 1024);
  EXPECT_EQ(apts, 9600);  // keeps its 0.2 s delay
  pts = 3360;  // last picture, ends at 3.4 s
  dts = 3320;
  t.Place(Kind::kVideo, 0, video, &pts, &dts, 40);
  EXPECT_DOUBLE_EQ(t.endSeconds(), 2.0);

  // Input 2 starts at 0 with a negative first dts (B-frames).
  t.StartInput(0);
  pts = 0;
  dts = -40;
  t.Place(Kind::kVideo, 0, video, &pts, &dts, 40);
  EXPECT_EQ(pts, 2000);
  EXPECT_EQ(dts, 1960);
  apts = adts = 0;
  t.Place(Kind::kAudio, 0, audio, &apts, &adts, 1024);
  EXPECT_EQ(apts, 96000);
  EXPECT_DOUBLE_EQ(t.joinSeconds(), 2.0);
}

TEST(CopyJoinTimeline, MissingDtsBecomesAcceptable) {
  using Kind = CopyJoinTimeline::Kind;
  CopyJoinTimeline t;
  t.StartInput(AV_NOPTS_VALUE);
  int64_t pts = 0, dts = 0;
  t.Place(Kind::kVideo, 0, {1, 25}, &pts, &dts, 1);
  pts = 1;
  dts = kNone;
  t.Place(Kind::kVideo, 0, {1, 25}, &pts, &dts, 1);
  EXPECT_EQ(dts, 1);
  EXPECT_EQ(pts, 1);
}

// ---- Direct join rule ----

struct RuleCase {
  const char* name;
  std::vector<JoinCandidate> files;
  const char* refusal;  // empty: allowed
};

class DirectJoinRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DirectJoinRuleTest, AllowsOrNamesTheDifference) {
  const RuleCase& c = GetParam();
  std::string got = DirectJoinRefusal(c.files);
  if (std::string(c.refusal).empty()) {
    EXPECT_EQ(got, "");
  } else {
    EXPECT_NE(got.find(c.refusal), std::string::npos) << got;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DirectJoinRuleTest,
    ::testing::Values(
        RuleCase{"same", {{"/v/a.mp4", 320, 240, 100}, {"/v/b.MP4", 320, 240, 100}}, ""},
        RuleCase{"type", {{"/v/a.mp4", 320, 240, 100}, {"/v/b.mkv", 320, 240, 100}}, "one type"},
        RuleCase{"size", {{"/v/a.mp4", 320, 240, 100}, {"/v/b.mp4", 640, 480, 100}}, "one frame size"},
        RuleCase{"profile", {{"/v/a.mp4", 320, 240, 100}, {"/v/b.mp4", 320, 240, 77}}, "one video profile"},
        RuleCase{"rmvb", {{"/v/a.RMVB", 320, 240, 0}, {"/v/b.rmvb", 320, 240, 0}}, "RealMedia"},
        RuleCase{"third_differs",
                 {{"/v/a.mp4", 320, 240, 100}, {"/v/b.mp4", 320, 240, 100}, {"/v/c.mp4", 160, 120, 100}},
                 "c.mp4 is 160x120"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::video
