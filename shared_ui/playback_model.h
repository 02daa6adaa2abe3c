// PlaybackModel: the preview's play state of a main window as the user sees it, with one enum
// state and explicit transitions (load, refused load, play, stop, seek, play selection, position
// tick, end of run) and the marked range. Both windows drive it and carry out the PlayerAction
// each transition returns; the Play button's face and tool-tip follow state().
//
// Plain data, no display and no player: tested by tables of transitions. User-interface thread.
// Times are ms from the start of the file.
#pragma once

#include <cstdint>

namespace quandle {

enum class PlayState {
  NoFile,   // nothing loaded: every transition but Load is ignored
  Stopped,  // a file is loaded, no run: Play starts one at the position
  Playing,  // a run plays: Play pauses it
  Paused,   // a run is paused: Play resumes it
};

// What the window does to the player after a transition.
struct PlayerAction {
  enum class Kind {
    None,
    Start,   // end any run, then start one at `ms`
    Pause,   // pause the run
    Resume,  // resume the paused run
    Seek,    // seek the run to `ms`; it plays on from there when `resume`, else stays paused
    Stop,    // end the run (and join its thread)
  };
  Kind kind = Kind::None;
  double ms = 0;
  bool resume = true;
  bool operator==(const PlayerAction&) const = default;
};

class PlaybackModel {
 public:
  // Position ticks after a seek that may still show the place before it: until one lands near
  // the target, or this many have come, ticks move nothing. Counted in ticks, not in time.
  static constexpr int kSeekLandingTicks = 10;
  // How far from the target a tick counts as landed, ms (a seek lands on the key frame or sound
  // packet at or before the target).
  static constexpr int64_t kLandedBeforeMs = 1500;
  static constexpr int64_t kLandedAfterMs = 1000;

  // A file of `lengthMs` was loaded in place of the one before: any run ends, the position goes
  // to 0 and the marked range becomes the whole file (the only transition that resets it).
  PlayerAction Load(int64_t lengthMs);
  // A file was refused: nothing changes; the loaded file stays loaded, playing as it did.
  PlayerAction RefusedLoad() { return {}; }
  // The Play/Pause button.
  PlayerAction Play();
  // Stop: the run ends and the position goes back to 0; the marked range stays.
  PlayerAction Stop();
  // The slider (mouse or keys) or a time editor moved the position to `ms`. Stopped: only the
  // position moves (the window shows the still there). Playing plays on from there; Paused stays
  // paused there. Ends a played selection.
  PlayerAction Seek(int64_t ms);
  // Plays the marked range from its start and stops at its end.
  PlayerAction PlaySelection();
  // The player's position, read on the position timer: followed while playing; the end of a
  // played selection stops the run there.
  PlayerAction Tick(double playerMs);
  // The run ended by itself (end of file, or the file cannot play).
  PlayerAction Ended();
  // A job is about to run: playback stops as for Stop.
  PlayerAction JobStarts() { return Stop(); }

  // The marked range, clamped to the file; a start after the end is swapped.
  void SetRange(int64_t startMs, int64_t endMs);

  PlayState state() const { return state_; }
  bool HasFile() const { return state_ != PlayState::NoFile; }
  // The Play button shows its pause face (and the "pause" tool-tip).
  bool ShowsPauseFace() const { return state_ == PlayState::Playing; }
  bool PlayingSelection() const { return selection_; }
  int64_t PositionMs() const { return positionMs_; }
  int64_t LengthMs() const { return lengthMs_; }
  int64_t StartMs() const { return startMs_; }
  int64_t EndMs() const { return endMs_; }
  // The position in thousandths of the length (the slider's value).
  int PositionPermille() const;

 private:
  PlayerAction SeekRun(int64_t ms);
  int64_t Clamp(int64_t ms) const;

  PlayState state_ = PlayState::NoFile;
  int64_t lengthMs_ = 0;
  int64_t positionMs_ = 0;
  int64_t startMs_ = 0;
  int64_t endMs_ = 0;
  bool selection_ = false;      // playing the marked range: stop at its end
  int landingTicks_ = 0;        // ticks still to ignore while a seek lands; 0: none pending
  int64_t seekTargetMs_ = 0;
};

}  // namespace quandle
