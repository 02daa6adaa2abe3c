// The windows' display-free models: the play state with its transitions, and the join list.
#include <gtest/gtest.h>

#include "platform/messages.h"
#include "shared_ui/transport_keys.h"

#include <string>
#include <vector>

#include "shared_ui/join_list_model.h"
#include "engine/conversion_job.h"
#include "shared_ui/playback_model.h"

namespace quandle {
namespace {

// ---- PlaybackModel ----

enum class Event { Load, Refused, Play, Stop, Seek, PlaySelection, Tick, Ended, Range, Job };
using Kind = PlayerAction::Kind;

// One event fed to the model and what must hold right after it: the model's state, the kind of
// action it returned and, when position is 0 or more, its position. The fields a and b carry the
// event's arguments and are ignored by events that take none.
struct Step {
  Event event;
  int64_t a = 0;  // Load: length; Seek: ms; Tick: player ms; Range: start
  int64_t b = 0;  // Range: end
  PlayState state;
  // Left default, the expected action is the empty one. Its ms and resume are compared only when
  // the kind is Start or Seek.
  PlayerAction action = {};
  int64_t position = -1;  // -1: not checked
};

// A named scenario. The test gives each one a fresh PlaybackModel and applies its steps in order.
// The marked range is compared once, after the last step.
struct Sequence {
  const char* name;
  std::vector<Step> steps;
  int64_t start = -1, end = -1;  // the marked range at the end; -1: not checked
};
// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter as
// its scenario name rather than as raw bytes.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// Maps each event to the matching model call and passes back the action it returns. SetRange
// returns nothing, so a Range step yields the empty action and expects a kind equal to kNothing's.
PlayerAction Apply(PlaybackModel& m, const Step& s) {
  switch (s.event) {
    case Event::Load: return m.Load(s.a);
    case Event::Refused: return m.RefusedLoad();
    case Event::Play: return m.Play();
    case Event::Stop: return m.Stop();
    case Event::Seek: return m.Seek(s.a);
    case Event::PlaySelection: return m.PlaySelection();
    // Tick takes the player's position as a double, so the whole milliseconds in a are converted.
    case Event::Tick: return m.Tick(static_cast<double>(s.a));
    case Event::Ended: return m.Ended();
    case Event::Range: m.SetRange(s.a, s.b); return {};
    case Event::Job: return m.JobStarts();
  }
  // Reached only for a value outside the Event enumerators, and then it expects nothing.
  return {};
}

class Playback : public ::testing::TestWithParam<Sequence> {};

// Checks the state, action kind, optional position and button face after every step, tagging each
// failure with its step index so a long scenario shows where it went wrong.
TEST_P(Playback, FollowsItsTransitions) {
  const Sequence& seq = GetParam();
  PlaybackModel m;
  for (size_t i = 0; i < seq.steps.size(); ++i) {
    const Step& s = seq.steps[i];
    const PlayerAction action = Apply(m, s);
    EXPECT_EQ(m.state(), s.state) << "step " << i;
    EXPECT_EQ(action.kind, s.action.kind) << "step " << i;
    // Only Start and Seek carry a target position and a play-on flag. For the other kinds the
    // expected values are defaults and are not compared.
    if (s.action.kind == Kind::Start || s.action.kind == Kind::Seek) {
      EXPECT_EQ(action.ms, s.action.ms) << "step " << i;
      EXPECT_EQ(action.resume, s.action.resume) << "step " << i;
    }
    if (s.position >= 0) EXPECT_EQ(m.PositionMs(), s.position) << "step " << i;
    // Checked on every step: the Play button shows its pause face exactly when the state is
    // Playing. Paused, Stopped and NoFile all show the play face.
    EXPECT_EQ(m.ShowsPauseFace(), s.state == PlayState::Playing) << "step " << i;
  }
  // start and end of -1 skip these checks, so only scenarios that touch the range compare it.
  if (seq.start >= 0) EXPECT_EQ(m.StartMs(), seq.start);
  if (seq.end >= 0) EXPECT_EQ(m.EndMs(), seq.end);
}

constexpr PlayState kNone = PlayState::NoFile, kStopped = PlayState::Stopped, kPlaying = PlayState::Playing,
                    kPaused = PlayState::Paused;
// Starts a run at 0 ms, with resume left at its default.
const PlayerAction kStart0{Kind::Start, 0};
const PlayerAction kPause{Kind::Pause};
const PlayerAction kResume{Kind::Resume};
const PlayerAction kStopRun{Kind::Stop};
// The empty action. Its kind is what steps that expect no player command compare against.
const PlayerAction kNothing{};

// The name lambda turns each scenario name into the test name, so names may hold only letters,
// digits and underscores. Worked examples: seeking to 20000 in a 10000 ms file while stopped
// leaves position 10000. A range of (9000, 1000) on a 5000 ms file becomes 1000 to 5000, ordered
// and then clamped. After a seek to 9000, ten stale ticks at 100 leave the position at 9000 and
// the eleventh, at 150, is taken.
INSTANTIATE_TEST_SUITE_P(
    Models, Playback,
    ::testing::Values(
        Sequence{"nothing_loaded_ignores_everything",
                 {{Event::Play, 0, 0, kNone}, {Event::Stop, 0, 0, kNone}, {Event::Seek, 500, 0, kNone},
                  {Event::PlaySelection, 0, 0, kNone}, {Event::Tick, 300, 0, kNone}, {Event::Ended, 0, 0, kNone}}},
        Sequence{"play_pause_resume_stop",
                 {{Event::Load, 10000, 0, kStopped, kNothing, 0},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Tick, 2500, 0, kPlaying, kNothing, 2500},
                  {Event::Play, 0, 0, kPaused, kPause},
                  {Event::Tick, 2600, 0, kPaused, kNothing, 2500},
                  {Event::Play, 0, 0, kPlaying, kResume},
                  {Event::Stop, 0, 0, kStopped, kStopRun, 0}}},
        // A refused file while another is loaded and playing: that one stays loaded and playing,
        // the position goes on, Play still pauses and Stop still stops.
        Sequence{"refused_file_leaves_the_loaded_one_working",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Tick, 1000, 0, kPlaying, kNothing, 1000},
                  {Event::Refused, 0, 0, kPlaying, kNothing},
                  {Event::Tick, 1300, 0, kPlaying, kNothing, 1300},
                  {Event::Play, 0, 0, kPaused, kPause},
                  {Event::Stop, 0, 0, kStopped, kStopRun, 0}}},
        // Pause, then drag the slider: the run seeks and stays paused; the next Play resumes.
        Sequence{"seek_while_paused_stays_paused",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Play, 0, 0, kPaused, kPause},
                  {Event::Seek, 6000, 0, kPaused, {Kind::Seek, 6000, false}, 6000},
                  {Event::Tick, 6100, 0, kPaused, kNothing, 6000},
                  {Event::Play, 0, 0, kPlaying, kResume}}},
        Sequence{"seek_while_playing_plays_on",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Seek, 7000, 0, kPlaying, {Kind::Seek, 7000, true}, 7000},
                  // a tick from before the seek landed moves nothing
                  {Event::Tick, 200, 0, kPlaying, kNothing, 7000},
                  {Event::Tick, 6900, 0, kPlaying, kNothing, 6900}}},
        // Stopped, the slider (mouse or keys) only moves the position; Play starts there.
        Sequence{"seek_while_stopped_starts_there",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Seek, 4000, 0, kStopped, kNothing, 4000},
                  {Event::Seek, 20000, 0, kStopped, kNothing, 10000},
                  {Event::Seek, 4200, 0, kStopped, kNothing, 4200},
                  {Event::Play, 0, 0, kPlaying, {Kind::Start, 4200}}}},
        // Play right after a file was loaded starts it (no wait that would pause it again).
        Sequence{"play_at_once_after_loading_plays",
                 {{Event::Load, 3000, 0, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Tick, 100, 0, kPlaying, kNothing, 100}}},
        // Loading a file while one plays stops that run; the new file waits for Play.
        Sequence{"loading_replaces_the_playing_file",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Load, 5000, 0, kStopped, kStopRun, 0}},
                 0, 5000},
        // Stop right after Play Selection wins: stopped face, no run.
        Sequence{"stop_wins_over_play_selection",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Range, 2000, 4000, kStopped},
                  {Event::PlaySelection, 0, 0, kPlaying, {Kind::Start, 2000}, 2000},
                  {Event::Stop, 0, 0, kStopped, kStopRun, 0},
                  {Event::Tick, 2100, 0, kStopped, kNothing, 0}},
                 2000, 4000},
        Sequence{"play_selection_stops_at_its_end",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Range, 2000, 4000, kStopped},
                  {Event::PlaySelection, 0, 0, kPlaying, {Kind::Start, 2000}},
                  {Event::Tick, 3000, 0, kPlaying, kNothing, 3000},
                  {Event::Tick, 4010, 0, kStopped, kStopRun, 0}},
                 2000, 4000},
        // From a playing run the selection seeks; stale ticks past the end do not stop it.
        Sequence{"play_selection_from_a_run_seeks",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Range, 1000, 2000, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Tick, 8000, 0, kPlaying, kNothing, 8000},
                  {Event::PlaySelection, 0, 0, kPlaying, {Kind::Seek, 1000, true}, 1000},
                  {Event::Tick, 8100, 0, kPlaying, kNothing, 1000},
                  {Event::Tick, 1200, 0, kPlaying, kNothing, 1200},
                  {Event::Tick, 2000, 0, kStopped, kStopRun, 0}}},
        // A seek that never lands near its target lets the ticks through after a while.
        Sequence{"a_seek_that_does_not_land_gives_way",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Seek, 9000, 0, kPlaying, {Kind::Seek, 9000, true}},
                  {Event::Tick, 100, 0, kPlaying, kNothing, 9000}, {Event::Tick, 100, 0, kPlaying},
                  {Event::Tick, 100, 0, kPlaying}, {Event::Tick, 100, 0, kPlaying}, {Event::Tick, 100, 0, kPlaying},
                  {Event::Tick, 100, 0, kPlaying}, {Event::Tick, 100, 0, kPlaying}, {Event::Tick, 100, 0, kPlaying},
                  {Event::Tick, 100, 0, kPlaying, kNothing, 9000},
                  {Event::Tick, 150, 0, kPlaying, kNothing, 150}}},
        Sequence{"end_of_file_stops",
                 {{Event::Load, 3000, 0, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Ended, 0, 0, kStopped, kStopRun, 0},
                  {Event::Ended, 0, 0, kStopped, kNothing}}},
        // The marked range survives Stop, Play and a job; only loading another file resets it.
        Sequence{"marked_range_survives_stop_play_and_jobs",
                 {{Event::Load, 10000, 0, kStopped},
                  {Event::Range, 1500, 6500, kStopped},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Stop, 0, 0, kStopped, kStopRun},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Job, 0, 0, kStopped, kStopRun},
                  {Event::Play, 0, 0, kPlaying, kStart0},
                  {Event::Refused, 0, 0, kPlaying}},
                 1500, 6500},
        Sequence{"range_is_clamped_and_ordered",
                 {{Event::Load, 5000, 0, kStopped}, {Event::Range, 9000, 1000, kStopped}}, 1000, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

// Position as thousandths of the length. With no file loaded it reports 0. A 2000 ms seek in an
// 8000 ms file gives 2000 * 1000 / 8000 = 250.
TEST(Playback, PositionInThousandths) {
  PlaybackModel m;
  EXPECT_EQ(m.PositionPermille(), 0);
  m.Load(8000);
  m.Seek(2000);
  EXPECT_EQ(m.PositionPermille(), 250);
}

// ---- JoinListModel ----

JoinRow RowOf(const std::string& path, uint64_t bytes) {
  // Builds a row with only path and byte count set and every other field at its default. The tests
  // rely on appended rows starting out ticked.
  JoinRow row;
  row.path = path;
  row.bytes = bytes;
  return row;
}

// Collects the paths in row order, so one comparison checks the whole order.
std::vector<std::string> Paths(const JoinListModel& list) {
  std::vector<std::string> paths;
  for (const JoinRow& row : list.Rows()) paths.push_back(row.path);
  return paths;
}

// Move(1, 0) takes b, with every field it holds, to the front. Out-of-range indices make Move and
// Remove return false and leave the list unchanged.
TEST(JoinList, RowsMoveWithEverythingTheyHold) {
  JoinListModel list;
  JoinRow b = RowOf("b.mp4", 20);
  b.width = 640;
  b.height = 480;
  b.profile = 100;
  b.pcmInMp4 = true;
  list.Append(RowOf("a.mp4", 10));
  list.Append(b);
  list.Append(RowOf("c.mp4", 30));
  EXPECT_TRUE(list.Move(1, 0));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"b.mp4", "a.mp4", "c.mp4"}));
  // Comparing the whole row shows that width, height, profile and pcmInMp4 moved along with the
  // path.
  EXPECT_EQ(list.Row(0), b);
  // With three rows the last index is 2, so a destination of 3 is refused.
  EXPECT_FALSE(list.Move(2, 3));
  EXPECT_FALSE(list.Move(-1, 0));
  EXPECT_TRUE(list.Remove(1));
  EXPECT_FALSE(list.Remove(5));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"b.mp4", "c.mp4"}));
  list.SetTicked(0, false);
  // After a.mp4 is removed, b.mp4 is row 0 and c.mp4 is row 1. Unticking b leaves only row 1, so
  // TickedBytes sums just c's 30 bytes.
  EXPECT_EQ(list.TickedRows(), std::vector<int>{1});
  EXPECT_EQ(list.TickedBytes(), 30u);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// StartJob returns the ticked row indices in list order. MarkEntry takes a position in that job
// list, not a row index. Entry 1 is row 2, and the call returns the changed row, or -1 when
// nothing visible changes.
TEST(JoinList, FollowsAJobByItsInputsStates) {
  JoinListModel list;
  for (const char* path : {"a", "b", "c", "d"}) list.Append(RowOf(path, 1));
  list.SetTicked(1, false);
  EXPECT_EQ(list.StartJob(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(list.MarkEntry(0, FileState::Done), 0);
  // Marking the same entry with the same state again changes nothing shown, so it returns -1.
  EXPECT_EQ(list.MarkEntry(0, FileState::Done), -1);  // already shown
  EXPECT_EQ(list.MarkEntry(1, FileState::Failed), 2);
  // Pending is not shown as a change, so it returns -1. Entry 7 lies past the three-entry job, so
  // it also returns -1.
  EXPECT_EQ(list.MarkEntry(2, FileState::Pending), -1);
  EXPECT_EQ(list.MarkEntry(7, FileState::Done), -1);
  EXPECT_EQ(list.Row(0).status, JoinRow::Status::Done);
  // A Done row is unticked, while the Failed row below stays ticked. Row 1, left out of the job,
  // keeps its Waiting status.
  EXPECT_FALSE(list.Row(0).ticked);
  EXPECT_EQ(list.Row(1).status, JoinRow::Status::Waiting);
  EXPECT_EQ(list.Row(2).status, JoinRow::Status::Failed);
  EXPECT_TRUE(list.Row(2).ticked);
  // Row 0 was unticked by finishing and row 1 was unticked before the job, leaving rows 2 and 3.
  EXPECT_EQ(list.TickedRows(), (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace quandle

namespace quandle {
namespace {

// The re-encoding offer after a failed copy: only where the container refused the stream, never
// for a missing input, an unwritable or full folder, or an empty range.
TEST(ReencodingOffer, OnlyForFailuresAReencodingMayMend) {
  // Each failure step paired with whether a re-encoding should be offered after it.
  const struct {
    FailureStep step;
    bool offered;
  } cases[] = {
      {FailureStep::CreateOutput, true},   {FailureStep::AddOutputStream, true}, {FailureStep::WriteHeader, true},
      {FailureStep::OutputCheck, true},
      {FailureStep::OpenInput, false},     {FailureStep::ReadStreamInfo, false}, {FailureStep::OpenOutputFile, false},
      {FailureStep::WriteOutput, false},   {FailureStep::NothingToCut, false},   {FailureStep::OutOfMemory, false},
      {FailureStep::None, false},
  };
  // FailureStepText labels a failing case with its step's message.
  for (const auto& c : cases) EXPECT_EQ(ReencodingMayMend(c.step), c.offered) << FailureStepText(c.step);
}

}  // namespace
}  // namespace quandle

namespace quandle {
namespace {

// The transport keys: at 29.97 fps a frame step lands inside the neighbouring frame however the
// milliseconds round; Ctrl goes from key frame to key frame; nothing leaves the file.
TEST(TransportKeys, StepFramesSecondsAndKeyFrames) {
  using Kind = TransportKeyAction::Kind;
  // A clip at 29.97 fps: one frame lasts 1001/30 = 33.366... ms, so frame 1 starts at 33.37 ms and
  // frame 2 at 66.73 ms. Stepping forward from 0 must give 34, not 33, because 33 ms would still
  // lie inside frame 0.
  TransportContext clip;
  clip.lengthMs = 10000;
  clip.stepMs = 1001.0 / 30;  // 33.37 ms
  clip.byFrame = true;
  clip.keyFrameSeconds = {0, 2.002, 4.004};
  // A sound context sets only the length. It steps by 0.1 s, so 250 becomes 350, and with no key
  // frames Ctrl+Right yields None.
  TransportContext sound;
  sound.lengthMs = 10000;
  // The same clip with rightToLeft set, which swaps Left and Right: Left steps on one frame and
  // Ctrl+Right goes to the previous key frame.
  TransportContext mirroredClip = clip;
  mirroredClip.rightToLeft = true;
  struct Case {
    const char* name;
    const TransportContext* context;
    int64_t position;
    unsigned key;
    bool shift, ctrl;
    Kind kind;
    int64_t ms;
  };
  // Shift moves a whole second: 500 becomes 1500, and 9500 is clamped to the 10000 ms length. Ctrl
  // targets key frames, with 2.002 s becoming 2002 ms. From exactly 2002, the previous key frame
  // is the one strictly before it, 0. From the last one, 4004, there is none after, so the result
  // is None.
  const Case cases[] = {
      {"frame on", &clip, 0, VK_RIGHT, false, false, Kind::Seek, 34},
      {"frame on again", &clip, 34, VK_RIGHT, false, false, Kind::Seek, 67},
      {"frame back", &clip, 67, VK_LEFT, false, false, Kind::Seek, 34},
      {"frame back from inside a frame", &clip, 50, VK_LEFT, false, false, Kind::Seek, 0},
      {"no frame before the first", &clip, 0, VK_LEFT, false, false, Kind::Seek, 0},
      {"a second on", &clip, 500, VK_RIGHT, true, false, Kind::Seek, 1500},
      {"a second on stops at the end", &clip, 9500, VK_RIGHT, true, false, Kind::Seek, 10000},
      {"next key frame", &clip, 500, VK_RIGHT, false, true, Kind::Seek, 2002},
      {"next key frame from one", &clip, 2002, VK_RIGHT, false, true, Kind::Seek, 4004},
      {"none after the last", &clip, 4004, VK_RIGHT, false, true, Kind::None, 0},
      {"previous key frame", &clip, 3000, VK_LEFT, false, true, Kind::Seek, 2002},
      {"previous key frame from one", &clip, 2002, VK_LEFT, false, true, Kind::Seek, 0},
      {"right to left, Left steps on", &mirroredClip, 0, VK_LEFT, false, false, Kind::Seek, 34},
      {"right to left, Ctrl+Right to the previous key frame", &mirroredClip, 3000, VK_RIGHT, false, true, Kind::Seek, 2002},
      {"sound steps 0.1 s", &sound, 250, VK_RIGHT, false, false, Kind::Seek, 350},
      {"sound knows no key frames", &sound, 250, VK_RIGHT, false, true, Kind::None, 0},
      {"home", &clip, 5000, VK_HOME, false, false, Kind::Seek, 0},
      {"end", &clip, 5000, VK_END, false, false, Kind::Seek, 10000},
      {"space", &clip, 5000, VK_SPACE, false, false, Kind::PlayPause, 0},
      {"start point", &sound, 5000, 'I', false, false, Kind::SetStart, 0},
      {"end point", &sound, 5000, 'O', false, false, Kind::SetEnd, 0},
      {"other keys", &sound, 5000, 'X', false, false, Kind::None, 0},
  };
  // Each case copies its shared context before setting the position, so the contexts stay
  // unchanged for later cases.
  for (const Case& c : cases) {
    TransportContext context = *c.context;
    context.positionMs = c.position;
    const TransportKeyAction action = TransportKey(c.key, c.shift, c.ctrl, context);
    EXPECT_EQ(action.kind, c.kind) << c.name;
    // The target milliseconds are compared only for Seek, since the other kinds carry none.
    if (c.kind == Kind::Seek) EXPECT_EQ(action.ms, c.ms) << c.name;
  }
  // 4003 ms lies just before the key frame at 4.004 s, so the latest key frame at or before it is
  // 2002. An empty list yields no value at all.
  EXPECT_EQ(KeyFrameAtOrBefore(clip.keyFrameSeconds, 4003), 2002);
  EXPECT_EQ(KeyFrameAtOrBefore({}, 4003), std::nullopt);
}

}  // namespace
}  // namespace quandle
