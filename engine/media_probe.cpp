#include "engine/media_probe.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ffmpeg_ptr.h"

extern "C" {
#include <libavutil/pixdesc.h>
}
#include "engine/local_file.h"
#include "engine/stream_rules.h"

namespace quandle {

namespace {


// Extension of the file name in `url` (after its last '.'), lower case; "" without one.
std::string LowerExtension(std::string_view url) {
  const size_t slash = url.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "";
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Key frames of `stream` from its index, seconds from the file's start; empty when the index is
// not the container's complete list of the stream's pictures. The index holds decoding times: the
// first entry is taken to be the stream's first picture, at its start time.
std::vector<double> IndexedKeyFrames(const AVFormatContext& input, AVStream& stream) {
  std::vector<double> seconds;
  const int count = avformat_index_get_entries_count(&stream);
  if (count <= 0 || stream.start_time == AV_NOPTS_VALUE) return seconds;
  const AVIndexEntry* first = avformat_index_get_entry(&stream, 0);
  // Only a sample table read at open (MP4, MOV, AVI) lists every picture, as many as the stream
  // counts. Other indexes list only what was read so far (Matroska before its cues are read at
  // the first seek, a fragmented MP4), key frames alone, or places that are no key frames at all
  // (MPEG-PS marks every picture packet it met); those files are scanned (key_frame_scan.h).
  if ((input.iformat->flags & AVFMT_GENERIC_INDEX) != 0 || stream.nb_frames <= 0 || count < stream.nb_frames) {
    return seconds;
  }
  // An MP4 or MOV stream that reorders its pictures shows a key frame later than its decoding
  // time by as much as the pictures decoded before it wait, which is not the same for every key
  // frame: an open group's key picture waits for its leading pictures too (HEVC from phones).
  // Those files are scanned as well.
  if (std::string_view(input.iformat->name).find("mp4") != std::string_view::npos && stream.codecpar->video_delay > 0) {
    return seconds;
  }
  const double origin = static_cast<double>(stream.start_time) * av_q2d(stream.time_base) -
                        (input.start_time != AV_NOPTS_VALUE ? static_cast<double>(input.start_time) / AV_TIME_BASE : 0);
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
    if (!(entry->flags & AVINDEX_KEYFRAME)) continue;
    seconds.push_back(origin + static_cast<double>(entry->timestamp - first->timestamp) * av_q2d(stream.time_base));
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds;
}

void SetFrameRate(MediaProbeResult& probe, AVRational rate) {
  probe.sourceFrameRateNum = rate.num;
  probe.sourceFrameRateDen = rate.den;
  probe.sourceFrameRate = rate.den != 0 ? static_cast<double>(rate.num / rate.den) : 0.0;
}

// The usual file extension (point included) of the container `format` reads, for naming the
// output of a file whose own name has none.
std::string ContainerExtension(const AVInputFormat* format) {
  if (format == nullptr) return {};
  static const struct {
    const char* demuxer;
    const char* extension;
  } kKnown[] = {{"mp3", ".mp3"},  {"mov,mp4,m4a,3gp,3g2,mj2", ".m4a"}, {"wav", ".wav"},
                {"flac", ".flac"}, {"ogg", ".ogg"}, {"aac", ".aac"}, {"aiff", ".aiff"},
                {"matroska,webm", ".mka"}, {"asf", ".wma"}, {"ac3", ".ac3"}, {"mp2", ".mp2"}};
  for (const auto& k : kKnown) {
    if (std::string_view(format->name) == k.demuxer) return k.extension;
  }
  if (format->extensions == nullptr || *format->extensions == '\0') return {};
  const std::string_view list(format->extensions);
  return "." + std::string(list.substr(0, list.find(',')));
}

StreamSignature SignatureOf(const AVStream& stream) {
  const AVCodecParameters& p = *stream.codecpar;
  StreamSignature signature;
  signature.video = p.codec_type == AVMEDIA_TYPE_VIDEO;
  signature.codec = avcodec_get_name(p.codec_id);
  signature.profile = p.profile;
  if (signature.video) {
    signature.width = p.width;
    signature.height = p.height;
    const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(p.format));
    signature.pixelFormat = format ? format : "";
  } else {
    signature.sampleRate = p.sample_rate;
    char layout[64] = {};
    if (av_channel_layout_describe(&p.ch_layout, layout, sizeof layout) > 0) signature.channelLayout = layout;
  }
  if (p.extradata && p.extradata_size > 0) {
    signature.extradata.assign(reinterpret_cast<const char*>(p.extradata), static_cast<size_t>(p.extradata_size));
  }
  return signature;
}

int32_t Probe(const std::string& path, Program program, const std::atomic<bool>* stop, MediaProbeResult& probe) {
  bool videoSeen = false;
  const AVStream* lastVideo = nullptr;

  ff::InputFormatPtr input;
  probe.lastError = OpenLocalInput(path, nullptr, input, stop);
  if (probe.lastError < 0) return kProbeRefused;
  probe.lastError = avformat_find_stream_info(input.get(), nullptr);
  if (probe.lastError < 0) return kProbeNoStreamInfo;
  probe.sourceExtension = ContainerExtension(input->iformat);

  std::vector<ff::CodecContextPtr> decoders(input->nb_streams);
  const std::string extension = LowerExtension(input->url ? input->url : "");

  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream* stream = input->streams[i];
    const AVMediaType type = stream->codecpar->codec_type;
    // The Clip program counts a video stream even when it then skips it as a cover (a camera's
    // Motion JPEG), but not a picture the container marks as attached: a song with its cover is
    // no video.
    if (program == Program::Clip && type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      videoSeen = true;
      lastVideo = stream;
    }
    if (type == AVMEDIA_TYPE_SUBTITLE || IsCoverOrNavigation(input.get(), stream, program)) continue;
    if (type == AVMEDIA_TYPE_VIDEO) {
      videoSeen = true;
      lastVideo = stream;
    }

    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) continue;
    ff::CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context) return AVERROR(ENOMEM);
    int result = avcodec_parameters_to_context(context.get(), stream->codecpar);
    if (result < 0) return result;
    if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) {
      if (type == AVMEDIA_TYPE_VIDEO) context->framerate = av_guess_frame_rate(input.get(), stream, nullptr);
      result = avcodec_open2(context.get(), decoder, nullptr);
      if (result < 0) return result;
    }

    if (type == AVMEDIA_TYPE_VIDEO) {
      if (program == Program::Clip && stream->avg_frame_rate.den != 0) {
        SetFrameRate(probe, stream->avg_frame_rate);
      } else {
        SetFrameRate(probe, context->framerate);
      }
      if (program == Program::Clip) probe.keyFrameSeconds = IndexedKeyFrames(*input, *stream);
      probe.sourceWidth = context->width;
      probe.sourceHeight = context->height;
      probe.videoBitRate = Low32(context->bit_rate);
    } else if (type == AVMEDIA_TYPE_AUDIO) {
      probe.channels = context->ch_layout.nb_channels;
      probe.sampleRate = context->sample_rate;
      probe.audioBitRate = Low32(context->bit_rate);
    }

    // The windows take the start as 0: the start time is read and then cleared.
    probe.sourceStartUs = input->start_time;
    probe.sourceStartUs = 0;
    probe.sourceDurationUs = input->duration;
    probe.sourceLengthUs = input->duration;

    if (program == Program::Sound && extension == "mp3") {
      switch (context->codec_id) {
        case AV_CODEC_ID_AAC: probe.aacInMp3 = true; break;
        case AV_CODEC_ID_MP2: probe.mp2InMp3 = true; break;
        case AV_CODEC_ID_PCM_S16LE: probe.pcmInMp3 = true; break;
        case AV_CODEC_ID_FLAC: probe.flacInMp3 = true; break;
        default: break;
      }
    }
    if (program == Program::Clip && type == AVMEDIA_TYPE_AUDIO && extension == "mp4" &&
        std::string_view(decoder->name).find("pcm_") != std::string_view::npos) {
      probe.pcmInMp4 = true;
    }
    if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) probe.streams.push_back(SignatureOf(*stream));
    decoders[i] = std::move(context);
  }

  if (program == Program::Clip) {
    if (probe.videoBitRate == 0) probe.videoBitRate = Low32(input->bit_rate);
    if (lastVideo) probe.sourceVideoProfile = lastVideo->codecpar->profile;
  }
  av_dump_format(input.get(), 0, input->url, 0);

  const bool accepted = program == Program::Sound ? !videoSeen : videoSeen;
  return accepted ? kProbeAccepted : kProbeRefused;
}

}  // namespace

MediaProbeResult MediaProbe(const std::string& path, Program program, const std::atomic<bool>* stop) {
  MediaProbeResult result;
  try {
    result.code = Probe(path, program, stop, result);
  } catch (const std::bad_alloc&) {
    result.code = AVERROR(ENOMEM);
  }
  return result;
}

}  // namespace quandle
