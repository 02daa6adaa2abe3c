#include "engine/output_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/ffmpeg_ptr.h"
#include "engine/local_file.h"

namespace quandle::engine {

namespace {

// Seconds decoded at each place the check looks at: the start, the end, around each seam.
constexpr double kWindowSeconds = 1.0;
// After a seek a sound decoder may need a packet or two before its output is whole (an MP3's
// bit reservoir refers back to earlier frames): their errors are not the file's fault.
constexpr int kSoundWarmUpPackets = 2;
// Rounding of times through the containers' time bases.
constexpr double kTimeSlack = 0.002;

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// One stream of the read-back file with its decoder.
struct ReadStream {
  ff::CodecContextPtr decoder;
  bool audio = false;
  double first = INFINITY;   // earliest pts read, seconds
  double end = -INFINITY;    // latest pts + duration read, seconds
  int64_t lastDts = INT64_MIN;
  int packetsSinceSeek = 0;
  bool waitingForKey = false;  // pictures: no key frame read since the seek
};

class ReadBack {
 public:
  ReadBack(const std::string& path, const std::atomic<bool>* stop) : path_(path), stop_(stop) {}

  // "" when the file opens with its streams' decoders.
  std::string Open() {
    if (OpenLocalInput(path_, nullptr, input_, stop_) < 0) return "the file cannot be opened again";
    if (avformat_find_stream_info(input_.get(), nullptr) < 0) return "its streams cannot be read again";
    streams_.resize(input_->nb_streams);
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
      const AVCodecParameters* parameters = input_->streams[i]->codecpar;
      streams_[i].audio = parameters->codec_type == AVMEDIA_TYPE_AUDIO;
      if (parameters->codec_type != AVMEDIA_TYPE_AUDIO && parameters->codec_type != AVMEDIA_TYPE_VIDEO) continue;
      if (input_->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
      const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
      if (!codec) continue;
      ff::CodecContextPtr decoder(avcodec_alloc_context3(codec));
      if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0) continue;
      decoder->pkt_timebase = input_->streams[i]->time_base;
      decoder->thread_count = 0;
      if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return "a stream's decoder does not open";
      streams_[i].decoder = std::move(decoder);
    }
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    return packet_ && frame_ ? "" : "out of memory";
  }

  unsigned StreamCount() const { return input_->nb_streams; }
  const ReadStream& Stream(int index) const { return streams_[static_cast<size_t>(index)]; }

  // Decodes from `from` (seconds; a key frame at or before it) until every stream is past `to`
  // or the file ends. Adds the errors seen to errors_.
  void Decode(double from, double to) {
    // A file that cannot be sought in is read on from where the last window ended.
    if (from > 0) av_seek_frame(input_.get(), -1, static_cast<int64_t>(from * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    for (ReadStream& s : streams_) {
      if (s.decoder) avcodec_flush_buffers(s.decoder.get());
      s.lastDts = INT64_MIN;
      s.packetsSinceSeek = 0;
      s.waitingForKey = from > 0;
    }
    std::vector<bool> past(streams_.size(), false);
    for (size_t i = 0; i < streams_.size(); ++i) past[i] = !streams_[i].decoder;
    // A stream that has ended long before the others does not make the window read on to the
    // file's end.
    double latest = -INFINITY;
    while (!Stopped() && std::find(past.begin(), past.end(), false) != past.end() && latest < to + kWindowSeconds * 4) {
      const int read = av_read_frame(input_.get(), packet_.get());
      if (read == AVERROR(EAGAIN)) continue;
      if (read < 0) break;
      ff::PacketRef ref(packet_.get());
      const int index = packet_->stream_index;
      if (index < 0 || index >= static_cast<int>(streams_.size()) || !streams_[index].decoder) continue;
      ReadStream& s = streams_[static_cast<size_t>(index)];
      const AVRational timeBase = input_->streams[index]->time_base;
      // After a seek, pictures decode from a key frame on; those before it refer to what was
      // not read.
      if (!s.audio && s.waitingForKey) {
        if (!(packet_->flags & AV_PKT_FLAG_KEY)) continue;
        s.waitingForKey = false;
      }
      // Containers that keep only decoding times (AVI) give pictures no presentation time.
      const int64_t time = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
      if (time != AV_NOPTS_VALUE) {
        const double pts = time * av_q2d(timeBase);
        s.first = std::min(s.first, pts);
        s.end = std::max(s.end, pts + std::max<int64_t>(0, packet_->duration) * av_q2d(timeBase));
        if (pts > to) past[static_cast<size_t>(index)] = true;
        latest = std::max(latest, pts);
      }
      if (packet_->dts != AV_NOPTS_VALUE) {
        if (s.lastDts != INT64_MIN && packet_->dts <= s.lastDts) Count(packet_->dts * av_q2d(timeBase));
        s.lastDts = packet_->dts;
      }
      ++s.packetsSinceSeek;
      DecodePacket(s, packet_.get(), timeBase);
    }
    // What the decoders still hold belongs to the window too.
    for (ReadStream& s : streams_) {
      if (!s.decoder || avcodec_send_packet(s.decoder.get(), nullptr) < 0) continue;
      ReceiveFrames(s, {1, 1});
    }
  }

  int errors() const { return errors_; }
  double firstErrorSeconds() const { return firstError_; }

 private:
  bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  void Count(double seconds) {
    if (errors_++ == 0) firstError_ = seconds;
  }

  void DecodePacket(ReadStream& s, const AVPacket* packet, AVRational timeBase) {
    const bool warmingUp = s.audio && s.packetsSinceSeek <= kSoundWarmUpPackets;
    const int sent = avcodec_send_packet(s.decoder.get(), packet);
    const double seconds = packet->pts != AV_NOPTS_VALUE ? packet->pts * av_q2d(timeBase) : NAN;
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      if (!warmingUp) Count(seconds);
      return;
    }
    ReceiveFrames(s, timeBase, warmingUp);
  }

  void ReceiveFrames(ReadStream& s, AVRational timeBase, bool warmingUp = false) {
    for (;;) {
      const int received = avcodec_receive_frame(s.decoder.get(), frame_.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
      if (received < 0) {
        if (!warmingUp) Count(NAN);
        return;
      }
      const bool damaged = frame_->decode_error_flags != 0 || (frame_->flags & AV_FRAME_FLAG_CORRUPT);
      if (damaged && !warmingUp) {
        Count(frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp * av_q2d(timeBase)
                                                              : NAN);
      }
      av_frame_unref(frame_.get());
    }
  }

  std::string path_;
  const std::atomic<bool>* stop_;
  ff::InputFormatPtr input_;
  std::vector<ReadStream> streams_;
  ff::PacketPtr packet_;
  ff::FramePtr frame_;
  int errors_ = 0;
  double firstError_ = NAN;
};

}  // namespace

std::string CheckWrittenOutput(const std::string& path, const WrittenOutput& written,
                               const std::atomic<bool>* stop) {
  ReadBack file(path, stop);
  if (std::string opened = file.Open(); !opened.empty()) return opened;
  double end = 0;
  for (const WrittenStream& w : written.streams) {
    if (w.index < 0 || w.index >= static_cast<int>(file.StreamCount()) || !file.Stream(w.index).decoder) {
      return std::string("a written ") + (w.audio ? "sound" : "picture") + " stream is missing";
    }
    end = std::max(end, w.endSeconds);
  }

  file.Decode(0, kWindowSeconds);
  // Some muxers move every stream by the same amount (MPEG program streams start at their
  // preload): times are compared, and the later windows found, from the earliest stream's start.
  double writtenStart = INFINITY, readStart = INFINITY;
  for (const WrittenStream& w : written.streams) {
    writtenStart = std::min(writtenStart, w.firstSeconds);
    readStart = std::min(readStart, file.Stream(w.index).first);
  }
  const double shift = std::isfinite(readStart) && std::isfinite(writtenStart) ? readStart - writtenStart : 0;
  for (double seam : written.seams) file.Decode(shift + seam - kWindowSeconds / 2, shift + seam + kWindowSeconds / 2);
  if (end > kWindowSeconds) file.Decode(shift + end - kWindowSeconds, shift + end);
  if (stop && stop->load(std::memory_order_relaxed)) return "";

  for (const WrittenStream& w : written.streams) {
    const double first = file.Stream(w.index).first - shift;
    const double end = file.Stream(w.index).end - shift;
    // An encoder's delay and padding (the MP3 and AAC priming a reader hides or shows) move the
    // times read back by up to a packet on either side.
    const double tolerance = 2 * w.packetSeconds + kTimeSlack;
    const char* what = w.audio ? "sound" : "pictures";
    if (!(std::fabs(first - w.firstSeconds) <= tolerance)) {
      return std::string("the ") + what + " read back start at " + Seconds(first) + " instead of " +
             Seconds(w.firstSeconds);
    }
    if (!(std::fabs(end - w.endSeconds) <= tolerance)) {
      return std::string("the ") + what + " read back end at " + Seconds(end) + " instead of " +
             Seconds(w.endSeconds);
    }
  }
  if (file.errors() > 0) {
    std::string where = std::isnan(file.firstErrorSeconds()) ? "" : " from " + Seconds(file.firstErrorSeconds());
    return std::to_string(file.errors()) + " decoding error" + (file.errors() == 1 ? "" : "s") + where;
  }
  return "";
}

}  // namespace quandle::engine
