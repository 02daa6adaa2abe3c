#include "waveform/peak_scan.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "waveform/sound_input.h"

namespace quandle::waveform {

namespace {

// Stretch sizes. The first is short so the first columns show at once; each next one doubles
// until the longest, which keeps the per-stretch cost (a decoder flush, the thrown-away packets)
// near 1 % of the work. A stretch also ends at kStretchBytes, so the packets held by the queue
// and the decoders stay near a few MB even for uncompressed sound.
constexpr double kFirstStretchSeconds = 0.5;
constexpr double kLongestStretchSeconds = 8;
constexpr int64_t kStretchBytes = 512 * 1024;
// Packets of the stretch before that each stretch is decoded after (and whose sound is dropped):
// enough for an MP3's bit reservoir (511 bytes, many frames back at low bit rates), the window
// overlap of AAC and Vorbis and the header repetition of HE-AAC; longer when the stream asks for a
// longer pre-roll (Opus).
constexpr int kPrerollPackets = 8;
// Each decoder holds its own state (about half a MB for AAC) and a stretch or two of packets: four
// keep a 1-hour AAC file's scan within 10 MB of memory on a machine of any size.
constexpr int kMaxDecoders = 4;

struct Stretch {
  std::vector<ff::PacketPtr> preroll;
  std::vector<ff::PacketPtr> packets;
  int64_t from = 0;  // the samples this stretch stores: [from, to)
  int64_t to = std::numeric_limits<int64_t>::max();
  int64_t prerollSamples = 0;  // what the pre-roll packets cover (for frames without timestamps)
  int64_t bytes = 0;
};

// The stretches read and not yet taken by a decoder. Push waits while it is full: the reader
// never runs more than a few stretches ahead of the decoders.
class StretchQueue {
 public:
  explicit StretchQueue(size_t capacity) : capacity_(capacity) {}
  void Push(Stretch stretch) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return waiting_.size() < capacity_; });
    waiting_.push_back(std::move(stretch));
    ready_.notify_one();
  }
  // Nothing once the queue is closed and empty.
  std::optional<Stretch> Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !waiting_.empty(); });
    if (waiting_.empty()) return std::nullopt;
    Stretch stretch = std::move(waiting_.front());
    waiting_.pop_front();
    room_.notify_one();
    return stretch;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    ready_.notify_all();
  }

 private:
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<Stretch> waiting_;
  bool closed_ = false;
};

// One decoder thread's work: stretches from the queue into the table.
class StretchDecoder {
 public:
  StretchDecoder(const SoundInput& input, PeakTable& table, const std::atomic<bool>& stop)
      : input_(input), stop_(stop), accumulator_(table), placer_(input), channels_(table.Channels()) {}

  bool Open() {
    codec_ = OpenSoundDecoder(input_);
    frame_.reset(av_frame_alloc());
    return codec_ != nullptr && frame_ != nullptr;
  }

  void Decode(const Stretch& stretch) {
    avcodec_flush_buffers(codec_.get());
    placer_.Restart(stretch.from - stretch.prerollSamples);
    for (const std::vector<ff::PacketPtr>* packets : {&stretch.preroll, &stretch.packets}) {
      for (const ff::PacketPtr& packet : *packets) {
        if (stop_.load(std::memory_order_relaxed)) return;
        // A packet the decoder refuses leaves its samples out: a gap in the picture.
        if (avcodec_send_packet(codec_.get(), packet.get()) >= 0) Receive(stretch);
      }
    }
    if (avcodec_send_packet(codec_.get(), nullptr) >= 0) Receive(stretch);
    accumulator_.Flush();
  }

  // The end of the last sample decoded, or -1.
  int64_t DecodedEnd() const { return decodedEnd_; }

 private:
  void Receive(const Stretch& stretch) {
    while (avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
      const AVFrame& f = *frame_;
      const int64_t start = placer_.Place(f);
      const int count = FramePlanes(f, channels_, &planes_);
      if (start != FramePlacer::kUnknown && count > 0 && (f.flags & AV_FRAME_FLAG_CORRUPT) == 0) {
        accumulator_.Add(start, planes_, count, stretch.from, stretch.to);
        if (start + count > stretch.from && start < stretch.to) {
          decodedEnd_ = std::max(decodedEnd_, std::min(start + count, stretch.to));
        }
      }
      av_frame_unref(frame_.get());
    }
  }

  const SoundInput& input_;
  const std::atomic<bool>& stop_;
  BucketAccumulator accumulator_;
  FramePlacer placer_;
  const int channels_;
  ff::CodecContextPtr codec_;
  ff::FramePtr frame_;
  FloatPlanes planes_;
  int64_t decodedEnd_ = -1;
};

int DecoderCount(const ScanOptions& options) {
  if (options.decoders > 0) return std::min(options.decoders, kMaxDecoders);
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 2, kMaxDecoders);
}

}  // namespace

ScanResult ScanPeaks(const std::string& path, const std::atomic<bool>& stop,
                     const std::function<void(std::shared_ptr<PeakTable>)>& tableReady,
                     const std::function<void()>& stored, const ScanOptions& options) {
  auto ended = [&stop](int error) {
    return stop.load() ? ScanResult{ScanEnd::Cancelled, 0} : ScanResult{ScanEnd::Failed, error};
  };
  SoundInput input;
  int ret = OpenSound(path, &stop, &input);
  if (ret < 0) return ended(ret);
  if (!OpenSoundDecoder(input)) return ended(AVERROR_DECODER_NOT_FOUND);
  auto table = std::make_shared<PeakTable>(input.peakFormat);
  tableReady(table);

  // The decoders are opened here, before reading starts: a demuxer may touch its stream's
  // parameters while it reads.
  const int decoderCount = DecoderCount(options);
  std::vector<std::unique_ptr<StretchDecoder>> decoders;
  for (int i = 0; i < decoderCount; ++i) {
    decoders.push_back(std::make_unique<StretchDecoder>(input, *table, stop));
    if (!decoders.back()->Open()) return ended(AVERROR(ENOMEM));
  }
  StretchQueue queue(static_cast<size_t>(decoderCount));
  std::vector<std::thread> threads;
  for (const std::unique_ptr<StretchDecoder>& decoder : decoders) {
    threads.emplace_back([&queue, &stop, &stored, d = decoder.get()] {
      while (std::optional<Stretch> stretch = queue.Pop()) {
        if (stop.load(std::memory_order_relaxed)) continue;  // drained, not decoded
        d->Decode(*stretch);
        if (!stop.load(std::memory_order_relaxed)) stored();
      }
    });
  }

  // Reading, on this thread.
  AVFormatContext* fmt = input.format.get();
  const int streamIndex = input.stream->index;
  const int rate = input.peakFormat.sampleRate;
  const int64_t prerollFromStream = input.stream->codecpar->seek_preroll;  // samples
  Stretch current;
  bool currentStarted = false;
  double stretchSeconds = kFirstStretchSeconds;
  int64_t nextSample = 0;  // where a packet without timestamps starts
  int64_t readEnd = 0;
  int readError = 0;
  for (;;) {
    if (stop.load(std::memory_order_relaxed)) break;
    ff::PacketPtr packet(av_packet_alloc());
    if (!packet) {
      readError = AVERROR(ENOMEM);
      break;
    }
    ret = av_read_frame(fmt, packet.get());
    if (ret == AVERROR(EAGAIN)) continue;
    if (ret < 0) {
      if (ret != AVERROR_EOF && !stop.load()) readError = ret;
      break;
    }
    if (packet->stream_index != streamIndex) continue;
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const int64_t sample = ts != AV_NOPTS_VALUE ? SampleOfTimestamp(input, ts) : nextSample;
    const int64_t duration = packet->duration > 0 ? SamplesOfDuration(input, packet->duration) : 0;
    nextSample = sample + duration;
    readEnd = std::max(readEnd, nextSample);

    if (currentStarted && (sample - current.from >= static_cast<int64_t>(stretchSeconds * rate) ||
                           current.bytes >= kStretchBytes)) {
      // The next stretch starts here; it is decoded after the last packets of this one.
      Stretch next;
      next.from = std::max<int64_t>(sample, current.from);
      current.to = next.from;
      const int64_t prerollWanted = std::max<int64_t>(prerollFromStream, 0);
      int64_t covered = 0;
      size_t take = 0;
      while (take < current.packets.size() &&
             (take < static_cast<size_t>(kPrerollPackets) || covered < prerollWanted)) {
        const AVPacket* p = current.packets[current.packets.size() - 1 - take].get();
        covered += p->duration > 0 ? SamplesOfDuration(input, p->duration) : 0;
        ++take;
      }
      for (size_t i = current.packets.size() - take; i < current.packets.size(); ++i) {
        ff::PacketPtr copy(av_packet_clone(current.packets[i].get()));
        if (copy) next.preroll.push_back(std::move(copy));
      }
      next.prerollSamples = covered;
      queue.Push(std::move(current));
      current = std::move(next);
      stretchSeconds = std::min(stretchSeconds * 2, kLongestStretchSeconds);
    }
    if (!currentStarted) {
      // The first stretch owns everything from the file's start, also sound the decoder places
      // before the first packet's time.
      current.from = 0;
      currentStarted = true;
    }
    current.bytes += packet->size;
    current.packets.push_back(std::move(packet));
  }
  if (currentStarted && !stop.load()) queue.Push(std::move(current));
  queue.Close();
  for (std::thread& t : threads) t.join();
  int64_t decodedEnd = -1;
  for (const std::unique_ptr<StretchDecoder>& decoder : decoders) decodedEnd = std::max(decodedEnd, decoder->DecodedEnd());

  if (stop.load()) return {ScanEnd::Cancelled, 0};
  if (readError != 0) return {ScanEnd::Failed, readError};
  table->Finish(decodedEnd > 0 ? decodedEnd : readEnd);
  return {ScanEnd::Complete, 0};
}

}  // namespace quandle::waveform
