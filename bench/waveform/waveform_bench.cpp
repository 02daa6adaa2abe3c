// Shows the waveform of a file the way a window does, through the waveform worker, and prints when
// its parts were there. The benchmark script runs it under GNU time.
//
//   waveform_bench FILE CACHE_FOLDER
//
// With an empty cache folder the file is scanned; with the entry of an earlier run it comes from
// the cache. Prints one line of key=value pairs:
//   first_ms     from asking to the first news whose table holds peaks at the file's start (the
//                first columns a window can draw)
//   complete_ms  from asking to the whole table
//   from_cache   1 when the table came from the cache
//   rss_before_kb, rss_peak_kb  the process's resident memory before asking and at its highest
//                (VmHWM), so their difference is what the waveform took at most. Before asking,
//                the file is open and its first seconds decoded, as the player of a window that
//                shows the file has it: the window without a waveform.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

#include "engine/heap_policy.h"
#include "waveform/sound_input.h"
#include "waveform/waveform_worker.h"

namespace {

using Clock = std::chrono::steady_clock;
using quandle::waveform::WaveformWorker;

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE CACHE_FOLDER\n", argv[0]);
    return 2;
  }
  quandle::UseSteadyHeap();  // as the programs do
  // The player's share: the file open, its decoder made and a few seconds decoded.
  const std::atomic<bool> never{false};
  quandle::waveform::SoundInput played;
  if (quandle::waveform::OpenSound(argv[1], &never, &played) < 0) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  quandle::ff::CodecContextPtr decoder = quandle::waveform::OpenSoundDecoder(played);
  quandle::ff::PacketPtr packet(av_packet_alloc());
  quandle::ff::FramePtr frame(av_frame_alloc());
  for (int i = 0; decoder && i < 200 && av_read_frame(played.format.get(), packet.get()) >= 0; ++i) {
    if (packet->stream_index == played.stream->index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
      while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) av_frame_unref(frame.get());
    }
    av_packet_unref(packet.get());
  }

  std::mutex mutex;
  std::condition_variable news;
  int calls = 0;
  const long rssBefore = StatusKb("VmRSS");
  {
    WaveformWorker worker(argv[2], [&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++calls;
      }
      news.notify_all();
    });
    const Clock::time_point t0 = Clock::now();
    worker.Open(argv[1]);
    double firstMs = -1;
    for (;;) {
      int seen;
      {
        std::lock_guard<std::mutex> lock(mutex);
        seen = calls;
      }
      const WaveformWorker::Snapshot s = worker.Take();
      if (firstMs < 0 && s.table && s.table->BucketCount() > 0 && !s.table->Buckets(0, 1)[0].Empty()) {
        firstMs = MsSince(t0);
      }
      if (s.state != WaveformWorker::State::Computing) {
        if (s.state != WaveformWorker::State::Complete) {
          std::fprintf(stderr, "no waveform for %s\n", argv[1]);
          return 1;
        }
        std::printf("first_ms=%.1f complete_ms=%.1f from_cache=%d buckets=%lld", firstMs, MsSince(t0),
                    s.fromCache ? 1 : 0, static_cast<long long>(s.table->BucketCount()));
        break;
      }
      std::unique_lock<std::mutex> lock(mutex);
      news.wait(lock, [&] { return calls != seen; });
    }
  }
  std::printf(" rss_before_kb=%ld rss_peak_kb=%ld\n", rssBefore, StatusKb("VmHWM"));
  return 0;
}
