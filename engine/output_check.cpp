#include "engine/output_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/pixdesc.h>
}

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
// Pictures decoded this many picture durations from an expected picture's time (the stream's
// start as read so far, which B pictures read later may still move by a picture or two) are
// hashed and kept for the comparison. Hashing a large picture costs milliseconds: only those.
constexpr double kPicturesNear = 3;
// A picture's duration where the writer knew none (a slow frame rate's).
constexpr double kUnknownPictureSeconds = 0.1;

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

// A hashed picture as read back: stream, presentation seconds (before the start shift), hash.
struct ReadPicture {
  int stream;
  double seconds;
  std::string hash;
};

class ReadBack {
 public:
  ReadBack(const std::string& path, const std::atomic<bool>* stop, const WrittenOutput& written)
      : path_(path), stop_(stop), expected_(written.pictures), written_(written.streams) {}

  // "" when the file opens with its streams' decoders.
  std::string Open() {
    if (OpenLocalInput(path_, nullptr, input_, stop_) < 0) return "the file cannot be opened again";
    if (avformat_find_stream_info(input_.get(), nullptr) < 0) return "its streams cannot be read again";
    // Matroska keeps no decoding times: what the demuxer guesses for reordered pictures may run
    // backwards where the reordering starts, in a file that decodes well.
    guessedDts_ = std::strncmp(input_->iformat->name, "matroska", 8) == 0;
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
    // The first window reads from the file's start as it is; every later one seeks (a window
    // that begins before the file's start, to its start). A file that cannot be sought in is
    // read on from where the last window ended.
    const bool seek = from > 0 || windows_ > 0;
    ++windows_;
    windowFrom_ = from;
    if (seek) {
      const int64_t start = input_->start_time != AV_NOPTS_VALUE ? input_->start_time : 0;
      const int64_t target = from > 0 ? static_cast<int64_t>(from * AV_TIME_BASE) : start;
      av_seek_frame(input_.get(), -1, target, AVSEEK_FLAG_BACKWARD);
    }
    for (ReadStream& s : streams_) {
      if (s.decoder) avcodec_flush_buffers(s.decoder.get());
      s.lastDts = INT64_MIN;
      s.packetsSinceSeek = 0;
      s.waitingForKey = seek;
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
      if (packet_->dts != AV_NOPTS_VALUE && !guessedDts_) {
        if (s.lastDts != INT64_MIN && packet_->dts <= s.lastDts) Count(packet_->dts * av_q2d(timeBase));
        s.lastDts = packet_->dts;
      }
      ++s.packetsSinceSeek;
      DecodePacket(s, packet_.get(), timeBase, index);
    }
    // What the decoders still hold belongs to the window too.
    for (size_t i = 0; i < streams_.size(); ++i) {
      ReadStream& s = streams_[i];
      if (!s.decoder || avcodec_send_packet(s.decoder.get(), nullptr) < 0) continue;
      ReceiveFrames(s, input_->streams[i]->time_base, static_cast<int>(i));
    }
  }

  const std::vector<ReadPicture>& pictures() const { return pictures_; }

  int errors() const { return errors_; }
  double firstErrorSeconds() const { return firstError_; }

 private:
  bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  void Count(double seconds) {
    if (errors_++ == 0) firstError_ = seconds;
  }

  void DecodePacket(ReadStream& s, const AVPacket* packet, AVRational timeBase, int index) {
    const bool warmingUp = s.audio && s.packetsSinceSeek <= kSoundWarmUpPackets;
    const double seconds = packet->pts != AV_NOPTS_VALUE ? packet->pts * av_q2d(timeBase) : NAN;
    if (!s.audio) {
      // The pictures from the key frame up to the window are decoded only for the pictures in it
      // that refer to them: one that no other picture refers to need not be decoded at all (on a
      // long group of pictures, most of the check's time), unless it is to be hashed.
      s.decoder->skip_frame = seconds < windowFrom_ && !NearExpected(index, seconds) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    }
    const int sent = avcodec_send_packet(s.decoder.get(), packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      if (!warmingUp) Count(seconds);
      return;
    }
    ReceiveFrames(s, timeBase, index, warmingUp);
  }

  // Whether a picture of stream `index` at `seconds` (as read back) lies near an expected one.
  bool NearExpected(int index, double seconds) const {
    // Where the stream's times start as read back (the sound's priming may move the file's start).
    double shift = 0, near = kTimeSlack;
    for (const WrittenStream& w : written_) {
      if (w.index != index) continue;
      if (std::isfinite(Stream(index).first)) shift = Stream(index).first - w.firstSeconds;
      near += kPicturesNear * (w.packetSeconds > 0 ? w.packetSeconds : kUnknownPictureSeconds);
    }
    for (const ExpectedPicture& expected : expected_) {
      if (expected.stream == index && std::fabs(seconds - shift - expected.seconds) <= near) return true;
    }
    return false;
  }

  // Hashes a decoded picture that lies near an expected one.
  void KeepPicture(int index, const AVFrame* frame, AVRational timeBase) {
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE) return;
    const double seconds = frame->best_effort_timestamp * av_q2d(timeBase);
    if (NearExpected(index, seconds)) pictures_.push_back({index, seconds, PictureHash(frame)});
  }

  void ReceiveFrames(ReadStream& s, AVRational timeBase, int index, bool warmingUp = false) {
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
      if (!s.audio && !expected_.empty()) KeepPicture(index, frame_.get(), timeBase);
      av_frame_unref(frame_.get());
    }
  }

  std::string path_;
  const std::atomic<bool>* stop_;
  const std::vector<ExpectedPicture>& expected_;
  const std::vector<WrittenStream>& written_;
  std::vector<ReadPicture> pictures_;
  ff::InputFormatPtr input_;
  std::vector<ReadStream> streams_;
  ff::PacketPtr packet_;
  ff::FramePtr frame_;
  int errors_ = 0;
  double firstError_ = NAN;
  int windows_ = 0;  // windows decoded so far
  double windowFrom_ = 0;  // where the window being decoded begins, seconds of the file
  bool guessedDts_ = false;  // the container stores no decoding times
};

// "" when every expected picture was read back with its hash at its time (moved by `shift`, the
// file's start as read back); else what differs.
std::string ComparePictures(const std::vector<ExpectedPicture>& expected, const ReadBack& file,
                            const std::vector<WrittenStream>& streams) {
  for (const ExpectedPicture& picture : expected) {
    // The picture's own stream says where its times start as read back (the sound's priming
    // may move the file's start).
    double tolerance = kTimeSlack, shift = 0;
    for (const WrittenStream& w : streams) {
      if (w.index != picture.stream) continue;
      tolerance = std::max(tolerance, w.packetSeconds / 2);
      const double first = file.Stream(w.index).first;
      if (std::isfinite(first)) shift = first - w.firstSeconds;
    }
    const std::vector<ReadPicture>& read = file.pictures();
    // The picture read back nearest its time (a picture may be read twice, by two windows).
    const ReadPicture* nearest = nullptr;
    for (const ReadPicture& r : read) {
      const double distance = std::fabs(r.seconds - shift - picture.seconds);
      if (r.stream == picture.stream && distance <= tolerance &&
          (nearest == nullptr || distance < std::fabs(nearest->seconds - shift - picture.seconds))) {
        nearest = &r;
      }
    }
    if (nearest == nullptr) return "the copied picture at " + Seconds(picture.seconds) + " is not in the file";
    if (nearest->hash != picture.hash) return "the copied picture at " + Seconds(picture.seconds) + " differs from the source's";
  }
  return "";
}

}  // namespace

std::string PictureHash(const AVFrame* frame) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (format == nullptr) return "";
  AVMD5* md5 = av_md5_alloc();
  if (md5 == nullptr) return "";
  av_md5_init(md5);
  // Bytes per row of each plane: the widest component stepping through it.
  int rowBytes[4] = {};
  for (int c = 0; c < format->nb_components; ++c) {
    const AVComponentDescriptor& component = format->comp[c];
    const int width = c == 1 || c == 2 ? AV_CEIL_RSHIFT(frame->width, format->log2_chroma_w) : frame->width;
    rowBytes[component.plane] = std::max(rowBytes[component.plane], width * component.step);
  }
  for (int plane = 0; plane < 4 && frame->data[plane] != nullptr; ++plane) {
    const bool chroma = (plane == 1 || plane == 2) && !(format->flags & AV_PIX_FMT_FLAG_RGB);
    const int height = chroma ? AV_CEIL_RSHIFT(frame->height, format->log2_chroma_h) : frame->height;
    for (int y = 0; y < height; ++y) {
      av_md5_update(md5, frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane],
                    static_cast<size_t>(rowBytes[plane]));
    }
  }
  uint8_t digest[16];
  av_md5_final(md5, digest);
  av_free(md5);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : digest) {
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 15]);
  }
  return hex;
}

std::string CheckWrittenOutput(const std::string& path, const WrittenOutput& written,
                               const std::atomic<bool>* stop) {
  ReadBack file(path, stop, written);
  if (std::string opened = file.Open(); !opened.empty()) return opened;
  double end = 0;
  for (const WrittenStream& w : written.streams) {
    if (w.index < 0 || w.index >= static_cast<int>(file.StreamCount()) || !file.Stream(w.index).decoder) {
      return std::string("a written ") + (w.audio ? "sound" : "picture") + " stream is missing";
    }
    end = std::max(end, w.endSeconds);
  }

  file.Decode(0, std::isfinite(written.headSeam) ? std::max(kWindowSeconds, written.headSeam + kWindowSeconds / 2)
                                                 : kWindowSeconds);
  // Some muxers move every stream by the same amount (MPEG program streams start at their
  // preload): times are compared, and the later windows found, from the earliest stream's start.
  double writtenStart = INFINITY, readStart = INFINITY;
  for (const WrittenStream& w : written.streams) {
    writtenStart = std::min(writtenStart, w.firstSeconds);
    readStart = std::min(readStart, file.Stream(w.index).first);
  }
  const double shift = std::isfinite(readStart) && std::isfinite(writtenStart) ? readStart - writtenStart : 0;
  // The later windows in time order; one that begins within a window's length of the last one's
  // end is read on into instead (an exact cut's tail seam lies less than a group of pictures
  // before the end): its pictures from the key frame before it would otherwise be decoded twice.
  std::vector<std::pair<double, double>> windows;
  for (double seam : written.seams) windows.emplace_back(shift + seam - kWindowSeconds / 2, shift + seam + kWindowSeconds / 2);
  if (end > kWindowSeconds) windows.emplace_back(shift + end - kWindowSeconds, shift + end);
  std::sort(windows.begin(), windows.end());
  std::vector<std::pair<double, double>> merged;
  for (const auto& window : windows) {
    if (!merged.empty() && window.first <= merged.back().second + kWindowSeconds) {
      merged.back().second = std::max(merged.back().second, window.second);
    } else {
      merged.push_back(window);
    }
  }
  for (const auto& [from, to] : merged) file.Decode(from, to);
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
  return ComparePictures(written.pictures, file, written.streams);
}

}  // namespace quandle::engine
