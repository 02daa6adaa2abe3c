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

double PreciseWallMs() { return static_cast<double>(av_gettime_relative()) / 1000; }

double PlayerClockMs(const PlayerContext& p) {
  if (p.audioStream >= 0 && !p.useWallClock.load())
    return p.heardClock.HeardMs(PreciseWallMs()) - static_cast<double>(p.startMs);
  return PreciseWallMs() - static_cast<double>(p.wallStartMs.load() - p.wallOffsetMs.load());
}

void RestartSoundClock(PlayerContext& p, double clockMs) {
  p.audioClockMs = clockMs;
  p.heardClock.Restart(clockMs, PreciseWallMs());
}

void EndSeekLanding(PlayerContext& p, double landedMs) {
  p.seekPending = false;
  const double position = std::max(landedMs - static_cast<double>(p.startMs), 0.0);
  p.positionMs = position;
  p.window->SetPlayPosition(position);
  p.seeksLanded = p.seekCarriedOut.load();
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
  p.rotation = 0;
  p.videoSar = AVRational{0, 1};
  p.frameDurationMs = 40;
  p.picturesShown = 0;
}

// Marks every seek asked for as landed: none can land once the run has ended.
void EndAllSeeks(PlayerContext& p) {
  p.seekCarriedOut = p.seeksAsked.load();
  p.seeksLanded = p.seekCarriedOut.load();
}

// Asks the read thread for a seek to `seconds` from the start of the file.
void AskSeek(PlayerContext& p, double seconds) {
  p.requestedSeekSec = seconds;
  p.seeksAsked.fetch_add(1);
  p.seekRequest = true;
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
    RestartSoundClock(p, static_cast<double>(p.startMs));
    p.pauseState = kPlaying;
    // The read thread carries this out before it reads anything.
    if (options.startMs > 0) AskSeek(p, options.startMs / 1000);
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
  EndAllSeeks(p);
  p.runActive = false;
  // Nothing more will come: let the window go back to its stopped state.
  if (result != 0 && !p.ended.exchange(true)) window.SetPlayEnded();
  // SDL keeps its error text in per-thread data that it frees only for threads it made itself;
  // this worker thread is the window's, and every run on a new one would leave that data behind.
  SDL_TLSCleanup();
  return result;
}

void PlayerSeekMs(double ms) {
  PlayerContext& p = ThePlayer();
  p.pauseState = kPaused;
  if (!p.runActive.load()) return;
  AskSeek(p, std::max(0.0, ms / 1000));
}

void PlayerSeekPermille(int permille) {
  PlayerContext& p = ThePlayer();
  p.pauseState = kPaused;
  if (!p.inputOpen.load()) return;
  AskSeek(p, std::clamp(permille, 0, 1000) / 1000.0 * p.seekBasisSec.load());
}

void PlayerStop() { ThePlayer().quit = true; }

bool PlayerSeekLanding() {
  const PlayerContext& p = ThePlayer();
  return p.runActive.load() && p.seeksLanded.load() < p.seeksAsked.load();
}

uint64_t PlayerPicturesShown() { return ThePlayer().picturesShown.load(); }

void PlayerResizePreview(int widthPx, int heightPx) {
  PlayerContext& p = ThePlayer();
  p.previewWidth = widthPx;
  p.previewHeight = heightPx;
  p.previewResized = true;
}

}  // namespace quandle
