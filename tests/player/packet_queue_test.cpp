// The player's packet queue: refusing and accepting states, the flush marker, accounting,
// ownership of packet references, order, and a blocked Get woken by Put.
#include "player/packet_queue.h"

#include <gtest/gtest.h>

#include <future>

namespace quandle {
namespace {

// A packet with `size` payload bytes (filled with `fill`), the given duration and dts.
ff::PacketPtr MakePacket(int size, int64_t duration, int64_t dts = AV_NOPTS_VALUE, int fill = 0) {
  ff::PacketPtr p(av_packet_alloc());
  // The payload is a fresh buffer with its own reference, so each test can count references to it
  // through a second packet.
  EXPECT_EQ(av_new_packet(p.get(), size), 0);
  // The fill byte marks each packet, so the order of Get can be read from data[0].
  for (int i = 0; i < size; ++i) p->data[i] = static_cast<uint8_t>(fill);
  p->duration = duration;
  // AV_NOPTS_VALUE is FFmpeg's "no time stamp", the default for packets that carry only a
  // duration.
  p->dts = dts;
  return p;
}

// Takes the flush marker that Start put first.
void TakeStartMarker(PacketQueue& q) {
  ff::PacketPtr out(av_packet_alloc());
  bool marker = false;
  // Get returns 1 when it hands out an entry, and sets the flag when that entry is the flush
  // marker rather than a packet.
  ASSERT_EQ(q.Get(out.get(), false, &marker), 1);
  ASSERT_TRUE(marker);
}

TEST(PacketQueue, RefusesUntilStarted) {
  PacketQueue q;
  q.Init();
  ff::PacketPtr packet = MakePacket(100, 3);
  ff::PacketPtr observer(av_packet_alloc());
  // The observer holds a second reference to the same buffer, so the count shows whether the queue
  // kept or released its own.
  ASSERT_EQ(av_packet_ref(observer.get(), packet.get()), 0);

  EXPECT_EQ(q.Put(packet.get()), -1);
  EXPECT_EQ(packet->data, nullptr);                      // the caller's reference is given up
  EXPECT_EQ(av_buffer_get_ref_count(observer->buf), 1);  // and released, not kept
  EXPECT_EQ(q.PutFlushMarker(), -1);
  ff::PacketPtr out(av_packet_alloc());
  bool marker = false;
  // A queue that was never started refuses Get with -1 even when it does not block.
  EXPECT_EQ(q.Get(out.get(), false, &marker), -1);
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.Bytes(), 0);
}

TEST(PacketQueue, StartHoldsOneFlushMarker) {
  PacketQueue q;
  q.Init();
  // Start leaves a flush marker carrying the given serial. It counts as one entry of kEntryBytes
  // and adds no duration.
  q.Start(7);
  EXPECT_EQ(q.Count(), 1);
  EXPECT_EQ(q.Bytes(), PacketQueue::kEntryBytes);
  EXPECT_EQ(q.Duration(), 0);

  ff::PacketPtr out = MakePacket(10, 1);  // whatever `out` held is released
  bool marker = false;
  int serial = -1;
  ASSERT_EQ(q.Get(out.get(), false, &marker, &serial), 1);
  EXPECT_TRUE(marker);
  EXPECT_EQ(serial, 7);
  EXPECT_EQ(out->data, nullptr);
  EXPECT_EQ(out->size, 0);
  EXPECT_EQ(q.Get(out.get(), false, &marker), 0);  // empty and not blocking: at once
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.Bytes(), 0);
}

TEST(PacketQueue, AccountsEntriesAndHandsThemOutInOrder) {
  struct Put {
    int size;
    int64_t duration;
    int64_t dts;
  };
  // The byte figures fit payload plus 80 per entry: 100 + 200 + 2*80 = 460, and after one Get 200
  // + 80 = 280.
  struct Case {
    const char* name;
    std::vector<Put> puts;
    int64_t bytes, duration;                  // after all puts
    int64_t bytesAfterGet, durationAfterGet;  // after one get
  } cases[] = {
      {"packet durations", {{100, 3, AV_NOPTS_VALUE}, {200, 4, AV_NOPTS_VALUE}}, 460, 7, 280, 4},
      // Without packet durations the distance between decode time stamps counts.
      {"no durations", {{10, 0, 1000}, {10, 0, 1040}, {10, 0, 1100}}, 270, 100, 180, 100},
      {"mixed", {{10, 0, 0}, {10, 25, 40}, {10, 0, 90}}, 270, 75, 180, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketQueue q;
    q.Init();
    q.Start();
    TakeStartMarker(q);
    for (size_t i = 0; i < c.puts.size(); ++i) {
      ff::PacketPtr p =
          MakePacket(c.puts[i].size, c.puts[i].duration, c.puts[i].dts, static_cast<int>(i) + 1);
      ASSERT_EQ(q.Put(p.get()), 0);
      EXPECT_EQ(p->data, nullptr);  // the queue took the reference
    }
    EXPECT_EQ(q.Count(), static_cast<int>(c.puts.size()));
    EXPECT_EQ(q.Bytes(), c.bytes);
    // Without a duration, each packet counts the dts distance from the one put before it. So 0, 40
    // and 60 make 100, and taking the first removes 0. In the mixed row, 0, 25 and 90 - 40 = 50
    // make 75.
    EXPECT_EQ(q.Duration(), c.duration);

    ff::PacketPtr out(av_packet_alloc());
    // The flag starts true so that the check below shows Get cleared it.
    bool marker = true;
    for (size_t i = 0; i < c.puts.size(); ++i) {
      ASSERT_EQ(q.Get(out.get(), false, &marker), 1);
      EXPECT_FALSE(marker);
      ASSERT_EQ(out->size, c.puts[i].size);
      EXPECT_EQ(out->data[0], static_cast<uint8_t>(i + 1));  // first in, first out
      if (i == 0) {
        EXPECT_EQ(q.Count(), static_cast<int>(c.puts.size()) - 1);
        EXPECT_EQ(q.Bytes(), c.bytesAfterGet);
        EXPECT_EQ(q.Duration(), c.durationAfterGet);
      }
    }
    EXPECT_EQ(q.Bytes(), 0);
    EXPECT_EQ(q.Duration(), 0);
  }
}

TEST(PacketQueue, FlushDropsEntriesAndKeepsTheState) {
  struct Case {
    bool started;
    int putAfterFlush;
  } cases[] = {{false, -1}, {true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started ? "started" : "refusing");
    PacketQueue q;
    q.Init();
    q.Flush();  // on an empty queue
    EXPECT_EQ(q.Count(), 0);
    ff::PacketPtr observer(av_packet_alloc());
    if (c.started) {
      q.Start();
      ff::PacketPtr p = MakePacket(50, 2);
      ASSERT_EQ(av_packet_ref(observer.get(), p.get()), 0);
      ASSERT_EQ(q.Put(p.get()), 0);
      // Two references: the observer's and the one the queue took from the caller.
      EXPECT_EQ(av_buffer_get_ref_count(observer->buf), 2);
    }
    q.Flush();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.Bytes(), 0);
    EXPECT_EQ(q.Duration(), 0);
    if (c.started) {
      // Flush released the queue's reference, leaving only the observer's.
      EXPECT_EQ(av_buffer_get_ref_count(observer->buf), 1);
    }
    ff::PacketPtr p = MakePacket(5, 1);
    EXPECT_EQ(q.Put(p.get()), c.putAfterFlush);
  }
}

TEST(PacketQueue, SeekMarkerAfterFlushCarriesItsSerial) {
  PacketQueue q;
  q.Init();
  q.Start();
  ff::PacketPtr p = MakePacket(20, 1);
  ASSERT_EQ(q.Put(p.get()), 0);
  q.Flush();
  // The queue is still started after Flush, so the marker is accepted and carries serial 3.
  ASSERT_EQ(q.PutFlushMarker(3), 0);
  EXPECT_EQ(q.Count(), 1);
  EXPECT_EQ(q.Bytes(), PacketQueue::kEntryBytes);
  ff::PacketPtr out(av_packet_alloc());
  bool marker = false;
  int serial = 0;
  ASSERT_EQ(q.Get(out.get(), false, &marker, &serial), 1);
  EXPECT_TRUE(marker);
  EXPECT_EQ(serial, 3);
}

TEST(PacketQueue, BlockingGetWaitsForPutOrDestroy) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "put");
    PacketQueue q;
    q.Init();
    q.Start();
    TakeStartMarker(q);
    ff::PacketPtr out(av_packet_alloc());
    bool marker = false;
    // `got` is declared after `q`, so its destructor, which waits for the async task, runs before
    // `q` is destroyed.
    auto got = std::async(std::launch::async, [&] { return q.Get(out.get(), true, &marker); });
    if (destroy) {
      // Destroy wakes the waiting Get, which then returns -1 instead of a packet.
      q.Destroy();
    } else {
      ff::PacketPtr p = MakePacket(8, 1);
      ASSERT_EQ(q.Put(p.get()), 0);
    }
    EXPECT_EQ(got.get(), destroy ? -1 : 1);
  }
}

}  // namespace
}  // namespace quandle
