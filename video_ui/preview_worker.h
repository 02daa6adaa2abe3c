// PreviewWorker: the Clip Trimmer window's thread for slow reads of a file: the media probe of a
// file being opened, dropped or added, and the still picture of a chosen time. The window asks,
// the worker does the work on its own thread with its own job record (never the one a
// conversion may be using) and posts the window a message when a result is ready; the window
// takes the result on its own thread.
//
// Ordering: probes are done in the order asked. Only the newest still request is kept: a still
// asked while an older one waits replaces it, and one asked while an older one is being decoded
// ends that decoding at its next frame. The window drops a finished still whose number is older
// than its newest request.
//
// A still comes in two steps when the frame at the time lies after the key frame it is decoded
// from: first the key frame's picture (StillResult::picture.exact false), posted as soon as it is
// decoded, then the exact frame's (exact true), each with the same number. Otherwise only the
// exact one comes. A still that cannot be made comes once, with an invalid picture.
//
// Threads: the public members are for the window's thread; the worker posts through the
// window's mailbox (safe from any thread). The destructor ends the thread and joins it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/snapshot_picture.h"
#include "platform/wnd.h"

namespace quandle::video {

// What the probe found in one file: the probe fields the window uses.
struct ProbeInfo {
  uint64_t request = 0;        // the number RequestProbe gave
  std::string path;
  bool accepted = false;       // the program takes the file and its length is known
  bool pcmInMp4 = false;       // PCM sound in an MP4 container
  std::string sourceExtension; // the container's usual extension, point included
  int64_t startUs = 0, durationUs = 0, lengthUs = 0;
  int width = 0, height = 0, profile = 0;
  int videoBitRate = 0;  // bits per second
  int frameRateNum = 0, frameRateDen = 0;
  uint64_t bytes = 0;  // file size when probed (taken here so the window never stats it)
};

struct StillResult {
  uint64_t request = 0;
  SnapshotPicture picture;
};

class PreviewWorker {
 public:
  // `probeMessage` (wParam = probe number) and `stillMessage` (wParam = still number) are posted
  // through `mailbox` when a result is ready.
  PreviewWorker(std::shared_ptr<WndMailbox> mailbox, UINT probeMessage, UINT stillMessage);
  ~PreviewWorker();
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;

  // Queues a probe of `path`; returns its number (from 1).
  uint64_t RequestProbe(const std::string& path);
  // Asks for the still of `path` at `seconds` from its start, replacing a still request not yet
  // begun; returns its number (from 1, growing).
  uint64_t RequestStill(const std::string& path, double seconds);
  // The oldest finished probe; nothing when none is ready.
  std::optional<ProbeInfo> TakeProbe();
  // The newest finished still (or key-frame step of one); nothing when none is ready.
  std::optional<StillResult> TakeStill();
  // Number of the newest still asked for.
  uint64_t NewestStill() const { return stillCount_; }

 private:
  struct StillRequest {
    uint64_t number;
    std::string path;
    double seconds;
  };
  void Run();
  // Decodes `request` (worker thread, without the lock) and posts what it gives.
  void MakeStill(const StillRequest& request);
  void PostStill(uint64_t number, SnapshotPicture picture);

  std::shared_ptr<WndMailbox> mailbox_;
  const UINT probeMessage_;
  const UINT stillMessage_;
  uint64_t probeCount_ = 0;  // window's thread only
  uint64_t stillCount_ = 0;

  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  bool stop_ = false;
  std::deque<std::pair<uint64_t, std::string>> probes_;  // number and path
  std::optional<StillRequest> still_;
  std::deque<ProbeInfo> probeResults_;
  std::optional<StillResult> stillResult_;

  std::thread thread_;  // last: starts after everything above exists
};

}  // namespace quandle::video
