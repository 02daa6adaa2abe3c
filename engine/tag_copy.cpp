#include "engine/tag_copy.h"

#include <array>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
}

namespace quandle::engine {

namespace {

// Tags that describe the source file, not what it holds.
constexpr std::array<std::string_view, 10> kFileDescriptionTags = {
    "encoder", "major_brand", "minor_version", "compatible_brands", "iTunSMPB",
    "TLEN",    "DURATION",    "NUMBER_OF_FRAMES", "NUMBER_OF_BYTES", "BPS"};
constexpr std::string_view kStatisticsPrefix = "_STATISTICS_";
// Per-stream tags of MP4/MOV tracks that name the source's handler, not the content.
constexpr std::array<std::string_view, 2> kTrackTechnicalTags = {"handler_name", "vendor_id"};

bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && av_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool DescribesTheFile(std::string_view key) {
  for (std::string_view tag : kFileDescriptionTags) {
    if (SameKey(key, tag)) return true;
  }
  return key.size() >= kStatisticsPrefix.size() && SameKey(key.substr(0, kStatisticsPrefix.size()), kStatisticsPrefix);
}

bool IsTrackTechnical(std::string_view key) {
  for (std::string_view tag : kTrackTechnicalTags) {
    if (SameKey(key, tag)) return true;
  }
  return false;
}

bool OutputNamed(const AVFormatContext* output, const char* name) {
  return std::strcmp(output->oformat->name, name) == 0;
}

// MP3 (ID3v2 APIC) and FLAC (PICTURE block) files carry a cover picture.
bool KeepsCovers(const AVFormatContext* output) { return OutputNamed(output, "mp3") || OutputNamed(output, "flac"); }

// Picture codecs both the ID3v2 and the FLAC picture writers know a MIME type for.
bool IsCoverCodec(AVCodecID id) {
  return id == AV_CODEC_ID_MJPEG || id == AV_CODEC_ID_PNG || id == AV_CODEC_ID_GIF || id == AV_CODEC_ID_BMP;
}

// Reverse-DNS keys ("com.apple.quicktime.location.ISO6709") exist only as MP4/MOV "mdta" keys.
bool HasReverseDnsKey(const AVDictionary* tags) {
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX))) {
    if (std::strchr(entry->key, '.')) return true;
  }
  return false;
}

// Adds an output stream for the input's first cover picture and keeps its picture in
// state.coverPacket for WritePendingCover.
Status AddCoverPicture(EngineState& state) {
  AVFormatContext* input = state.input.get();
  AVFormatContext* output = state.output.get();
  if (!KeepsCovers(output)) return Ok();
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* in = input->streams[i];
    if (!(in->disposition & AV_DISPOSITION_ATTACHED_PIC) || in->attached_pic.size <= 0) continue;
    if (!IsCoverCodec(in->codecpar->codec_id)) continue;
    AVStream* out = avformat_new_stream(output, nullptr);
    if (!out) return Fail(FailureStep::AddOutputStream, AVERROR(ENOMEM));
    const int result = avcodec_parameters_copy(out->codecpar, in->codecpar);
    if (result < 0) return Fail(FailureStep::AddOutputStream, result);
    out->codecpar->codec_tag = 0;
    out->disposition = AV_DISPOSITION_ATTACHED_PIC;
    out->time_base = in->time_base;
    // The picture's description and type ("Cover (front)") live in the stream's tags.
    av_dict_copy(&out->metadata, in->metadata, 0);
    state.coverPacket.reset(av_packet_clone(&in->attached_pic));
    if (!state.coverPacket) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
    state.coverPacket->stream_index = out->index;
    state.coverPacket->pts = state.coverPacket->dts = 0;
    state.coverPacket->pos = -1;
    return Ok();
  }
  return Ok();
}

}  // namespace

bool IsQuickTimeFamily(const AVFormatContext* output) {
  for (const char* name : {"mp4", "mov", "ipod", "3gp", "3g2"}) {
    if (OutputNamed(output, name)) return true;
  }
  return false;
}

void CopyUserTags(const AVDictionary* from, AVDictionary** to, bool overwrite) {
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(from, "", entry, AV_DICT_IGNORE_SUFFIX))) {
    if (DescribesTheFile(entry->key)) continue;
    av_dict_set(to, entry->key, entry->value, overwrite ? 0 : AV_DICT_DONT_OVERWRITE);
  }
}

Status CopyTagsForCopy(EngineState& state) {
  AVFormatContext* input = state.input.get();
  AVFormatContext* output = state.output.get();
  CopyUserTags(input->metadata, &output->metadata, true);
  if (IsQuickTimeFamily(output) && HasReverseDnsKey(output->metadata)) {
    av_opt_set(output->priv_data, "movflags", "+use_metadata_tags", 0);
  }
  return AddCoverPicture(state);
}

Status CopyTagsForReencode(EngineState& state) {
  AVFormatContext* input = state.input.get();
  AVFormatContext* output = state.output.get();
  CopyUserTags(input->metadata, &output->metadata, true);
  if (state.inputAudioStream >= 0) {
    const AVDictionary* streamTags = input->streams[state.inputAudioStream]->metadata;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(streamTags, "", entry, AV_DICT_IGNORE_SUFFIX))) {
      if (IsTrackTechnical(entry->key) || DescribesTheFile(entry->key) || SameKey(entry->key, "language")) continue;
      av_dict_set(&output->metadata, entry->key, entry->value, AV_DICT_DONT_OVERWRITE);
    }
  }
  if (IsQuickTimeFamily(output) && HasReverseDnsKey(output->metadata)) {
    av_opt_set(output->priv_data, "movflags", "+use_metadata_tags", 0);
  }
  return AddCoverPicture(state);
}

Status WritePendingCover(EngineState& state) {
  if (!state.coverPacket) return Ok();
  // Written straight to the muxer: nothing is queued for interleaving yet, and the picture
  // stream gets no other packet.
  const int result = av_write_frame(state.output.get(), state.coverPacket.get());
  state.coverPacket.reset();
  if (result < 0 && result != AVERROR(EINVAL)) return Fail(FailureStep::WriteOutput, result);
  return Ok();
}

}  // namespace quandle::engine
