// The preview player of both programs: one file at a time, its sound through the default sound
// device and, in Quandle Clip Trimmer, its pictures on the native window of the preview control.
// There is one player per process.
//
// The main window fills PlayerRunOptions on its own thread and runs PlayerRun as the body of a
// worker thread it owns; PlayerRun returns once the run has ended (end of file, PlayerStop, or a
// file that cannot be played) and everything it opened is closed again. One run at a time: the
// window joins the previous worker before it starts the next. The other operations return at once
// and may be called from the window's thread at any time.
//
// While a run lasts the player reports through PlayerWindow, from its own threads (the sound
// callback or the picture loop); the window keeps what it is given in atomics and polls them on
// its position timer.
//
// This header carries no FFmpeg or SDL types; the windows include it.
#pragma once

#include <cstdint>
#include <string>

#include "app/program.h"

namespace quandle {

// What the player writes into the window that started a run. Called from player threads only;
// the object must outlive the run.
class PlayerWindow {
 public:
  // The position reached, in ms from the start of the file.
  virtual void SetPlayPosition(double ms) = 0;
  // The file has played to its end, or it cannot be played at all. The player never clears it.
  virtual void SetPlayEnded() = 0;

 protected:
  ~PlayerWindow() = default;
};

struct PlayerRunOptions {
  std::string path;                  // UTF-8 path of the file to play
  Program program = Program::Sound;  // Sound: audio only; Clip: the pictures too
  // X11 window id of the preview control's native window; 0 when there is none (the sound
  // program, an offscreen session): the pictures are then decoded and timed but not drawn.
  std::uintptr_t previewWindow = 0;
  // Where playing starts, in ms from the start of the file: the run seeks there before it plays
  // anything, so the first picture and sound are those of that place.
  double startMs = 0;
};

// One playback run, on the calling (worker) thread. 0 after a run that played; -1 when the file
// cannot be played (empty path, no such file, not a media file, nothing playable in it) or
// another run is still going on; 1 when a player thread could not be started. After -1 and 1
// the window's ended flag is set, so that it goes back to its stopped state. The preview's native
// window must stay alive until PlayerRun has returned. Before returning it releases SDL's data of
// the calling thread (SDL_TLSCleanup), so the thread must make no SDL calls it still relies on.
int PlayerRun(PlayerWindow& window, const PlayerRunOptions& options);

// Pauses a playing run, resumes a paused one. Returns 0.
int PlayerTogglePause();

// Pauses and asks for a seek to `ms` from the start of the file; playback resumes from there
// once the seek is carried out.
void PlayerSeekMs(double ms);

// Pauses and asks for a seek to `permille` thousandths (0..1000) of the file's length.
void PlayerSeekPermille(int permille);

// Asks every player thread to end; PlayerRun then closes everything and returns.
void PlayerStop();

// True from a PlayerSeekMs or PlayerSeekPermille until the run plays from the new place (its
// picture shown or its sound handed to the device; or the seek given up, or the run ended), so a
// window can leave its position display alone meanwhile instead of waiting a fixed time.
bool PlayerSeekLanding();

// Pictures presented in the preview since the current (or last) run began; for benchmarks.
uint64_t PlayerPicturesShown();

// The preview control now measures `widthPx` x `heightPx` device pixels: the picture is fitted
// to it again (and redrawn while paused). Call it from the window's resize handling.
void PlayerResizePreview(int widthPx, int heightPx);

}  // namespace quandle
