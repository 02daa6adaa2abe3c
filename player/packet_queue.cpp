/*
 * Implements PacketQueue as a deque guarded by mutex_, with running totals count_, bytes_ and
 * duration_ changed only under that lock so other threads can read them as hints. Put moves the
 * caller's reference into a new packet, while flush markers are entries with no packet. Init and
 * Destroy set refusing_ and wake every waiter, so a blocked Get answers -1.
 */
#include "player/packet_queue.h"

#include <new>
#include <utility>

namespace quandle {

int PacketQueue::Init() {
  std::lock_guard lock(mutex_);
  DropAll();
  refusing_ = true;
  added_.notify_all();  // a blocked Get answers -1
  return 0;
}

void PacketQueue::Start(int serial) {
  std::lock_guard lock(mutex_);
  refusing_ = false;
  Entry marker;
  marker.serial = serial;
  Insert(std::move(marker));
}

int PacketQueue::Put(AVPacket* packet) {
  Entry entry;
  // Allocated before taking the lock; if allocation fails, the caller's reference is still
  // released below.
  entry.packet.reset(av_packet_alloc());
  std::lock_guard lock(mutex_);
  if (refusing_ || !entry.packet) {
    av_packet_unref(packet);
    return -1;
  }
  av_packet_move_ref(entry.packet.get(), packet);
  const AVPacket& p = *entry.packet;
  entry.bytes = p.size + kEntryBytes;
  entry.duration = p.duration;
  if (p.dts != AV_NOPTS_VALUE) {
    // Example: after dts 1000, a packet with dts 1040 and no duration counts 40; a dts that does
    // not increase counts 0.
    if (entry.duration <= 0 && lastDts_ != AV_NOPTS_VALUE && p.dts > lastDts_)
      entry.duration = p.dts - lastDts_;
    lastDts_ = p.dts;
  }
  if (entry.duration < 0) entry.duration = 0;
  return Insert(std::move(entry));
}

int PacketQueue::PutFlushMarker(int serial) {
  std::lock_guard lock(mutex_);
  if (refusing_) return -1;
  Entry marker;
  marker.serial = serial;
  return Insert(std::move(marker));
}

int PacketQueue::Insert(Entry entry) {
  // A marker has no payload, so it counts kEntryBytes only.
  entry.bytes = entry.packet ? entry.bytes : kEntryBytes;
  const int64_t bytes = entry.bytes;
  const int64_t duration = entry.duration;
  try {
    entries_.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Totals change only after push_back succeeded, so a refused insert leaves them matching
  // entries_.
  count_ += 1;
  bytes_ += bytes;
  duration_ += duration;
  added_.notify_one();
  return 0;
}

int PacketQueue::Get(AVPacket* out, bool block, bool* flushMarker, int* markerSerial) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (refusing_) return -1;
    if (!entries_.empty()) break;
    if (!block) return 0;
    added_.wait(lock);
  }
  Entry entry = std::move(entries_.front());
  entries_.pop_front();
  count_ -= 1;
  bytes_ -= entry.bytes;
  duration_ -= entry.duration;
  // The entry is already off the queue, so handing over its packet needs no lock.
  lock.unlock();

  av_packet_unref(out);
  *flushMarker = !entry.packet;
  if (entry.packet)
    av_packet_move_ref(out, entry.packet.get());
  else if (markerSerial)
    *markerSerial = entry.serial;
  return 1;
}

void PacketQueue::Flush() {
  std::lock_guard lock(mutex_);
  DropAll();
}

void PacketQueue::Destroy() {
  std::lock_guard lock(mutex_);
  DropAll();
  refusing_ = true;
  added_.notify_all();
}

void PacketQueue::DropAll() {
  entries_.clear();  // each entry's PacketPtr releases its packet
  // The first packet after a flush therefore gets no duration from a gap to a pre-flush dts.
  lastDts_ = AV_NOPTS_VALUE;
  count_ = 0;
  bytes_ = 0;
  duration_ = 0;
}

}  // namespace quandle
