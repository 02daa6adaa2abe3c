// The player's one record and its internal operations.
//
// Threads of a run: the run thread (PlayerRun; in the video program also the picture loop), the
// read thread (demuxes into the two packet queues), the audio decode thread (fills the sample
// FIFO), SDL's sound callback (drains it), and the window's thread (the public operations).
//
// Ownership: the run thread opens every member (PlayerOpen) before the other threads start and
// closes them (PlayerClose) after they have ended; in between, members without std::atomic are
// either constant or owned by the one thread named beside them. Shared flags and clocks are
// atomics and say who writes them. Locks: one per packet queue and fifoMutex; no code holds two.
#pragma once

extern "C" {
#include <libavutil/audio_fifo.h>
}

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/ffmpeg_ptr.h"
#include "player/packet_queue.h"
#include "player/player.h"
#include "player/sdl_ptr.h"
#include "player/sound_clock.h"

namespace quandle {

// Values of PlayerContext::pauseState.
enum PauseState : int { kNeverStarted = 0, kPlaying = 1, kPaused = 2 };

// Everything reaches the sound device as signed 16-bit interleaved stereo at 44100 Hz.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kOutputFrameBytes = 4;  // one stereo sample of two int16
constexpr int kDeviceSamples = 4096;  // sample frames per sound callback
constexpr int kFifoInitialSamples = 409600;
// Pictures go to a texture of their own size and format; the renderer scales and turns them into
// the preview control at the video's display shape. Only formats SDL has no texture for are
// converted on the CPU first (to planar YUV 4:2:0 at their own size), with this method.
constexpr int kScalerFlags = SWS_BICUBIC;  // libswscale's own default method
// Read-ahead bounds.
constexpr double kAudioReadAheadSec = 10;  // audio packets queued
constexpr double kVideoReadAheadSec = 5;   // video packets queued, files without sound
constexpr double kFifoAheadSec = 5;        // decoded sound waiting for the device

struct PlayerContext {
  // ---- Set by the run thread before the other threads start; constant while they run.
  PlayerWindow* window = nullptr;
  std::string path;  // UTF-8
  bool withVideo = false;
  std::uintptr_t previewWindow = 0;  // X11 window id, 0 for none
  ff::InputFormatPtr formatCtx;
  int audioStream = -1;  // stream index, -1 none
  int videoStream = -1;
  AVRational audioTimeBase{0, 1};
  AVRational videoTimeBase{0, 1};
  int64_t startMs = 0;     // the demuxer's start time in ms, 0 when it gives none
  int64_t durationMs = 0;  // the demuxer's duration in ms, 0 when unknown
  // The picture as shown, from the stream's parameters at open: its display shape (sample aspect
  // ratio applied to the width), turned by `rotation`. The picture loop follows the pictures.
  int videoWidth = 0;
  int videoHeight = 0;
  int rotation = 0;               // clockwise quarter turn of the video stream: 0, 90, 180, 270
  AVRational videoSar{0, 1};      // the stream's sample aspect ratio, {0, 1} when it gives none
  double frameDurationMs = 40;    // of one picture, from the stream's frame rate

  // ---- Owned by one thread while the run lasts.
  ff::PacketPtr readPacket;          // read thread
  ff::CodecContextPtr audioDecoder;  // audio decode thread
  ff::FramePtr audioFrame;           // audio decode thread
  ff::SwrPtr resampler;              // audio decode thread; to kOutputRate stereo s16
  ff::CodecContextPtr videoDecoder;  // picture loop
  ff::FramePtr videoFrame;           // picture loop
  ff::SwsPtr scaler;                 // picture loop; formats without a texture, to yuv420p
  ff::FramePtr convertedFrame;       // picture loop; the scaler's output
  sdl::Subsystem videoSubsystem;  // picture output, used by the run thread only
  sdl::WindowPtr sdlWindow;
  sdl::RendererPtr renderer;
  sdl::TexturePtr texture;
  // Picture loop, with the texture: its size and SDL pixel format, and where the picture goes
  // in the renderer's logical area (the picture's display shape, before turning).
  int textureWidth = 0;
  int textureHeight = 0;
  Uint32 textureFormat = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
  bool pictureShown = false;  // picture loop: the texture holds a picture

  // ---- Packet queues (own locks).
  PacketQueue audioQueue;
  PacketQueue videoQueue;

  // ---- Sound output.
  ff::AudioFifoPtr sampleFifo;  // guarded by fifoMutex (the pointer itself is constant)
  std::mutex fifoMutex;
  sdl::Subsystem audioSubsystem;  // run thread
  sdl::AudioDevice audioDevice;   // run thread
  SDL_AudioSpec audioSpec{};      // the format the device was opened with

  // ---- Requests from the window's thread.
  std::atomic<bool> runActive{false};   // run thread: a run is between start and close
  std::atomic<bool> inputOpen{false};   // run thread: the file is open (seeks are possible)
  std::atomic<double> seekBasisSec{0};  // run thread: the length PlayerSeekPermille refers to
  std::atomic<int> pauseState{kNeverStarted};  // window; read thread and seek step (resume)
  std::atomic<bool> quit{false};         // window (stop), sound callback (end); run thread clears
  std::atomic<bool> seekRequest{false};  // window sets, read thread takes
  std::atomic<double> requestedSeekSec{0};  // window; seconds from the start of the file
  // Seeks asked for (window, and the run thread for a run's start position), and the number of
  // the last one that has landed: carried out and playing from the new place, or given up with
  // the run. A seek asked while another lands merges into the next one carried out.
  std::atomic<uint64_t> seeksAsked{0};
  std::atomic<uint64_t> seekCarriedOut{0};  // read thread: seeksAsked when it took the request
  std::atomic<uint64_t> seeksLanded{0};     // whichever thread ends the landing
  std::atomic<int> previewWidth{0};         // window; device pixels
  std::atomic<int> previewHeight{0};
  std::atomic<bool> previewResized{false};  // window sets, picture loop takes

  // ---- Playback state shared by the player's threads.
  std::atomic<bool> eof{false};  // read thread: the demuxer delivered its last packet
  // Target of the seek being landed, seconds from the start of the file, -1 when none. Set by the
  // read thread when it carries out a seek; cleared by the picture loop once a picture at or after
  // it is shown, or by the audio decode thread when the pictures cannot get there.
  std::atomic<double> seekTargetSec{-1};
  // 1 from a carried-out seek until the clock has been re-anchored at the new place (read thread
  // for files without pictures, picture loop or audio decode thread otherwise).
  std::atomic<bool> seekPending{false};
  // Bumped (under fifoMutex) by every seek that was carried out; the flush markers of that seek
  // carry the new value. Decoded sound and pictures from packets before the latest marker are
  // stale and are neither played nor shown. Read thread.
  std::atomic<int> seekSerial{0};
  // Time (ms on the file's own time line) of the newest audio packet queued; read thread.
  std::atomic<double> newestAudioMs{0};
  // The audio decode thread has nothing left to hand over: its queue was empty after eof and its
  // decoder and resampler are drained. Audio decode thread.
  std::atomic<bool> audioDrained{false};
  // Serial of a flush marker that the picture loop discarded from the audio queue, -1 none: the
  // audio decode thread flushes its decoder before its next packet as if it had taken the marker.
  std::atomic<int> audioFlushSerial{-1};
  // The picture loop has shown everything: its queue was empty after eof and its decoder is
  // drained. Picture loop.
  std::atomic<bool> videoDrained{false};
  // End (ms on the file's own time line, start time included) of the sound last handed to the
  // device. Sound callback (advance), read thread / picture loop / audio decode thread
  // (re-anchoring after a seek).
  std::atomic<double> audioClockMs{0};
  // The sound heard: what the pictures are timed against while the sound rules the clock. Handed
  // over by the sound callback, restarted wherever audioClockMs is re-anchored (RestartSoundClock).
  SoundClock heardClock;
  std::atomic<int64_t> wallStartMs{0};    // run thread, at the start of the run
  std::atomic<int64_t> wallOffsetMs{0};   // picture loop (re-anchoring, pauses)
  std::atomic<bool> useWallClock{false};  // picture loop: the sound ran out, the wall clock rules
  std::atomic<int64_t> lastVideoMs{0};    // picture loop: time of the last decoded picture
  std::atomic<double> positionMs{0};      // last position reported to the window
  std::atomic<bool> ended{false};         // sound callback or picture loop: the end was reached
  std::atomic<uint64_t> picturesShown{0};  // picture loop: pictures presented since the run began
};

// The one player of the process.
PlayerContext& ThePlayer();

// Open and close (run thread). PlayerOpen: -1 for an empty path, the FFmpeg error when the file
// cannot be opened or holds nothing playable, else 0 with the input, the decoders and the outputs
// open. PlayerClose releases whatever is open and may be called on a half-open player.
int PlayerOpen(PlayerContext& p);
int PlayerOpenInput(PlayerContext& p);
int PlayerOpenOutput(PlayerContext& p);
int PlayerClose(PlayerContext& p);

// SDL's sound callback: hands FIFO samples to the device, advances the clock, reports the
// position and detects the end of a file with sound.
void AudioCallback(void* userData, Uint8* buffer, int len);
// A stereo s16 frame at kOutputRate; with `count` > 0 it has a buffer of that many samples.
ff::FramePtr MakeOutputFrame(int count);

// Thread bodies (data: the PlayerContext).
int ReadThreadMain(void* data);
int AudioThreadMain(void* data);
// The picture loop, on the run thread, until quit.
int VideoDisplayLoop(PlayerContext& p);
// Picture output on the preview window (run thread); false when there is none.
bool OpenPictureOutput(PlayerContext& p);

// The play clock in ms from the start of the file: the sound heard, or the wall clock for files
// without sound and once the picture loop has switched to it.
double PlayerClockMs(const PlayerContext& p);
// Monotonic wall clock in ms: whole, and with its fractions.
int64_t WallMs();
double PreciseWallMs();
// Re-anchors the wall clock so that it reads `clockMs` (absolute, file time line) now.
void AnchorWallClock(PlayerContext& p, double clockMs);
// Re-anchors the sound clock: audioClockMs and the sound heard both start at `clockMs`
// (absolute, file time line).
void RestartSoundClock(PlayerContext& p, double clockMs);
// A seek has landed at `landedMs` (file time line): the clocks are re-anchored at the new place,
// or the pictures gave up and the sound goes on from there. The window is told the new position
// at once.
void EndSeekLanding(PlayerContext& p, double landedMs);

}  // namespace quandle
