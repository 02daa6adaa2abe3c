// Opening one input of a job: demuxer, stream information, a slot per stream with an opened
// decoder for each stream the program treats as media.
#include "engine/engine_internal.h"
#include "engine/local_file.h"
#include "engine/stream_rules.h"

namespace quandle::engine {

namespace {

// The demuxer of input `index` (its own, or the one the job names), opened with its streams read.
Status OpenDemuxer(const ConversionJob& job, int index, ff::InputFormatPtr& opened) {
  const AVInputFormat* demuxer = nullptr;
  if (index < static_cast<int>(job.inputFormats.size()) && !job.inputFormats[index].empty()) {
    demuxer = av_find_input_format(job.inputFormats[index].c_str());
    if (!demuxer) return Fail(FailureStep::OpenInput, AVERROR_DEMUXER_NOT_FOUND);
  }
  int result = OpenLocalInput(job.inputPaths[index], demuxer, opened, &job.cancelRequested);
  if (result < 0) return Fail(FailureStep::OpenInput, result);
  result = avformat_find_stream_info(opened.get(), nullptr);
  if (result < 0) return Fail(FailureStep::ReadStreamInfo, result);
  return Ok();
}

}  // namespace

Status ReopenInputAtStart(const ConversionJob& job, EngineState& state, int index) {
  ff::InputFormatPtr reopened;
  const Status status = OpenDemuxer(job, index, reopened);
  if (!status.ok()) return status;
  // The same file read the same way: its streams, their numbers and time bases are as before,
  // so the decoders and the output streams made for them stay right.
  if (reopened->nb_streams != state.input->nb_streams) return Fail(FailureStep::ReadStreamInfo, AVERROR(EIO));
  state.input = std::move(reopened);
  return Ok();
}

Status OpenInput(const ConversionJob& job, EngineState& state, int index) {
  Status opened = OpenDemuxer(job, index, state.input);
  if (!opened.ok()) return opened;
  AVFormatContext* input = state.input.get();
  int result = 0;

  state.slots.clear();
  state.slots.resize(input->nb_streams);
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream* stream = input->streams[i];
    const AVMediaType type = stream->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_SUBTITLE || type == AVMEDIA_TYPE_DATA) continue;
    if (IsCoverOrNavigation(input, stream, job.program)) continue;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) continue;

    ff::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return Fail(FailureStep::PrepareDecoder, AVERROR(ENOMEM));
    result = avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    if (result < 0) return Fail(FailureStep::PrepareDecoder, result);
    if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) {
      // Frames come out in the stream's time base.
      decoder->pkt_timebase = stream->time_base;
      if (type == AVMEDIA_TYPE_VIDEO) {
        decoder->framerate = av_guess_frame_rate(input, stream, nullptr);
        state.rotation = StreamRotation(stream);
        // Re-encoding: pictures decode on all cores, beside the encoder's own threads.
        if (job.reencode) decoder->thread_count = 0;
      }
      result = avcodec_open2(decoder.get(), codec, nullptr);
      if (result < 0) return Fail(FailureStep::PrepareDecoder, result);
      if (type == AVMEDIA_TYPE_VIDEO) {
        state.inputVideoStream = static_cast<int>(i);
      } else if (state.inputAudioStream < 0) {
        state.inputAudioStream = static_cast<int>(i);
      }
    }
    state.slots[i].decoder = std::move(decoder);
  }
  return Ok();
}

}  // namespace quandle::engine
