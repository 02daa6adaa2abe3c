/*
 * One worker thread waits on wake_ until a request is pending or stop_ is set, takes the request
 * under mutex_, scans with the lock released, and keeps the result only if stopScan_ is still
 * false afterwards. Request, Cancel and the destructor all raise stopScan_ under mutex_, so a
 * running scan ends early and its list is dropped. Request replaces any pending request with
 * emplace, so at most one request waits at a time. Take then empties done_ for the window's
 * thread.
 */
#include "video_ui/key_frame_scanner.h"

#include <utility>

#include "engine/key_frame_scan.h"

namespace quandle::video {

KeyFrameScanner::KeyFrameScanner(std::shared_ptr<WndMailbox> mailbox, UINT doneMessage)
    : mailbox_(std::move(mailbox)), doneMessage_(doneMessage), thread_([this] { Run(); }) {}

KeyFrameScanner::~KeyFrameScanner() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    stopScan_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t KeyFrameScanner::Request(const std::string& path) {
  // Counted before taking the lock; only the window's thread changes requestCount_, so the first
  // request is 1.
  const uint64_t number = ++requestCount_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace(number, path);
    done_.reset();
    stopScan_ = true;
  }
  wake_.notify_all();
  return number;
}

void KeyFrameScanner::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.reset();
  done_.reset();
  stopScan_ = true;
}

std::optional<KeyFrameScanDone> KeyFrameScanner::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<KeyFrameScanDone> result = std::move(done_);
  done_.reset();
  return result;
}

void KeyFrameScanner::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
    if (stop_) return;
    const auto [number, path] = std::move(*pending_);
    pending_.reset();
    // Cleared while mutex_ is still held, so a Request made after this point sets it again and
    // stops this scan.
    stopScan_ = false;
    lock.unlock();
    KeyFrameScanResult scan = ScanKeyFrames(path, stopScan_);
    lock.lock();
    // A newer request, Cancel or the destructor came while it ran: nobody wants this list.
    if (stopScan_) continue;
    done_ = KeyFrameScanDone{number, std::move(scan.seconds)};
    lock.unlock();
    // Posted after unlocking, so the mailbox is never called with mutex_ held; a newer Request may
    // reset done_ before the window calls Take, which then returns nothing.
    mailbox_->Post(doneMessage_, static_cast<WPARAM>(number));
    lock.lock();
  }
}

}  // namespace quandle::video
