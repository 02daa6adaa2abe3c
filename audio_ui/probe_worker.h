// ProbeWorker: the Sound Trimmer window's thread for the media probe of the files being opened,
// dropped or added to the join list, so that a slow or large batch of files never holds up the
// window. The window asks for one file at a time; the worker probes it and posts the window a
// message when the result is ready; the window takes the result on its own thread.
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

#include "shared_ui/probe_batch.h"
#include "platform/wnd.h"

namespace quandle::sound {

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
  std::optional<ProbedFile> TakeProbe();

 private:
  void Run();

  std::shared_ptr<WndMailbox> mailbox_;
  const UINT probeMessage_;
  uint64_t probeCount_ = 0;  // window's thread only

  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  bool stop_ = false;
  std::deque<std::pair<uint64_t, std::string>> probes_;
  std::deque<ProbedFile> results_;

  std::thread thread_;  // last: starts after everything above exists
};

}  // namespace quandle::sound
