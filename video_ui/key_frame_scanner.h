// KeyFrameScanner: the Clip Trimmer window's thread for the key frames of a loaded file whose
// container keeps no complete index of them (the probe gave none): it reads the whole file once
// (ScanKeyFrames, key_frame_scan.h), which may take seconds, and posts the window a message when
// the list is ready. A thread of its own, so that a still or a probe is never queued behind it.
//
// Only the newest request counts: a request made while an older scan runs stops that scan at its
// next packet, and Cancel stops it without a new one. A stopped scan posts nothing. The window
// drops a result whose number is not that of its newest request (the file it was asked for is no
// longer loaded).
//
// Threads: the public members are for the window's thread; the scan posts through the window's
// mailbox (safe from any thread). The destructor stops the scan and joins the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/wnd.h"

namespace quandle::video {

struct KeyFrameScanDone {
  uint64_t request = 0;
  // Seconds from the file's start, ascending; empty when the file has none or cannot be read.
  std::vector<double> keyFrameSeconds;
};

class KeyFrameScanner {
 public:
  // `doneMessage` (wParam = request number) is posted through `mailbox` when a scan has ended.
  KeyFrameScanner(std::shared_ptr<WndMailbox> mailbox, UINT doneMessage);
  ~KeyFrameScanner();
  KeyFrameScanner(const KeyFrameScanner&) = delete;
  KeyFrameScanner& operator=(const KeyFrameScanner&) = delete;

  // Scans `path`, stopping a scan still running; returns the request's number (from 1, growing).
  uint64_t Request(const std::string& path);
  // Stops a scan that is running or waiting; none of them posts.
  void Cancel();
  // The newest finished scan; nothing when none is ready.
  std::optional<KeyFrameScanDone> Take();

 private:
  void Run();

  std::shared_ptr<WndMailbox> mailbox_;
  const UINT doneMessage_;
  uint64_t requestCount_ = 0;  // window's thread only

  std::mutex mutex_;  // guards everything below but stopScan_
  std::condition_variable wake_;
  bool stop_ = false;
  std::optional<std::pair<uint64_t, std::string>> pending_;  // number and path
  std::optional<KeyFrameScanDone> done_;
  // Read by the scan at every packet: set by a newer request, Cancel and the destructor, cleared
  // (under mutex_) when the thread takes the next request.
  std::atomic<bool> stopScan_{false};

  std::thread thread_;  // last: starts after everything above exists
};

}  // namespace quandle::video
