/*
 * Turns short stretches of a file into per-sample peak values and draws columns from them.
 * StretchReader::Read goes through Reopen only when no file or another path is open. It seeks a
 * little before the wanted samples and decodes packets until one starts at or past the end. Each
 * decoded sample goes through FramePlacer and FramePlanes into the stretch's values.
 * SampleStretch::Columns then merges those values column by column, skipping samples left at
 * kNoSample.
 */
#include "waveform/sample_stretch.h"

#include <algorithm>
#include <cmath>

#include "waveform/sound_input.h"

namespace quandle::waveform {

void SampleStretch::Columns(double firstSample, double perColumn, int columns, std::vector<Peak>* out) const {
  out->assign(static_cast<size_t>(std::max(columns, 0) * channels), kNoPeak);
  const int64_t count = Count();
  for (int column = 0; column < columns; ++column) {
    const double a = firstSample + column * perColumn;
    int64_t s0 = static_cast<int64_t>(std::floor(a));
    int64_t s1 = static_cast<int64_t>(std::floor(a + perColumn));
    // Wide columns take [s0, s1); narrow ones their sample and the next one if it starts inside.
    if (perColumn >= 1) --s1;
    // Positions become indices into the stretch and are clamped to it; a column wholly outside the
    // stretch ends with s0 > s1 and stays empty.
    s0 = std::max(s0 - first, int64_t{0});
    s1 = std::min(s1 - first, count - 1);
    Peak* target = &(*out)[static_cast<size_t>(column * channels)];
    for (int64_t s = s0; s <= s1; ++s) {
      for (int c = 0; c < channels; ++c) {
        const int8_t v = values[static_cast<size_t>(s * channels + c)];
        // PeakValue never gives -128, so kNoSample marks only samples that did not decode.
        if (v != kNoSample) target[c].Merge(Peak{v, v});
      }
    }
  }
}

struct StretchReader::Open {
  std::string path;
  SoundInput input;
  ff::CodecContextPtr codec;
  ff::FramePtr frame;
  ff::PacketPtr packet;
  FloatPlanes planes;
};

StretchReader::StretchReader(const std::atomic<bool>& stop) : stop_(stop) {}

StretchReader::~StretchReader() = default;

int StretchReader::Reopen(const std::string& path) {
  // The old file is closed first, so any failure below leaves nothing open and the next Read opens
  // again.
  open_.reset();
  auto open = std::make_unique<Open>();
  open->path = path;
  int ret = OpenSound(path, &stop_, &open->input);
  if (ret < 0) return ret;
  open->codec = OpenSoundDecoder(open->input);
  open->frame.reset(av_frame_alloc());
  open->packet.reset(av_packet_alloc());
  if (!open->codec) return AVERROR_DECODER_NOT_FOUND;
  if (!open->frame || !open->packet) return AVERROR(ENOMEM);
  open_ = std::move(open);
  return 0;
}

int StretchReader::Read(const std::string& path, int64_t from, int64_t to, SampleStretch* out) {
  if (!open_ || open_->path != path) {
    const int ret = Reopen(path);
    if (ret < 0) return ret;
  }
  const int channels = open_->input.peakFormat.channels;
  from = std::max<int64_t>(from, 0);
  to = std::max(to, from);
  out->first = from;
  out->channels = channels;
  // Every sample starts undecoded; frames that cannot be placed, are corrupt or have an unreadable
  // format leave their samples so.
  out->values.assign(static_cast<size_t>((to - from) * channels), SampleStretch::kNoSample);

  // Start a little before `from`, so the decoder has what came before (as the scan's stretches
  // have): 200 ms, or the stream's own pre-roll when that is longer.
  {
    const SoundInput& input = open_->input;
    // Example: at 44100 Hz the pre-roll is 8820 samples, unless the stream asks for more.
    const int64_t preroll = std::max<int64_t>(input.peakFormat.sampleRate / 5, input.stream->codecpar->seek_preroll);
    const int64_t target = TimestampOfSample(input, std::max<int64_t>(from - preroll, 0));
    // A backward seek lands at or before the target, so decoding starts at least the pre-roll
    // before `from`.
    if (av_seek_frame(input.format.get(), input.stream->index, target, AVSEEK_FLAG_BACKWARD) < 0) {
      // A file that cannot seek is read again from its start.
      const int ret = Reopen(path);
      if (ret < 0) return ret;
    }
  }
  Open& o = *open_;
  AVFormatContext* fmt = o.input.format.get();
  const int streamIndex = o.input.stream->index;
  // The decoder drops what it held from before the seek; the fresh FramePlacer below places the
  // first frame by its own timestamp.
  avcodec_flush_buffers(o.codec.get());

  FramePlacer placer(o.input);
  auto receive = [&] {
    while (avcodec_receive_frame(o.codec.get(), o.frame.get()) >= 0) {
      const AVFrame& f = *o.frame;
      const int64_t start = placer.Place(f);
      const int count = FramePlanes(f, channels, &o.planes);
      if (start != FramePlacer::kUnknown && count > 0 && (f.flags & AV_FRAME_FLAG_CORRUPT) == 0) {
        // Only the part of the frame inside [from, to) is written.
        const int64_t lo = std::max(start, from);
        const int64_t hi = std::min(start + count, to);
        for (int64_t s = lo; s < hi; ++s) {
          for (int c = 0; c < channels; ++c) {
            out->values[static_cast<size_t>((s - from) * channels + c)] =
                PeakValue(o.planes.plane[c][s - start]);
          }
        }
      }
      av_frame_unref(o.frame.get());
    }
  };
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) break;
    const int ret = av_read_frame(fmt, o.packet.get());
    if (ret == AVERROR(EAGAIN)) continue;
    if (ret < 0) break;
    const ff::PacketRef held(o.packet.get());
    if (o.packet->stream_index != streamIndex) continue;
    const int64_t ts = o.packet->pts != AV_NOPTS_VALUE ? o.packet->pts : o.packet->dts;
    // Packets come in file order, so the first one starting at or past `to` ends the read without
    // being decoded.
    if (ts != AV_NOPTS_VALUE && SampleOfTimestamp(o.input, ts) >= to) break;
    if (avcodec_send_packet(o.codec.get(), o.packet.get()) >= 0) receive();
  }
  // Sending an empty packet drains the frames the decoder still held back. A stop or a failed read
  // still returns 0, with what was decoded by then.
  if (avcodec_send_packet(o.codec.get(), nullptr) >= 0) receive();
  return 0;
}

}  // namespace quandle::waveform
