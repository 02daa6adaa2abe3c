/*
 * Checks a JobRequest and copies it into the ConversionJob record. Codec names become FFmpeg codec
 * ids, through the engine's name tables first and then FFmpeg's encoder list. Once every check
 * passes, the description fields are rewritten from scratch and the progress fields are reset.
 */
#include "engine/job_request.h"

#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/video_codec_names.h"

namespace quandle {

namespace {

// The engine's name for the codec, else an FFmpeg encoder of `type` by its own name.
std::optional<AVCodecID> EncoderCodec(const std::string& name, AVMediaType type) {
  // The engine's own names are tried before FFmpeg's, so an engine name wins over an FFmpeg
  // encoder spelled the same.
  const std::optional<AVCodecID> known =
      type == AVMEDIA_TYPE_AUDIO ? video::AudioCodecByName(name) : video::VideoCodecByName(name);
  if (known) return known;
  // An empty name is never passed to avcodec_find_encoder_by_name; it yields a codec only if the
  // engine's table knows it.
  const AVCodec* encoder = name.empty() ? nullptr : avcodec_find_encoder_by_name(name.c_str());
  // An encoder of the other media type is refused, such as an audio encoder named as the video
  // codec.
  if (encoder == nullptr || encoder->type != type) return std::nullopt;
  return encoder->id;
}

}  // namespace

std::string FillJob(const JobRequest& request, ConversionJob& job) {
  // Every refusal happens before the first write to `job`, which is why a failed request leaves
  // the record as it was.
  if (job.running.load()) return "a job is still running";
  if (request.inputs.empty()) return "the job has no input";
  if (request.inputs.size() > static_cast<size_t>(kMaxInputs)) return "a join takes at most 9999 files";
  if (!request.join && request.inputs.size() != 1) return "a cut takes one file";
  if (request.exact && request.join) return "only a cut can be made exact";
  if (request.exact && request.reencode) return "an exact cut chooses its own encoding";
  std::optional<AVCodecID> audioCodec, videoCodec;
  if (request.reencode) {
    audioCodec = EncoderCodec(request.reencode->audioCodec, AVMEDIA_TYPE_AUDIO);
    if (!audioCodec) return "unknown audio codec \"" + request.reencode->audioCodec + "\"";
    // An empty video codec leaves videoCodec unset, so videoCodecId becomes AV_CODEC_ID_NONE
    // below.
    if (!request.reencode->videoCodec.empty()) {
      videoCodec = EncoderCodec(request.reencode->videoCodec, AVMEDIA_TYPE_VIDEO);
      if (!videoCodec) return "unknown video codec \"" + request.reencode->videoCodec + "\"";
    }
  }

  const size_t count = request.inputs.size();
  job.program = request.program;
  job.joinMode = request.join;
  job.reencode = request.reencode.has_value();
  job.exactCut = request.exact;
  job.inputCount = static_cast<int32_t>(count);
  job.fileCount = static_cast<int32_t>(count);
  job.inputPaths.clear();
  job.inputFormats.clear();
  job.startSeconds.clear();
  job.endSeconds.clear();
  job.durationSeconds.clear();
  job.totalSeconds = 0;
  for (const JobInput& input : request.inputs) {
    job.inputPaths.push_back(input.path);
    job.inputFormats.push_back(input.demuxer);
    job.startSeconds.push_back(input.startSeconds);
    job.endSeconds.push_back(input.endSeconds);
    const double seconds = input.endSeconds - input.startSeconds;
    job.durationSeconds.push_back(seconds);
    // Ranges of 2.7 s and 2.7 s give 2, then 4 (2.7 + 2 truncated), not 5.
    if (request.join) job.totalSeconds = static_cast<int32_t>(seconds + job.totalSeconds);
  }
  job.outputPaths = {request.outputPath};
  job.outputFormat = request.muxer;

  // A copy job takes the default EncodeSettings: zero bit rates, size, rate and channels. Its
  // codec ids stay AV_CODEC_ID_NONE.
  const EncodeSettings settings = request.reencode.value_or(EncodeSettings{});
  job.audioCodecId = audioCodec.value_or(AV_CODEC_ID_NONE);
  job.audioBitRate = settings.audioBitRate;
  job.sampleRate = settings.sampleRate;
  job.channels = settings.channels;
  job.videoCodecId = videoCodec.value_or(AV_CODEC_ID_NONE);
  job.videoBitRate = settings.videoBitRate;
  job.outWidth = settings.width;
  job.outHeight = settings.height;
  job.outFrameRate = settings.frameRate;

  job.cancelRequested.store(false);
  job.percent.store(0);
  job.currentIndex.store(-1);
  return {};
}

}  // namespace quandle
