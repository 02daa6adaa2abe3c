#include "engine/video_snapshot.h"

#include "engine/snapshot_picture.h"

#include "engine/ffmpeg_ptr.h"
#include "engine/local_file.h"
#include "engine/stream_rules.h"
#include "engine/video_rotation.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace quandle::video {

namespace {

struct FilterGraphFree {
  void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct FilterInOutFree {
  void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFree>;
using FilterInOutPtr = std::unique_ptr<AVFilterInOut, FilterInOutFree>;

constexpr AVPixelFormat kJpegFormat = AV_PIX_FMT_YUVJ420P;
constexpr AVPixelFormat kPngFormat = AV_PIX_FMT_RGB24;
// JPEG quality scale (2 best .. 31 worst): 3 keeps a preview sharp at a few hundred kilobytes.
constexpr int kJpegQuality = 3;

// `frame` converted to `format` at its own height and `width` (0: its own width).
ff::FramePtr ConvertFrame(const AVFrame& frame, AVPixelFormat format, int* error, int width = 0) {
  ff::FramePtr out(av_frame_alloc());
  if (!out) {
    *error = AVERROR(ENOMEM);
    return nullptr;
  }
  out->width = width > 0 ? width : frame.width;
  out->height = frame.height;
  out->format = format;
  if ((*error = av_frame_get_buffer(out.get(), 0)) < 0) return nullptr;
  ff::SwsPtr sws(sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), out->width,
                                frame.height, format, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws) {
    *error = AVERROR(EINVAL);
    return nullptr;
  }
  if (sws_scale(sws.get(), frame.data, frame.linesize, 0, frame.height, out->data, out->linesize) <= 0) {
    *error = AVERROR(EINVAL);
    return nullptr;
  }
  out->sample_aspect_ratio = frame.sample_aspect_ratio;
  return out;
}

// `frame` in full-range YUV 4:2:0 at its own size.
ff::FramePtr ToJpegFormat(const AVFrame& frame, int* error) {
  ff::FramePtr out = ConvertFrame(frame, kJpegFormat, error);
  if (out) out->color_range = AVCOL_RANGE_JPEG;
  return out;
}

const char* TurnFilter(int quarterTurn) {
  switch (quarterTurn) {
    case 90: return "transpose=clock";
    case 180: return "hflip,vflip";
    case 270: return "transpose=cclock";
    default: return nullptr;
  }
}

// `frame` turned by a quarter turn through a filter graph.
ff::FramePtr Turn(const AVFrame& frame, int quarterTurn, int* error) {
  FilterGraphPtr graph(avfilter_graph_alloc());
  if (!graph) {
    *error = AVERROR(ENOMEM);
    return nullptr;
  }
  AVRational sar = frame.sample_aspect_ratio.num > 0 ? frame.sample_aspect_ratio : AVRational{1, 1};
  char args[160];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=%d/%d",
                frame.width, frame.height, frame.format, sar.num, sar.den);
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  if ((*error = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args,
                                             nullptr, graph.get())) < 0 ||
      (*error = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out",
                                             nullptr, nullptr, graph.get())) < 0) {
    return nullptr;
  }
  FilterInOutPtr outputs(avfilter_inout_alloc());
  FilterInOutPtr inputs(avfilter_inout_alloc());
  if (!outputs || !inputs) {
    *error = AVERROR(ENOMEM);
    return nullptr;
  }
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink;
  AVFilterInOut* in = inputs.release();
  AVFilterInOut* out = outputs.release();
  *error = avfilter_graph_parse_ptr(graph.get(), TurnFilter(quarterTurn), &in, &out, nullptr);
  inputs.reset(in);
  outputs.reset(out);
  if (*error < 0 || (*error = avfilter_graph_config(graph.get(), nullptr)) < 0) return nullptr;

  ff::FramePtr copy(av_frame_clone(&frame));
  ff::FramePtr turned(av_frame_alloc());
  if (!copy || !turned) {
    *error = AVERROR(ENOMEM);
    return nullptr;
  }
  if ((*error = av_buffersrc_add_frame(source, copy.get())) < 0 ||
      (*error = av_buffersrc_add_frame(source, nullptr)) < 0 ||
      (*error = av_buffersink_get_frame(sink, turned.get())) < 0) {
    return nullptr;
  }
  return turned;
}

// One picture of `frame` (already in the encoder's pixel format: kJpegFormat for JPEG,
// kPngFormat for PNG) as bytes.
int EncodePicture(const AVFrame& frame, PictureType type, std::vector<uint8_t>* bytes) {
  const bool jpeg = type == PictureType::kJpeg;
  const AVCodec* codec = avcodec_find_encoder(jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_PNG);
  if (!codec) return AVERROR_ENCODER_NOT_FOUND;
  ff::CodecContextPtr enc(avcodec_alloc_context3(codec));
  ff::FramePtr input(av_frame_clone(&frame));
  ff::PacketPtr packet(av_packet_alloc());
  if (!enc || !input || !packet) return AVERROR(ENOMEM);
  enc->width = frame.width;
  enc->height = frame.height;
  enc->pix_fmt = static_cast<AVPixelFormat>(frame.format);
  enc->time_base = {1, 25};
  enc->sample_aspect_ratio = frame.sample_aspect_ratio;
  if (jpeg) {
    enc->color_range = AVCOL_RANGE_JPEG;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * kJpegQuality;
  }
  int rc = avcodec_open2(enc.get(), codec, nullptr);
  if (rc < 0) return rc;
  input->quality = enc->global_quality;
  input->pts = 0;
  input->pict_type = AV_PICTURE_TYPE_NONE;
  if ((rc = avcodec_send_frame(enc.get(), input.get())) < 0) return rc;
  if ((rc = avcodec_send_frame(enc.get(), nullptr)) < 0) return rc;
  while ((rc = avcodec_receive_packet(enc.get(), packet.get())) >= 0) {
    bytes->insert(bytes->end(), packet->data, packet->data + packet->size);
    av_packet_unref(packet.get());
  }
  if (rc != AVERROR_EOF) return rc;
  return bytes->empty() ? AVERROR(EIO) : 0;
}

// Moves `temp` to `path` unless a file is there (AVERROR(EEXIST) then).
int MoveIntoPlace(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return AVERROR(errno);
  // A file system without RENAME_NOREPLACE: a hard link is never made over a file either.
  if (link(temp.c_str(), path.c_str()) != 0) return AVERROR(errno);
  unlink(temp.c_str());
  return 0;
}

// Writes `bytes` next to `path` and renames the result to it: over a file there when `replace`,
// never over one otherwise.
int PlaceFile(const std::string& path, const std::vector<uint8_t>& bytes, bool replace) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return AVERROR(errno);
  int rc = fchmod(fd, 0644) == 0 ? 0 : AVERROR(errno);  // mkstemp makes it private
  size_t done = 0;
  while (rc == 0 && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      rc = AVERROR(errno);
    }
  }
  if (close(fd) != 0 && rc == 0) rc = AVERROR(errno);
  if (rc == 0) {
    if (replace) {
      if (std::rename(temp.c_str(), path.c_str()) != 0) rc = AVERROR(errno);
    } else {
      rc = MoveIntoPlace(temp, path);
    }
  }
  if (rc != 0) unlink(temp.c_str());
  return rc;
}

}  // namespace

int WriteSnapshotPicture(const AVFrame& frame, int rotation, const PictureFile& file) {
  int error = 0;
  const bool jpeg = file.type == PictureType::kJpeg;
  ff::FramePtr picture = jpeg ? ToJpegFormat(frame, &error) : ConvertFrame(frame, kPngFormat, &error);
  if (!picture) return error;
  int turn = QuarterTurns(rotation);
  if (TurnFilter(turn)) {
    picture = Turn(*picture, turn, &error);
    if (!picture) return error;
  }
  std::vector<uint8_t> bytes;
  if ((error = EncodePicture(*picture, file.type, &bytes)) < 0) return error;
  return PlaceFile(file.path, bytes, file.replace);
}

int WriteSnapshotJpeg(const AVFrame& frame, int rotation, const std::string& jpegPath) {
  return WriteSnapshotPicture(frame, rotation, PictureFile{jpegPath, PictureType::kJpeg, true});
}

namespace {

// What DecodeFrameAt looks for past the key frame it seeks to.
struct ExactSearch {
  std::function<void(const AVFrame&)> keyFrame;  // see StillSteps; may be empty
  std::function<bool()> cancelled;              // may be empty
};

// Time of a decoded frame in its stream's time base, AV_NOPTS_VALUE when it has none.
int64_t FrameTime(const AVFrame& frame) {
  return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
}

// A frame of `mediaPath` at `seconds` (from the file's start); nullptr on failure
// (outcome.lastError tells where). Without `exact`: the first frame decoded from the key frame at
// or before the time. With it: the first frame whose time is at or after the time, the frames
// from the key frame up to it decoded and dropped (the last frame of the file when none is).
// When the file cannot seek to the time (a broken index), it is read from its beginning and the
// frame is found as with `exact`, without the key frame's picture first.
// Fills rotation, frame size and the input start; the frame carries the stream's sample aspect
// ratio. `stop`, when given, ends the open and the reads once it reads true.
ff::FramePtr DecodeFrameAt(const std::string& mediaPath, double seconds, SnapshotOutcome& outcome,
                           const std::atomic<bool>* stop = nullptr, const ExactSearch* exact = nullptr) {
  ff::InputFormatPtr input;
  const auto open = [&] {
    input.reset();
    outcome.lastError = OpenLocalInput(mediaPath, nullptr, input, stop);
    if (outcome.lastError < 0) return false;
    return (outcome.lastError = avformat_find_stream_info(input.get(), nullptr)) >= 0;
  };
  if (!open()) return nullptr;

  // The video stream: the last one the program works with (a later one replaces an earlier one).
  int videoIndex = -1;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters* par = input->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO &&
        !IsCoverOrNavigation(input.get(), input->streams[i], Program::Clip) &&
        avcodec_find_decoder(par->codec_id)) {
      videoIndex = static_cast<int>(i);
    }
  }
  if (videoIndex < 0) return nullptr;
  AVStream* stream = input->streams[videoIndex];
  outcome.rotation = StreamRotation(stream);

  ff::CodecContextPtr decoder(avcodec_alloc_context3(avcodec_find_decoder(stream->codecpar->codec_id)));
  if (!decoder) {
    outcome.lastError = AVERROR(ENOMEM);
    return nullptr;
  }
  if ((outcome.lastError = avcodec_parameters_to_context(decoder.get(), stream->codecpar)) < 0) {
    return nullptr;
  }
  decoder->framerate = av_guess_frame_rate(input.get(), stream, nullptr);
  decoder->pkt_timebase = stream->time_base;
  decoder->thread_count = 0;  // as many as the machine has: the frames up to the time decode in turn
  if ((outcome.lastError = avcodec_open2(decoder.get(), decoder->codec, nullptr)) < 0) return nullptr;

  ff::PacketPtr packet(av_packet_alloc());
  ff::FramePtr frame(av_frame_alloc());
  ff::FramePtr previous(av_frame_alloc());  // exact search: the last frame before the time
  if (!packet || !frame || !previous) {
    outcome.lastError = AVERROR(ENOMEM);
    return nullptr;
  }
  const int64_t startUs = input->start_time != AV_NOPTS_VALUE ? input->start_time : 0;
  outcome.inputStartSeconds = static_cast<double>(startUs) / 1e6;
  // The time in the stream's time base, as ffmpeg's -ss reaches it: whole microseconds from the
  // file's start, rounded to the time base.
  int64_t targetTime = std::numeric_limits<int64_t>::min();
  // Whether the frames before the time are decoded and passed over: asked for, or needed because
  // the seek failed and the file is read from its beginning.
  bool dropEarlierFrames = exact != nullptr;
  if (seconds > 0 && seconds < 9e12) {
    const int64_t targetUs = startUs + std::llround(seconds * 1e6);
    targetTime = av_rescale_q(targetUs, AV_TIME_BASE_Q, stream->time_base);
    if (av_seek_frame(input.get(), -1, targetUs, AVSEEK_FLAG_BACKWARD) < 0) {
      // A broken index (or one without the time's key frame) can leave the demuxer anywhere,
      // also at the end: read from the beginning of a fresh open instead. The stream numbers and
      // time bases are the file's, so they stay as found above.
      if (!open()) return nullptr;
      if (static_cast<unsigned>(videoIndex) >= input->nb_streams) return nullptr;
      stream = input->streams[videoIndex];
      dropEarlierFrames = true;
    }
  }
  bool decodedAny = false;

  // Read until the decoder gives the frame; at the end of the file, drain it.
  bool draining = false;
  for (;;) {
    if (exact && exact->cancelled && exact->cancelled()) {
      outcome.lastError = AVERROR_EXIT;
      return nullptr;
    }
    if (!draining) {
      int rc = av_read_frame(input.get(), packet.get());
      if (rc < 0) {
        outcome.lastError = rc;
        draining = true;
        avcodec_send_packet(decoder.get(), nullptr);
      } else if (packet->stream_index != videoIndex) {
        av_packet_unref(packet.get());
        continue;
      } else {
        // A frame that comes before the time and that no other frame refers to need not be
        // decoded at all.
        decoder->skip_frame = dropEarlierFrames && decodedAny && packet->pts != AV_NOPTS_VALUE && packet->pts < targetTime
                                  ? AVDISCARD_NONREF
                                  : AVDISCARD_DEFAULT;
        outcome.lastError = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        if (outcome.lastError < 0 && outcome.lastError != AVERROR(EAGAIN)) continue;
      }
    }
    outcome.lastError = avcodec_receive_frame(decoder.get(), frame.get());
    if (outcome.lastError == AVERROR(EAGAIN) && !draining) continue;
    if (outcome.lastError < 0) {
      // The end of the file before a frame at the time: the last frame there is.
      if (!dropEarlierFrames || !decodedAny) return nullptr;
      av_frame_move_ref(frame.get(), previous.get());
      outcome.lastError = 0;
      break;
    }
    frame->sample_aspect_ratio = av_guess_sample_aspect_ratio(input.get(), stream, frame.get());
    const int64_t time = FrameTime(*frame);
    if (!dropEarlierFrames || time == AV_NOPTS_VALUE || time >= targetTime) break;
    if (!decodedAny && exact && exact->keyFrame) exact->keyFrame(*frame);
    decodedAny = true;
    av_frame_unref(previous.get());
    av_frame_move_ref(previous.get(), frame.get());
  }
  outcome.frameWidth = frame->width;
  outcome.frameHeight = frame->height;
  return frame;
}

}  // namespace

SnapshotOutcome TakeSnapshotAt(const std::string& mediaPath, double seconds, const PictureFile& picture,
                               const std::atomic<bool>* stop) {
  SnapshotOutcome outcome;
  ff::FramePtr frame = DecodeFrameAt(mediaPath, seconds, outcome, stop);
  if (!frame) return outcome;
  outcome.lastError = WriteSnapshotPicture(*frame, outcome.rotation, picture);
  outcome.written = outcome.lastError == 0;
  return outcome;
}

SnapshotOutcome TakeSnapshotAt(const std::string& mediaPath, double seconds,
                               const std::string& jpegPath) {
  return TakeSnapshotAt(mediaPath, seconds, PictureFile{jpegPath, PictureType::kJpeg, true});
}

namespace {

// `frame` as the window shows it: RGB at the video's display shape (sample aspect ratio applied to
// the width), turned upright.
SnapshotPicture ToPicture(const AVFrame& frame, int rotation) {
  SnapshotPicture picture;
  int error = 0;
  const AVRational sar = frame.sample_aspect_ratio;
  int width = frame.width;
  if (sar.num > 0 && sar.den > 0) width = static_cast<int>(av_rescale(frame.width, sar.num, sar.den));
  ff::FramePtr rgb = ConvertFrame(frame, AV_PIX_FMT_RGB24, &error, std::max(width, 1));
  if (rgb) rgb->sample_aspect_ratio = AVRational{1, 1};
  const int turn = QuarterTurns(rotation);
  if (rgb && TurnFilter(turn)) rgb = Turn(*rgb, turn, &error);
  picture.lastError = error;
  if (!rgb) return picture;
  const size_t rowBytes = static_cast<size_t>(rgb->width) * 3;
  picture.rgb.resize(rowBytes * static_cast<size_t>(rgb->height));
  for (int y = 0; y < rgb->height; ++y) {
    const uint8_t* row = rgb->data[0] + static_cast<ptrdiff_t>(y) * rgb->linesize[0];
    std::copy(row, row + rowBytes, picture.rgb.begin() + static_cast<ptrdiff_t>(rowBytes * static_cast<size_t>(y)));
  }
  picture.width = rgb->width;
  picture.height = rgb->height;
  return picture;
}

}  // namespace

SnapshotPicture DecodeSnapshotPicture(const std::string& mediaPath, double seconds, const StillSteps& steps) {
  SnapshotOutcome outcome;
  ExactSearch search;
  search.cancelled = steps.cancelled;
  if (steps.keyFrame) {
    search.keyFrame = [&](const AVFrame& keyFrame) {
      SnapshotPicture picture = ToPicture(keyFrame, outcome.rotation);
      picture.inputStartSeconds = outcome.inputStartSeconds;
      picture.exact = false;
      if (picture.Valid()) steps.keyFrame(std::move(picture));
    };
  }
  ff::FramePtr frame = DecodeFrameAt(mediaPath, seconds, outcome, nullptr, &search);
  SnapshotPicture picture;
  if (frame) picture = ToPicture(*frame, outcome.rotation);
  else picture.lastError = outcome.lastError;
  picture.inputStartSeconds = outcome.inputStartSeconds;
  return picture;
}

}  // namespace quandle::video
