// One playback run (PlayerRun on the window's worker thread) and the requests the window makes
// while it lasts: pause, seek, stop, preview size. Also the play clock.
#include <algorithm>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/time.h>
}

#include "player/player_context.h"

namespace quandle {

PlayerContext& ThePlayer() {
  static PlayerContext player;
  return player;
}

int64_t WallMs() { return av_gettime_relative() / 1000; }

int64_t PlayerClockMs(const PlayerContext& p) {
  if (p.audioStream >= 0 && !p.useWallClock.load())
    return static_cast<int64_t>(p.audioClockMs.load() - static_cast<double>(p.startMs));
  return WallMs() - p.wallStartMs.load() + p.wallOffsetMs.load();
}

void AnchorWallClock(PlayerContext& p, double clockMs) {
  p.wallOffsetMs = static_cast<int64_t>((clockMs - static_cast<double>(p.startMs)) -
                                        static_cast<double>(WallMs() - p.wallStartMs.load()));
}

namespace {

// Clears what one run leaves behind that must not reach the next.
void ResetRunState(PlayerContext& p) {
  p.quit = false;
  p.ended = false;
  p.eof = false;
  p.seekTargetSec = -1;
  p.seekPending = false;
  p.seekSerial = 0;
  p.newestAudioMs = 0;
  p.audioDrained = false;
  p.videoDrained = false;
  p.audioFlushSerial = -1;
  p.useWallClock = false;
  p.wallOffsetMs = 0;
  p.lastVideoMs = 0;
  p.startMs = 0;
  p.durationMs = 0;
  p.seekBasisSec = 0;
  p.videoWidth = 0;
  p.videoHeight = 0;
}

}  // namespace

int PlayerRun(PlayerWindow& window, const PlayerRunOptions& options) {
  PlayerContext& p = ThePlayer();
  if (p.runActive.exchange(true)) {  // the one player is busy: leave that run alone
    av_log(nullptr, AV_LOG_ERROR, "A preview run is already going on\n");
    window.SetPlayEnded();
    return -1;
  }
  ResetRunState(p);
  p.window = &window;
  p.path = options.path;
  p.withVideo = options.program == Program::Clip;
  p.previewWindow = options.previewWindow;

  int result = PlayerOpen(p) < 0 ? -1 : 0;
  sdl::Thread readThread;
  sdl::Thread audioThread;
  if (result == 0) {
    p.wallStartMs = WallMs();
    p.pauseState = kPlaying;
    if (options.startMs > 0) {  // the read thread carries it out before its first packet
      p.requestedSeekSec = options.startMs / 1000;
      p.resumeAfterSeek = true;
      p.seekRequest = true;
    }
    if (!readThread.Start(ReadThreadMain, "read_thread", &p) ||
        (p.audioStream >= 0 && !audioThread.Start(AudioThreadMain, "audio_thread", &p))) {
      av_log(nullptr, AV_LOG_ERROR, "SDL_CreateThread(): %s\n", SDL_GetError());
      result = 1;
      p.quit = true;
    }
  }
  if (result == 0 && p.videoStream >= 0) VideoDisplayLoop(p);

  readThread.Join();  // it runs until quit
  if (p.audioDevice.id() != 0) SDL_PauseAudioDevice(p.audioDevice.id(), 1);
  audioThread.Join();
  PlayerClose(p);
  p.seekRequest = false;
  p.runActive = false;
  // Nothing more will come: let the window go back to its stopped state.
  if (result != 0 && !p.ended.exchange(true)) window.SetPlayEnded();
  // SDL keeps its error text in per-thread data that it frees only for threads it made itself;
  // this worker thread is the window's, and every run on a new one would leave that data behind.
  SDL_TLSCleanup();
  return result;
}

void PlayerSeekMs(double ms, bool resume) {
  PlayerContext& p = ThePlayer();
  p.pauseState = kPaused;
  if (!p.runActive.load()) return;
  p.requestedSeekSec = std::max(0.0, ms / 1000);
  p.resumeAfterSeek = resume;
  p.seekRequest = true;
}

void PlayerSeekPermille(int permille) {
  PlayerContext& p = ThePlayer();
  p.pauseState = kPaused;
  if (!p.inputOpen.load()) return;
  p.requestedSeekSec = std::clamp(permille, 0, 1000) / 1000.0 * p.seekBasisSec.load();
  p.resumeAfterSeek = true;
  p.seekRequest = true;
}

void PlayerSetPaused(bool paused) {
  PlayerContext& p = ThePlayer();
  p.resumeAfterSeek = !paused;
  p.pauseState = paused ? kPaused : kPlaying;
}

void PlayerStop() { ThePlayer().quit = true; }

void PlayerResizePreview(int widthPx, int heightPx) {
  PlayerContext& p = ThePlayer();
  p.previewWidth = widthPx;
  p.previewHeight = heightPx;
  p.previewResized = true;
}

}  // namespace quandle
