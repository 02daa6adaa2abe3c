// Owners for the SDL objects of the player: subsystems, the sound device, threads, and the
// window, renderer and texture of the picture output. Each releases what it holds when it is
// reset or goes out of scope. Player-side header; user-interface headers never include it.
#pragma once

#include <SDL.h>

#include <memory>

namespace quandle::sdl {

struct WindowDeleter {
  // A window made from a foreign native window leaves that native window alone.
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// One reference to SDL subsystems (SDL_InitSubSystem / SDL_QuitSubSystem).
class Subsystem {
 public:
  Subsystem() = default;
  ~Subsystem() { Reset(); }
  Subsystem(const Subsystem&) = delete;
  Subsystem& operator=(const Subsystem&) = delete;

  // Drops any reference held, then takes one on `flags`. False (and nothing held) on failure.
  bool Init(Uint32 flags) {
    Reset();
    if (SDL_InitSubSystem(flags) != 0) return false;
    flags_ = flags;
    return true;
  }
  void Reset() {
    if (flags_ != 0) SDL_QuitSubSystem(flags_);
    flags_ = 0;
  }
  bool active() const { return flags_ != 0; }

 private:
  Uint32 flags_ = 0;
};

// An open sound device (SDL_OpenAudioDevice / SDL_CloseAudioDevice).
class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() { Close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default playback device with exactly `want` (no changes allowed); false on failure.
  bool Open(const SDL_AudioSpec& want, SDL_AudioSpec* have) {
    Close();
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
    return id_ != 0;
  }
  void Close() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    id_ = 0;
  }
  SDL_AudioDeviceID id() const { return id_; }

 private:
  SDL_AudioDeviceID id_ = 0;
};

// A joinable SDL thread; the owner waits for it when it is joined or destroyed.
class Thread {
 public:
  Thread() = default;
  ~Thread() { Join(); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Start(SDL_ThreadFunction body, const char* name, void* data) {
    Join();
    thread_ = SDL_CreateThread(body, name, data);
    return thread_ != nullptr;
  }
  // Waits for the thread; returns its result (0 when none was running).
  int Join() {
    int result = 0;
    if (thread_) SDL_WaitThread(thread_, &result);
    thread_ = nullptr;
    return result;
  }

 private:
  SDL_Thread* thread_ = nullptr;
};

}  // namespace quandle::sdl
