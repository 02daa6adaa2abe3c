// ProbeWorker: the Sound Trimmer window's thread for the media probe of the files being opened,
// dropped or added to the join list, so that a slow or large batch of files never holds up the
// window. The window asks for one file at a time; the worker probes it with its own job record
// (never the one a conversion may be using) and posts the window a message when the result is
// ready; the window takes the result on its own thread.
//
// Threads: the public members are for the window's thread; the worker posts through the window's
// mailbox (safe from any thread). The destructor ends the thread and joins it, after the probe in
// progress (if any) has returned.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/mislabel.h"
#include "platform/wnd.h"

namespace quandle::sound {

// What the probe found in one file: the probe fields the window uses.
struct ProbeInfo {
  uint64_t request = 0;         // the number RequestProbe gave
  std::string path;
  bool accepted = false;        // the program takes the file and its length is known
  int64_t startUs = 0;          // first and last moment of the whole file, microseconds
  int64_t durationUs = 0;
  int64_t lengthUs = 0;         // length, microseconds
  FormatOverride formats;       // demuxer and muxer for a mislabelled ".mp3"
  std::string sourceExtension;  // the container's usual extension, point included
  uint64_t bytes = 0;           // file size when probed (taken here so the window never stats it)
};

class ProbeWorker {
 public:
  // `probeMessage` is posted through `mailbox` (wParam = probe number) when a result is ready.
  ProbeWorker(std::shared_ptr<WndMailbox> mailbox, UINT probeMessage);
  ~ProbeWorker();
  ProbeWorker(const ProbeWorker&) = delete;
  ProbeWorker& operator=(const ProbeWorker&) = delete;

  // Queues a probe of `path`; returns its number (from 1, growing).
  uint64_t RequestProbe(const std::string& path);
  // The oldest finished probe; nothing when none is ready.
  std::optional<ProbeInfo> TakeProbe();

 private:
  void Run();

  std::shared_ptr<WndMailbox> mailbox_;
  const UINT probeMessage_;
  uint64_t probeCount_ = 0;  // window's thread only

  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  bool stop_ = false;
  std::deque<std::pair<uint64_t, std::string>> probes_;
  std::deque<ProbeInfo> results_;

  std::thread thread_;  // last: starts after everything above exists
};

}  // namespace quandle::sound
