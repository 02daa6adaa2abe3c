// A first-in first-out list of compressed packets between the player's read thread and one
// consumer (the audio decode thread, or the picture loop), with its own lock.
//
// Lifecycle of one playback run: Init (refusing) -> Start (accepting, holding one flush marker)
// -> Put by the read thread, Get by the consumer (non-blocking polls), Flush + PutFlushMarker at
// each seek -> Destroy. The queue owns every packet reference it holds; Put takes the caller's
// reference, Get hands one back.
//
// Count(), Bytes() and Duration() may be read by any thread without the lock; they are hints for
// deciding on waiting, ending and clock switching.
#pragma once

extern "C" {
#include <libavcodec/packet.h>
}

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "engine/ffmpeg_ptr.h"

namespace quandle {

class PacketQueue {
 public:
  // Accounting size of one entry, added to Bytes() on top of the payload: a queue holding only a
  // flush marker has Bytes() == kEntryBytes, so "more than kEntryBytes" means real data waits.
  static constexpr int64_t kEntryBytes = 80;

  PacketQueue() = default;
  ~PacketQueue() { Destroy(); }
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // Empties the queue and makes it refuse Put (Get answers -1) until Start. Returns 0.
  int Init();
  // Makes the queue accept packets and inserts a flush marker as its first entry.
  void Start(int serial = 0);
  // Takes over the reference of `packet` (left blank either way). 0 stored, -1 refused.
  int Put(AVPacket* packet);
  // Inserts the marker that tells the consumer to flush its decoder; `serial` names the seek it
  // belongs to. 0 stored, -1 refused.
  int PutFlushMarker(int serial = 0);
  // Moves the oldest entry into `out` (its old content is released): 1 taken, 0 empty and not
  // blocking, -1 refusing. *flushMarker tells whether the entry was a flush marker (then `out` is
  // blank and *markerSerial, when given, receives its serial).
  int Get(AVPacket* out, bool block, bool* flushMarker, int* markerSerial = nullptr);
  // Drops every entry; the accepting/refusing state is left as it is.
  void Flush();
  // Drops every entry and refuses from now on (what Init leaves, without the reset of a run).
  void Destroy();

  int Count() const { return count_.load(); }
  // Sum over the entries of payload size + kEntryBytes.
  int64_t Bytes() const { return bytes_.load(); }
  // Sum of the entries' durations in the time base of their stream. An entry without a duration
  // counts the distance of its decode time stamp from the previous entry's, so read-ahead stays
  // bounded by time for containers that give no packet durations.
  int64_t Duration() const { return duration_.load(); }

 private:
  struct Entry {
    ff::PacketPtr packet;  // null for a flush marker
    int serial = 0;        // a flush marker's serial
    int64_t bytes = 0;
    int64_t duration = 0;
  };

  int Insert(Entry entry);  // with mutex_ held
  void DropAll();           // with mutex_ held

  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<Entry> entries_;         // guarded by mutex_
  bool refusing_ = true;              // guarded by mutex_
  int64_t lastDts_ = AV_NOPTS_VALUE;  // newest queued decode time stamp; guarded by mutex_
  // Written under mutex_, read anywhere.
  std::atomic<int> count_{0};
  std::atomic<int64_t> bytes_{0};
  std::atomic<int64_t> duration_{0};
};

}  // namespace quandle
