#include "engine/key_frame_scan.h"

#include <algorithm>

#include "engine/ffmpeg_ptr.h"
#include "engine/local_file.h"
#include "engine/stream_rules.h"

namespace quandle {

KeyFrameScanResult ScanKeyFrames(const std::string& path, const std::atomic<bool>& stop) {
  KeyFrameScanResult result;
  ff::InputFormatPtr input;
  result.code = OpenLocalInput(path, nullptr, input, &stop);
  if (result.code < 0) return result;
  // The streams' time bases and start times; the packets read here are read again below.
  result.code = avformat_find_stream_info(input.get(), nullptr);
  if (result.code < 0) return result;

  const AVStream* video = nullptr;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream* stream = input->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsCoverOrNavigation(input.get(), stream, Program::Clip)) {
      video = stream;
    }
  }
  if (video == nullptr) return result;
  // The demuxer skips what the scan does not look at (no parsing of the sound). The pictures
  // between key frames are read too: told to skip them, the MP4 demuxer gives the key frames it
  // returns wrong showing times.
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (input->streams[i] != video) input->streams[i]->discard = AVDISCARD_ALL;
  }

  const double timeBase = av_q2d(video->time_base);
  const double fileStart = input->start_time != AV_NOPTS_VALUE ? static_cast<double>(input->start_time) / AV_TIME_BASE : 0;
  ff::PacketPtr packet(av_packet_alloc());
  if (!packet) {
    result.code = AVERROR(ENOMEM);
    return result;
  }
  for (;;) {
    if (stop.load(std::memory_order_relaxed)) {
      result.code = AVERROR_EXIT;
      break;
    }
    const int read = av_read_frame(input.get(), packet.get());
    if (read < 0) {
      result.code = read == AVERROR_EOF ? 0 : read;
      break;
    }
    if (packet->stream_index == video->index && (packet->flags & AV_PKT_FLAG_KEY) != 0) {
      // The time the picture is shown at (what a cut's start means); its decoding time where the
      // container stores no other.
      const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (time != AV_NOPTS_VALUE) result.seconds.push_back(static_cast<double>(time) * timeBase - fileStart);
    }
    av_packet_unref(packet.get());
  }
  if (result.code == AVERROR_EXIT) {
    result.seconds.clear();
    return result;
  }
  std::sort(result.seconds.begin(), result.seconds.end());
  result.seconds.erase(std::unique(result.seconds.begin(), result.seconds.end()), result.seconds.end());
  return result;
}

}  // namespace quandle
