// The exact cut: the pictures from the chosen start up to the first key picture after it (the
// head) are decoded and re-encoded to match the source, the packets from that key picture on are
// copied, and where the end does not close a group of pictures, the pictures before the end that
// need a picture after it (the tail) are re-encoded too. Sound is copied from the packet before the
// start, which its decoder primes on, as one continuous run, and trimmed by the container where
// it can (an MP4 edit list).
//
// The input is read once, from the key picture at or before the start (the demuxer's seek):
//   head     every picture is decoded without a break from that key picture; those from the start
//            on go to the matching encoder until the decoder gives the first picture of the copied
//            part. Copied packets and sound read meanwhile wait.
//   copy     packets are written as they come; the packets of the current group (since its key
//            picture) are kept, for the tail.
//   closing  a picture at or past the end was read: the rest of its group is read; the pictures
//            before the end that come after it in decoding order (B pictures that refer to it)
//            are decoded from the group's key picture and re-encoded as a group of their own.
//
// Whatever the cut meets that it cannot match (a key picture that does not start a closed group,
// parameter sets the encoder cannot keep apart, decoding times that would run backwards) ends it
// with FailureStep::ExactCutRefused and the reason in job.failureDetail: runConversion then makes
// the indirect cut instead.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/engine_internal.h"
#include "engine/exact_cut_encoder.h"
#include "engine/exact_cut_stream.h"
#include "engine/pcm_trim.h"
#include "engine/stream_rules.h"
#include "engine/tag_copy.h"
#include "engine/video_codec_names.h"

namespace quandle::engine {

namespace {

using Phase = ExactWork::Phase;

// The first copied pictures whose hashes the read-back compares with the source's.
constexpr int kHashedPictures = 3;
// Pictures held before the encoder opens: their quantisers, with those of the pictures decoded
// before them, set its quality.
constexpr size_t kPicturesBeforeEncoder = 8;
// A closing group reads at most this many packets past the first picture after the end (no
// encoder reorders pictures that far).
constexpr size_t kMostClosingPackets = 1000;
// A seek that lands after the start's key picture is made again this many times, each further
// back (seconds before the start: 1, 4, 16, ...); the last reads from the input's beginning.
constexpr int kMostEarlierSeeks = 4;
// Times typed or shown in milliseconds land up to half a millisecond off a picture's own.
constexpr double kTimeSlackSeconds = 0.001;

std::atomic<bool> spoilCopiesForTests{false};

Status Refuse(ConversionJob& job, const std::string& reason) {
  job.failureDetail = reason;
  return Fail(FailureStep::ExactCutRefused, AVERROR_PATCHWELCOME);
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

AVStream* InputVideo(EngineState& state) { return state.input->streams[state.exact.videoStream]; }
AVStream* OutputStream(EngineState& state, int index) { return state.output.get()->streams[index]; }

int64_t SlackTs(const ExactWork& work) {
  return std::max<int64_t>(1, std::llround(kTimeSlackSeconds / av_q2d(work.timeBase)));
}

// A picture from `pts` lasting `duration` is shown at or after the start.
bool EndsAfterStart(const ExactWork& work, int64_t pts, int64_t duration) {
  if (duration <= 0) return pts >= work.startTs - SlackTs(work);
  return pts + duration > work.startTs + SlackTs(work);
}

bool BeforeEnd(const ExactWork& work, int64_t pts) { return pts < work.endTs - SlackTs(work); }

// ---- Setting up ----

// The output containers that keep H.264 parameter sets in an avcC record.
bool KeepsAvcConfig(const AVOutputFormat* format) {
  for (const char* name : {"mov", "mp4", "3gp", "3g2", "ipod", "ismv", "f4v", "matroska", "flv"}) {
    if (std::strstr(format->name, name) != nullptr) return true;
  }
  return false;
}

// The smallest parameter-set id that neither an SPS nor a PPS of the source uses.
int UnusedParameterSetId(const exact::AvcConfig& config) {
  for (int id = 1; id < 32; ++id) {
    bool used = false;
    for (const std::string& sps : config.sps) used |= exact::SpsId(sps) == id;
    for (const std::string& pps : config.pps) used |= exact::PpsId(pps) == id;
    if (!used) return id;
  }
  return -1;
}

// The encoder's SPS and PPS with `id`, from its extradata (Annex B).
bool EncoderParameterSets(const AVCodecContext& encoder, int id, std::string& sps, std::string& pps) {
  for (std::string_view nal : exact::SplitAnnexB(encoder.extradata, encoder.extradata_size)) {
    if (exact::NalType(nal) == exact::kNalSps && exact::SpsId(nal) == id) sps.assign(nal);
    if (exact::NalType(nal) == exact::kNalPps && exact::PpsId(nal) == id) pps.assign(nal);
  }
  return !sps.empty() && !pps.empty();
}

bool SameParameterSets(const ExactWork& work, const AVCodecContext& encoder) {
  if (work.nalLengthSize == 0 || work.hevc) return true;  // in band: every part brings its own
  return std::string(reinterpret_cast<const char*>(encoder.extradata), std::max(0, encoder.extradata_size)) ==
         work.parameterSets;
}

// Replaces an output stream's codec record (avcC, hvcC) with `record`.
Status SetExtradata(AVCodecParameters* parameters, const std::string& record) {
  av_freep(&parameters->extradata);
  parameters->extradata_size = 0;
  parameters->extradata = static_cast<uint8_t*>(av_mallocz(record.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (parameters->extradata == nullptr) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  std::memcpy(parameters->extradata, record.data(), record.size());
  parameters->extradata_size = static_cast<int>(record.size());
  return Ok();
}

// The output's H.264 record: the source's parameter sets and those of the re-encoded pictures.
Status SetUpH264(ConversionJob& job, EngineState& state, AVStream* out) {
  ExactWork& work = state.exact;
  const AVCodecParameters* source = InputVideo(state)->codecpar;
  const std::optional<exact::AvcConfig> config = exact::ParseAvcConfig(source->extradata, source->extradata_size);
  if (!config) {
    // Annex B (MPEG-TS): every part carries its parameter sets in band, and so must the output.
    if (KeepsAvcConfig(state.output.get()->oformat)) {
      return Refuse(job, "H.264 pictures without an avcC record cannot be cut exactly into this container");
    }
    work.nalLengthSize = 0;
    work.parameterSetId = 1;
    return Ok();
  }
  work.nalLengthSize = config->nalLengthSize;
  work.parameterSetId = UnusedParameterSetId(*config);
  if (work.parameterSetId < 0) return Refuse(job, "the source uses every H.264 parameter-set id");
  exact::MatchingEncoderSettings settings;
  settings.parameterSetId = work.parameterSetId;
  settings.globalHeader = true;
  std::string reason;
  const ff::CodecContextPtr probe = exact::OpenMatchingEncoder(*InputVideo(state), settings, &reason);
  if (!probe) return Refuse(job, reason);
  std::string sps, pps;
  if (!EncoderParameterSets(*probe, work.parameterSetId, sps, pps)) {
    return Refuse(job, "the H.264 encoder did not give its parameter sets");
  }
  work.parameterSets.assign(reinterpret_cast<const char*>(probe->extradata), static_cast<size_t>(probe->extradata_size));
  exact::AvcConfig merged = *config;
  merged.sps.push_back(sps);
  merged.pps.push_back(pps);
  return SetExtradata(out->codecpar, exact::WriteAvcConfig(merged));
}

bool IsMatroska(const AVOutputFormat* format) {
  return std::strstr(format->name, "matroska") != nullptr || std::strstr(format->name, "webm") != nullptr;
}

// The output containers that keep HEVC parameter sets in an hvcC record and take more in band.
bool KeepsHevcConfig(const AVOutputFormat* format) {
  return IsMatroska(format) || std::strstr(format->name, "mov") != nullptr || std::strstr(format->name, "mp4") != nullptr;
}

// HEVC: x265 gives its VPS, SPS and PPS the ids the source's have, so each part carries its own
// in band: the re-encoded parts at their IDR pictures, the copied part at each key picture (the
// source's from its record). The output's record keeps the source's sets but no longer claims
// they are the only ones, and an MP4 or MOV sample description says so ('hev1').
Status SetUpHevc(ConversionJob& job, EngineState& state, AVStream* out) {
  ExactWork& work = state.exact;
  const AVCodecParameters* source = InputVideo(state)->codecpar;
  std::optional<exact::HevcConfig> config = exact::ParseHevcConfig(source->extradata, source->extradata_size);
  if (!config) return Refuse(job, "HEVC pictures without an hvcC record are not cut exactly");
  const AVOutputFormat* format = state.output.get()->oformat;
  if (!KeepsHevcConfig(format)) return Refuse(job, "HEVC pictures are cut exactly only into MP4, MOV and Matroska files");
  work.nalLengthSize = config->nalLengthSize;
  std::vector<std::string_view> sets;
  for (exact::HevcConfig::Array& array : config->arrays) {
    array.complete = false;
    if (array.type != exact::kHevcNalVps && array.type != exact::kHevcNalSps && array.type != exact::kHevcNalPps) continue;
    for (const std::string& nal : array.nals) work.sourceParameterSets.push_back(nal);
  }
  // VPS, SPS, PPS: each after those it refers to, whatever the record's order.
  for (int type : {exact::kHevcNalVps, exact::kHevcNalSps, exact::kHevcNalPps}) {
    for (const std::string& nal : work.sourceParameterSets) {
      if (exact::HevcNalType(nal) == type) sets.push_back(nal);
    }
  }
  if (sets.empty()) return Refuse(job, "the HEVC record holds no parameter sets");
  work.sourceParameterSetData = exact::LengthPrefixed(sets, work.nalLengthSize);
  const Status set = SetExtradata(out->codecpar, exact::WriteHevcConfig(*config));
  if (!set.ok()) return set;
  const uint32_t inBand = MKTAG('h', 'e', 'v', '1');
  if (format->codec_tag != nullptr && av_codec_get_id(format->codec_tag, inBand) == AV_CODEC_ID_HEVC) {
    out->codecpar->codec_tag = inBand;
  }
  return Ok();
}

// The indirect cut's encoding, should the exact cut fall back to it: the source's codecs where
// the engine encodes them and the output's container takes them, else the container's own.
ExactFallback ChooseFallback(const EngineState& state) {
  ExactFallback fallback;
  const AVOutputFormat* format = state.output.get()->oformat;
  auto takes = [&](AVCodecID codec) {
    return codec != AV_CODEC_ID_NONE && avcodec_find_encoder(codec) != nullptr &&
           avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) == 1;
  };
  auto choose = [&](AVCodecID source, std::initializer_list<AVCodecID> known, AVCodecID own) {
    for (AVCodecID codec : known) {
      if (codec == source && takes(codec)) return codec;
    }
    if (takes(own)) return own;
    for (AVCodecID codec : known) {
      if (takes(codec)) return codec;
    }
    return own;
  };
  const AVFormatContext* input = state.input.get();
  const AVCodecParameters* video = state.inputVideoStream >= 0 ? input->streams[state.inputVideoStream]->codecpar : nullptr;
  const AVCodecParameters* audio = state.inputAudioStream >= 0 ? input->streams[state.inputAudioStream]->codecpar : nullptr;
  fallback.videoCodecId = choose(video ? video->codec_id : AV_CODEC_ID_NONE,
                                 {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4, AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MPEG1VIDEO,
                                  AV_CODEC_ID_FLV1, AV_CODEC_ID_WMV2, AV_CODEC_ID_WMV1, AV_CODEC_ID_H263, AV_CODEC_ID_VP8},
                                 format->video_codec);
  fallback.audioCodecId = choose(audio ? audio->codec_id : AV_CODEC_ID_NONE,
                                 {AV_CODEC_ID_AAC, AV_CODEC_ID_MP3, AV_CODEC_ID_MP2, AV_CODEC_ID_AC3, AV_CODEC_ID_VORBIS,
                                  AV_CODEC_ID_OPUS, AV_CODEC_ID_WMAV2, AV_CODEC_ID_WMAV1},
                                 format->audio_codec);
  fallback.audioBitRate = audio && audio->bit_rate > 0 && audio->bit_rate < INT32_MAX ? static_cast<int32_t>(audio->bit_rate) : 128000;
  fallback.sampleRate = audio ? audio->sample_rate : 0;
  return fallback;
}

// ---- Writing ----

// Writes a packet of the input video stream (times in its time base) into the output.
Status WriteVideo(EngineState& state, AVPacket* packet) {
  ExactWork& work = state.exact;
  const AVStream* out = OutputStream(state, work.outputVideo);
  if (TimestampInRange(packet->dts)) work.lastWrittenDts = std::max(work.lastWrittenDts, packet->dts);
  work.maxWrittenPts = std::max(work.maxWrittenPts, packet->pts);
  const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
  const int64_t origin = av_rescale_q(work.startTs, work.timeBase, out->time_base);
  packet->pts = av_rescale_q_rnd(packet->pts, work.timeBase, out->time_base, rounding) - origin;
  packet->dts = av_rescale_q_rnd(packet->dts, work.timeBase, out->time_base, rounding) - origin;
  packet->duration = av_rescale_q(packet->duration, work.timeBase, out->time_base);
  packet->stream_index = work.outputVideo;
  packet->pos = -1;
  state.videoTimeBase = out->time_base;
  state.videoPosSeconds[0] = packet->pts * av_q2d(out->time_base);
  return WriteOutputPacket(state, packet);
}

// Writes a sound packet of input stream `stream` (times in its time base), cut at the range's
// samples when its blocks allow it.
Status WriteSound(EngineState& state, AVPacket* packet, int stream) {
  ExactWork& work = state.exact;
  const AVStream* in = state.input->streams[stream];
  const int outIndex = state.slots[stream].outputIndex;
  const AVStream* out = OutputStream(state, outIndex);
  const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
  packet->pts = av_rescale_q_rnd(packet->pts, in->time_base, out->time_base, rounding);
  packet->dts = av_rescale_q_rnd(packet->dts, in->time_base, out->time_base, rounding);
  packet->duration = av_rescale_q(packet->duration, in->time_base, out->time_base);
  const int64_t origin = av_rescale_q(work.startTs, work.timeBase, out->time_base);
  const SampleBlocks blocks = CopiedSampleBlocks(out->codecpar);
  if (blocks.bytes > 0 && TimestampInRange(packet->pts)) {
    const int64_t end = av_rescale_q(work.endTs, work.timeBase, out->time_base);
    if (!TrimBlockPacket(packet, out->time_base, out->codecpar->sample_rate, blocks, origin, end)) return Ok();
  }
  if (TimestampInRange(packet->pts)) packet->pts -= origin;
  if (TimestampInRange(packet->dts)) packet->dts -= origin;
  packet->stream_index = outIndex;
  packet->pos = -1;
  state.audioTimeBase = out->time_base;
  if (TimestampInRange(packet->pts)) state.audioPosSeconds[0] = packet->pts * av_q2d(out->time_base);
  return WriteOutputPacket(state, packet);
}

ff::PacketPtr Clone(const AVPacket* packet) { return ff::PacketPtr(av_packet_clone(packet)); }

// Sound waits until the head is written, so every stream's packets reach the muxer in order.
Status PassSound(EngineState& state, AVPacket* packet) {
  if (state.exact.phase == Phase::kHead) {
    ff::PacketPtr held = Clone(packet);
    if (!held) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
    state.exact.heldSound.push_back(std::move(held));
    return Ok();
  }
  return WriteSound(state, packet, packet->stream_index);
}

// A sound packet of an input stream the output carries: from the packet before the start to the
// last that starts before the end. While the head is read, the output's time 0 (the first picture
// shown, which may begin well before the chosen start) is not known yet: every packet is held, and
// FinishHead keeps those from the one before that time.
Status OnSoundPacket(EngineState& state, AVPacket* packet) {
  ExactWork& work = state.exact;
  const int stream = packet->stream_index;
  ExactWork::Sound& sound = work.sound[static_cast<size_t>(stream)];
  if (sound.ended || !TimestampInRange(packet->pts)) return Ok();
  const AVRational timeBase = state.input->streams[stream]->time_base;
  const int64_t start = av_rescale_q(work.startTs, work.timeBase, timeBase);
  const int64_t end = av_rescale_q(work.endTs, work.timeBase, timeBase);
  if (packet->pts >= end) {
    sound.ended = true;
    return Ok();
  }
  if (work.phase == Phase::kHead) return PassSound(state, packet);
  if (!sound.started) {
    if (packet->pts + std::max<int64_t>(0, packet->duration) <= start) {
      sound.previous = Clone(packet);  // PCM ignores it: its blocks need no priming
      return Ok();
    }
    sound.started = true;
    if (sound.previous && CopiedSampleBlocks(state.input->streams[stream]->codecpar).bytes == 0) {
      ff::PacketPtr previous = std::move(sound.previous);
      const Status passed = PassSound(state, previous.get());
      if (!passed.ok()) return passed;
    }
    sound.previous.reset();
  }
  return PassSound(state, packet);
}

bool SoundEnded(const EngineState& state) {
  for (size_t i = 0; i < state.exact.sound.size(); ++i) {
    if (state.slots[i].outputIndex >= 0 && state.input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
        !state.exact.sound[i].ended) {
      return false;
    }
  }
  return true;
}

// ---- Re-encoding ----

// Gives the encoder's packets, converted to the input's time base, to `work.encoded`.
Status ReceiveEncoded(ExactWork& work) {
  for (;;) {
    ff::PacketPtr packet(av_packet_alloc());
    if (!packet) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
    const int received = avcodec_receive_packet(work.encoder.get(), packet.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return Ok();
    if (received < 0) return Fail(FailureStep::Encode, received);
    av_packet_rescale_ts(packet.get(), work.encoder->time_base, work.timeBase);
    if (!TimestampInRange(packet->dts)) packet->dts = packet->pts;
    // Each packet lasts as long as the source's picture did.
    if (auto duration = work.durations.find(packet->pts); duration != work.durations.end()) {
      packet->duration = duration->second;
    }
    work.encoded.push_back(std::move(packet));
  }
}

Status SendToEncoder(ExactWork& work, AVFrame* frame) {
  const bool first = work.encoder->frame_number == 0;
  if (frame->pkt_duration > 0) work.durations[frame->best_effort_timestamp] = frame->pkt_duration;
  frame->pts = av_rescale_q(frame->best_effort_timestamp, work.timeBase, work.encoder->time_base);
  frame->pict_type = first ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  const int sent = avcodec_send_frame(work.encoder.get(), frame);
  if (sent < 0) return Fail(FailureStep::Encode, sent);
  return ReceiveEncoded(work);
}

// Opens the matching encoder at the quality of the pictures decoded so far and gives it the
// waiting pictures.
Status OpenEncoder(ConversionJob& job, EngineState& state) {
  ExactWork& work = state.exact;
  exact::MatchingEncoderSettings settings;
  if (work.quantiserCount > 0) settings.quantiser = work.quantiserSum / work.quantiserCount;
  settings.parameterSetId = work.parameterSetId;
  settings.globalHeader = work.h264 && work.nalLengthSize > 0;
  std::string reason;
  work.encoder = exact::OpenMatchingEncoder(*InputVideo(state), settings, &reason);
  if (!work.encoder) return Refuse(job, reason);
  if (!SameParameterSets(work, *work.encoder)) {
    return Refuse(job, "the re-encoded parts would need parameter sets of their own");
  }
  while (!work.waiting.empty()) {
    ff::FramePtr frame = std::move(work.waiting.front());
    work.waiting.pop_front();
    const Status sent = SendToEncoder(work, frame.get());
    if (!sent.ok()) return sent;
  }
  return Ok();
}

Status EncodePicture(ConversionJob& job, EngineState& state, const AVFrame* frame) {
  ExactWork& work = state.exact;
  ff::FramePtr copy(av_frame_clone(frame));
  if (!copy) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  av_frame_remove_side_data(copy.get(), AV_FRAME_DATA_VIDEO_ENC_PARAMS);
  if (work.encoder) return SendToEncoder(work, copy.get());
  work.waiting.push_back(std::move(copy));
  return work.waiting.size() >= kPicturesBeforeEncoder ? OpenEncoder(job, state) : Ok();
}

// Ends the re-encoded part: the encoder (opened now if it was still waiting) gives all it holds.
Status FinishEncoder(ConversionJob& job, EngineState& state) {
  ExactWork& work = state.exact;
  if (!work.encoder && !work.waiting.empty()) {
    const Status opened = OpenEncoder(job, state);
    if (!opened.ok()) return opened;
  }
  if (!work.encoder) return Ok();
  const int flushed = avcodec_send_frame(work.encoder.get(), nullptr);
  if (flushed < 0 && flushed != AVERROR_EOF) return Fail(FailureStep::Encode, flushed);
  const Status received = ReceiveEncoded(work);
  work.encoder.reset();
  return received;
}

// Gives `packet` the bytes `data`, its times and flags kept.
Status ReplacePacketData(AVPacket* packet, const std::string& data) {
  ff::PacketPtr converted(av_packet_alloc());
  if (!converted || av_new_packet(converted.get(), static_cast<int>(data.size())) < 0) {
    return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  }
  std::memcpy(converted->data, data.data(), data.size());
  const int copied = av_packet_copy_props(converted.get(), packet);
  if (copied < 0) return Fail(FailureStep::OutOfMemory, copied);
  av_packet_unref(packet);
  av_packet_move_ref(packet, converted.get());
  return Ok();
}

// A packet of the matching encoder as the output's packets are: NAL units with the source's
// length prefix in an avcC or hvcC stream (H.264: without the parameter sets the record holds).
Status AsSourcePacket(ExactWork& work, AVPacket* packet) {
  if (!(work.h264 || work.hevc) || work.nalLengthSize == 0) return Ok();
  std::vector<std::string_view> nals;
  for (std::string_view nal : exact::SplitAnnexB(packet->data, packet->size)) {
    const int type = exact::NalType(nal);
    if (!work.h264 || (type != exact::kNalSps && type != exact::kNalPps)) nals.push_back(nal);
  }
  return ReplacePacketData(packet, exact::LengthPrefixed(nals, work.nalLengthSize));
}

// HEVC: a copied key picture gets the source's parameter sets in band, after its access unit
// delimiter; its own, if it has any, follow and hold.
Status WithSourceParameterSets(ExactWork& work, AVPacket* packet) {
  const auto nals = exact::SplitLengthPrefixed(packet->data, packet->size, work.nalLengthSize);
  if (!nals) return Ok();  // unreadable: copied as it is (KeyStartOf lets no such packet start the copy)
  const char* data = reinterpret_cast<const char*>(packet->data);
  size_t delimiters = 0;
  for (std::string_view nal : *nals) {
    if (exact::HevcNalType(nal) != exact::kHevcNalAud) break;
    delimiters = static_cast<size_t>(nal.data() + nal.size() - data);
  }
  std::string combined(data, delimiters);
  combined += work.sourceParameterSetData;
  combined.append(data + delimiters, static_cast<size_t>(packet->size) - delimiters);
  return ReplacePacketData(packet, combined);
}

// Writes the re-encoded pictures, their decoding times lowered by `dtsShift`.
Status WriteEncoded(EngineState& state, int64_t dtsShift) {
  ExactWork& work = state.exact;
  std::vector<ff::PacketPtr> encoded = std::move(work.encoded);
  work.encoded.clear();
  for (ff::PacketPtr& packet : encoded) {
    packet->dts -= dtsShift;
    Status status = AsSourcePacket(work, packet.get());
    if (status.ok()) status = WriteVideo(state, packet.get());
    if (!status.ok()) return status;
  }
  return Ok();
}

// ---- Decoding the source ----

// What the decoder gave while the head is being made.
struct HeadPictures {
  bool complete = false;  // the first picture of the copied part (or one past the end) came
};

Status OnDecodedPicture(ConversionJob& job, EngineState& state, AVFrame* frame, HeadPictures& head) {
  ExactWork& work = state.exact;
  const double quantiser = exact::PictureQuantiser(frame);
  if (!std::isnan(quantiser) && work.phase == Phase::kHead) {
    work.quantiserSum += quantiser;
    ++work.quantiserCount;
  }
  if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT)) {
    return Refuse(job, "the source's pictures do not decode cleanly near the start");
  }
  const int64_t pts = frame->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) return Refuse(job, "a decoded picture has no time");
  if (pts >= work.firstCopiedPts) {
    // A copied picture: its hash is what the output must show.
    head.complete = true;
    if (work.hashesLeft > 0) {
      --work.hashesLeft;
      work.copiedHashes.emplace_back(pts, PictureHash(frame));
    }
    return Ok();
  }
  if (work.phase != Phase::kHead || !EndsAfterStart(work, pts, frame->pkt_duration)) return Ok();
  if (!BeforeEnd(work, pts)) {
    head.complete = true;
    return Ok();
  }
  if (work.headFirstPts == INT64_MIN) work.headFirstPts = pts;
  return EncodePicture(job, state, frame);
}

// Sends `packet` (null: the end) to the source decoder and takes the pictures it gives.
Status Decode(ConversionJob& job, EngineState& state, const AVPacket* packet, HeadPictures& head) {
  ExactWork& work = state.exact;
  const int sent = avcodec_send_packet(work.decoder.get(), packet);
  if (sent < 0 && sent != AVERROR_EOF) return Refuse(job, "the source's pictures do not decode near the start");
  ff::FramePtr frame(av_frame_alloc());
  if (!frame) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  for (;;) {
    const int received = avcodec_receive_frame(work.decoder.get(), frame.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return Ok();
    if (received < 0) return Refuse(job, "the source's pictures do not decode near the start");
    const Status handled = OnDecodedPicture(job, state, frame.get(), head);
    av_frame_unref(frame.get());
    if (!handled.ok()) return handled;
  }
}

exact::KeyStart KeyStartOf(const ExactWork& work, const AVStream& stream, const AVPacket* packet) {
  if (work.h264) return exact::H264KeyStart(packet->data, packet->size, work.nalLengthSize);
  if (work.hevc) return exact::HevcKeyStart(packet->data, packet->size, work.nalLengthSize);
  if (stream.codecpar->codec_id == AV_CODEC_ID_VP9) return exact::Vp9KeyStart(packet->data, packet->size);
  if (stream.codecpar->codec_id == AV_CODEC_ID_VP8) return exact::Vp8KeyStart(packet->data, packet->size);
  if (stream.codecpar->codec_id == AV_CODEC_ID_FLV1) return exact::KeyStart::Closed;
  const exact::Mpeg12Picture picture = exact::ReadMpeg12Picture(packet->data, packet->size);
  if (!picture.intra) return exact::KeyStart::Unreadable;
  // Without its sequence header a copied group would be read with the re-encoded part's.
  if (!picture.sequenceHeader) return exact::KeyStart::Open;
  return picture.closedGop || !work.reordered ? exact::KeyStart::Closed : exact::KeyStart::Open;
}

// HEVC and VP8: the decoders export no quantisers; the packets' headers give them (HEVC: an IDR
// picture's first slice, standing for its group; VP8: every frame's). Counted with the decoded
// pictures' quantisers in `sum` and `count`.
void NotePacketQuantiser(const ExactWork& work, const AVPacket* packet, double& sum, int& count) {
  double quantiser = NAN;
  if (work.hevc && (packet->flags & AV_PKT_FLAG_KEY)) {
    const auto nals = exact::SplitLengthPrefixed(packet->data, packet->size, work.nalLengthSize);
    if (!nals) return;
    const std::vector<std::string_view> sets(work.sourceParameterSets.begin(), work.sourceParameterSets.end());
    quantiser = exact::HevcIdrQuantiser(*nals, sets);
  } else if (work.vp8) {
    const exact::Vp8Frame frame = exact::ReadVp8Frame(packet->data, packet->size);
    if (frame.readable) quantiser = frame.quantiserIndex;
  }
  if (std::isnan(quantiser)) return;
  sum += quantiser;
  ++count;
}

// ---- Copying ----

Status CopyPacket(ConversionJob& job, EngineState& state, AVPacket* packet, bool feedDecoder);

// Writes the sound held while the head was read, now that the output's time 0 (`startTs`, the
// first picture shown) is known; `chosenStartTs` is the range's start. Of each stream, the
// packet that sound at time 0 is in comes first: after the packet before it, which its decoder
// primes on, where the container trims what lies before 0 (an MP4 edit list); elsewhere only the
// priming packet before the chosen start may come ahead of it, as the muxer moves every stream
// later by what lies before 0. A stream none of whose packets reaches time 0 yet begins as if
// nothing was held, its last packet kept for priming.
Status WriteHeldSound(EngineState& state, int64_t chosenStartTs) {
  ExactWork& work = state.exact;
  std::deque<ff::PacketPtr> held = std::move(work.heldSound);
  work.heldSound.clear();
  const bool trimmed = IsQuickTimeFamily(state.output.get());
  std::vector<size_t> firstKept(work.sound.size(), SIZE_MAX);
  for (size_t stream = 0; stream < work.sound.size(); ++stream) {
    const AVRational timeBase = state.input->streams[stream]->time_base;
    const int64_t origin = av_rescale_q(work.startTs, work.timeBase, timeBase);
    const int64_t chosen = av_rescale_q(chosenStartTs, work.timeBase, timeBase);
    size_t last = SIZE_MAX, beforeOrigin = SIZE_MAX, beforeChosen = SIZE_MAX, cover = SIZE_MAX;
    for (size_t i = 0; i < held.size() && cover == SIZE_MAX; ++i) {
      const AVPacket* packet = held[i].get();
      if (static_cast<size_t>(packet->stream_index) != stream) continue;
      const int64_t packetEnd = packet->pts + std::max<int64_t>(0, packet->duration);
      if (packetEnd > origin) {
        cover = i;
      } else {
        beforeOrigin = i;
      }
      if (packetEnd <= chosen) beforeChosen = i;
      last = i;
    }
    if (cover == SIZE_MAX) {
      if (last != SIZE_MAX) work.sound[stream].previous = std::move(held[last]);
      continue;
    }
    work.sound[stream].started = true;
    firstKept[stream] = trimmed && beforeOrigin != SIZE_MAX ? beforeOrigin : cover;
    if (!trimmed && beforeChosen != SIZE_MAX) firstKept[stream] = std::min(firstKept[stream], beforeChosen);
  }
  for (size_t i = 0; i < held.size(); ++i) {
    AVPacket* packet = held[i].get();
    if (packet == nullptr || i < firstKept[static_cast<size_t>(packet->stream_index)]) continue;
    const Status status = WriteSound(state, packet, packet->stream_index);
    if (!status.ok()) return status;
  }
  return Ok();
}

// The head is complete: its pictures, the sound held meanwhile and the copied packets that waited
// are written, in that order.
Status FinishHead(ConversionJob& job, EngineState& state) {
  ExactWork& work = state.exact;
  const Status finished = FinishEncoder(job, state);
  if (!finished.ok()) return finished;
  const bool copies = !work.copyQueue.empty();
  // Output time 0: the first picture shown.
  const int64_t chosenStartTs = work.startTs;
  if (work.headFirstPts != INT64_MIN) {
    work.startTs = work.headFirstPts;
  } else if (copies) {
    work.startTs = work.firstCopiedPts;
  }
  int64_t dtsShift = 0;
  if (copies && !work.encoded.empty()) {
    // The copied part's first decoding time may lie before the head's last one by the source's
    // reorder delay: the head's decoding times move back by that much (never past their own
    // presentation times, which stay).
    const int64_t firstCopiedDts = work.copyQueue.front()->dts;
    dtsShift = std::max<int64_t>(0, work.encoded.back()->dts - firstCopiedDts + 1);
    work.headSeam = static_cast<double>(work.firstCopiedPts - work.startTs) * av_q2d(work.timeBase);
  }
  Status status = WriteEncoded(state, dtsShift);
  if (!status.ok()) return status;
  work.phase = copies ? Phase::kCopy : Phase::kDone;
  status = WriteHeldSound(state, chosenStartTs);
  if (!status.ok()) return status;
  std::deque<ff::PacketPtr> queued = std::move(work.copyQueue);
  work.copyQueue.clear();
  for (ff::PacketPtr& packet : queued) {
    if (work.phase != Phase::kCopy) break;
    status = CopyPacket(job, state, packet.get(), false);
    if (!status.ok()) return status;
  }
  return Ok();
}

// The first copied packet's decoding time when the demuxer gives none (Matroska, after a seek):
// its presentation time less the source's reorder delay.
int64_t FirstCopiedDts(EngineState& state, int64_t pts) {
  const AVStream* in = InputVideo(state);
  const AVRational rate = in->avg_frame_rate.num > 0 ? in->avg_frame_rate : in->r_frame_rate;
  const int64_t frame = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), state.exact.timeBase) : 1;
  return pts - frame * in->codecpar->video_delay;
}

// A later packet without a decoding time gets one right after the last written, at most its
// presentation time.
Status SettleDts(ConversionJob& job, EngineState& state, AVPacket* packet) {
  ExactWork& work = state.exact;
  if (TimestampInRange(packet->dts)) return Ok();
  packet->dts = work.lastWrittenDts == INT64_MIN ? FirstCopiedDts(state, packet->pts) : work.lastWrittenDts + 1;
  if (packet->dts > packet->pts) return Refuse(job, "the copied pictures carry no decoding times to keep in order");
  return Ok();
}

// The last group: the pictures before the end that come after the first picture past it in
// decoding order are decoded from the group's key picture and re-encoded as a group of their own.
Status FinishTail(ConversionJob& job, EngineState& state) {
  ExactWork& work = state.exact;
  work.phase = Phase::kDone;
  if (work.group.empty()) return Ok();
  int error = 0;
  ff::CodecContextPtr decoder = exact::OpenPictureDecoder(*InputVideo(state), &error);
  if (!decoder) return Fail(FailureStep::PrepareDecoder, error);
  std::vector<ff::FramePtr> missing;
  double quantiserSum = 0;
  int quantiserCount = 0;
  ff::FramePtr frame(av_frame_alloc());
  if (!frame) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  // The decoder gives its pictures in showing order: once one at or past the end came out, every
  // picture before the end has, and the rest of the group need not be decoded.
  bool pastEnd = false;
  auto receive = [&]() -> Status {
    for (;;) {
      const int received = avcodec_receive_frame(decoder.get(), frame.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return Ok();
      if (received < 0) return Refuse(job, "the last group of pictures does not decode");
      const double quantiser = exact::PictureQuantiser(frame.get());
      if (!std::isnan(quantiser)) {
        quantiserSum += quantiser;
        ++quantiserCount;
      }
      const int64_t pts = frame->best_effort_timestamp;
      if (pts != AV_NOPTS_VALUE && !BeforeEnd(work, pts)) pastEnd = true;
      const bool written = std::find(work.groupWritten.begin(), work.groupWritten.end(), pts) != work.groupWritten.end();
      if (pts != AV_NOPTS_VALUE && BeforeEnd(work, pts) && pts >= work.startTs && !written) {
        if (pts <= work.maxWrittenPts) return Refuse(job, "a picture before the end lies among the copied ones");
        av_frame_remove_side_data(frame.get(), AV_FRAME_DATA_VIDEO_ENC_PARAMS);
        missing.emplace_back(av_frame_clone(frame.get()));
        if (!missing.back()) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
      }
      av_frame_unref(frame.get());
    }
  };
  for (const ff::PacketPtr& packet : work.group) {
    if (pastEnd) break;
    if (avcodec_send_packet(decoder.get(), packet.get()) < 0) return Refuse(job, "the last group of pictures does not decode");
    const Status status = receive();
    if (!status.ok()) return status;
  }
  avcodec_send_packet(decoder.get(), nullptr);
  Status status = receive();
  if (!status.ok()) return status;
  if (missing.empty()) return Ok();  // no picture before the end refers past it: all copied
  if (KeyStartOf(work, *InputVideo(state), work.group.front().get()) != exact::KeyStart::Closed) {
    return Refuse(job, "the last group of pictures does not start with a closed key picture");
  }

  const int64_t seamPts = missing.front()->best_effort_timestamp;
  for (const ff::PacketPtr& packet : work.group) NotePacketQuantiser(work, packet.get(), quantiserSum, quantiserCount);
  work.quantiserSum = quantiserSum;
  work.quantiserCount = quantiserCount;
  for (ff::FramePtr& picture : missing) {
    status = EncodePicture(job, state, picture.get());
    if (!status.ok()) return status;
  }
  status = FinishEncoder(job, state);
  if (!status.ok()) return status;
  if (!work.encoded.empty() && work.encoded.front()->dts <= work.lastWrittenDts) {
    return Refuse(job, "the re-encoded end would decode before the copied pictures");
  }
  work.seams.push_back(static_cast<double>(seamPts - work.startTs) * av_q2d(work.timeBase));
  return WriteEncoded(state, 0);
}

Status KeepInGroup(ExactWork& work, const AVPacket* packet) {
  ff::PacketPtr kept = Clone(packet);
  if (!kept) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
  work.group.push_back(std::move(kept));
  return Ok();
}

// A packet of the copied part (`feedDecoder`: the source decoder still owes the first copied
// pictures' hashes and has not had it).
Status CopyPacket(ConversionJob& job, EngineState& state, AVPacket* packet, bool feedDecoder) {
  ExactWork& work = state.exact;
  const bool key = packet->flags & AV_PKT_FLAG_KEY;
  if (key) {
    // A new group: the tail, if there is one, starts at its key picture.
    work.group.clear();
    work.groupWritten.clear();
  }
  Status status = KeepInGroup(work, packet);
  if (!status.ok()) return status;
  if (packet->pts < work.maxWrittenPts) work.reordered = true;
  if (feedDecoder && work.decoder && work.hashesLeft > 0) {
    HeadPictures head;
    status = Decode(job, state, packet, head);
    if (!status.ok()) return status;
  }
  if (work.hashesLeft == 0) work.decoder.reset();
  if (!BeforeEnd(work, packet->pts)) {
    // Pictures before the end may still follow it in decoding order, when the source reorders.
    work.phase = work.reordered ? Phase::kClosing : Phase::kDone;
    return Ok();
  }
  // Leading pictures of the first copied group that are shown before the start (an MPEG-2 closed
  // group's B pictures): nothing refers to them.
  if (!EndsAfterStart(work, packet->pts, packet->duration)) return Ok();
  status = SettleDts(job, state, packet);
  if (!status.ok()) return status;
  if (packet->dts <= work.lastWrittenDts) return Refuse(job, "the copied pictures' decoding times run backwards");
  work.groupWritten.push_back(packet->pts);
  if (work.hevc && key) {
    status = WithSourceParameterSets(work, packet);
    if (!status.ok()) return status;
  }
  if (packet->pts == work.firstCopiedPts && spoilCopiesForTests.load(std::memory_order_relaxed) && packet->size > 0) {
    // The group keeps its own reference to the source's bytes.
    if (av_packet_make_writable(packet) < 0) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
    packet->data[packet->size / 2] ^= 0xFF;
  }
  return WriteVideo(state, packet);
}

Status ClosingPacket(ConversionJob& job, EngineState& state, AVPacket* packet) {
  ExactWork& work = state.exact;
  if ((packet->flags & AV_PKT_FLAG_KEY) || work.group.size() >= kMostClosingPackets) return FinishTail(job, state);
  return KeepInGroup(work, packet);
}

Status HeadPacket(ConversionJob& job, EngineState& state, AVPacket* packet) {
  ExactWork& work = state.exact;
  const AVStream& stream = *InputVideo(state);
  const bool key = packet->flags & AV_PKT_FLAG_KEY;
  if (!work.sawKey) {
    if (!key) return Ok();  // nothing before the first key picture decodes
    if (packet->pts > work.startTs + SlackTs(work) && work.earlierSeeks < kMostEarlierSeeks) {
      work.seekEarlier = true;  // the pictures from the start to here need an earlier key picture
      return Ok();
    }
    work.sawKey = true;
  }
  if (!work.encoder) NotePacketQuantiser(work, packet, work.quantiserSum, work.quantiserCount);
  const bool copying = work.firstCopiedPts != INT64_MAX;
  if (key && !copying && BeforeEnd(work, packet->pts)) {
    const exact::KeyStart start = KeyStartOf(work, stream, packet);
    if (start != exact::KeyStart::Closed) {
      return Refuse(job, "the key picture at " + SecondsText(packet->pts * av_q2d(work.timeBase)) +
                             " does not start a closed group of pictures (an open GOP or a recovery point)");
    }
    if (EndsAfterStart(work, packet->pts, packet->duration)) work.firstCopiedPts = packet->pts;
  }
  if (work.firstCopiedPts != INT64_MAX && EndsAfterStart(work, packet->pts, packet->duration)) {
    ff::PacketPtr queued = Clone(packet);
    if (!queued) return Fail(FailureStep::OutOfMemory, AVERROR(ENOMEM));
    if (work.copyQueue.empty() && !TimestampInRange(queued->dts)) queued->dts = FirstCopiedDts(state, queued->pts);
    work.firstCopiedPts = std::min(work.firstCopiedPts, packet->pts);
    work.copyQueue.push_back(std::move(queued));
  }
  HeadPictures head;
  const Status decoded = Decode(job, state, packet, head);
  if (!decoded.ok()) return decoded;
  return head.complete ? FinishHead(job, state) : Ok();
}

// MPEG-1/2: a program stream gives some pictures no presentation time and others their
// neighbour's. Each picture's time is its group's (the key picture's time less its temporal
// reference) plus its own temporal reference. A time the demuxer gives that disagrees by more
// than a picture (pulldown, a broken count) ends the exact cut.
Status SetMpegPictureTime(ConversionJob& job, ExactWork& work, AVPacket* packet) {
  const exact::Mpeg12Picture picture = exact::ReadMpeg12Picture(packet->data, packet->size);
  if (!picture.picture || work.frameTs <= 0) return Ok();
  if (picture.gopHeader) {
    work.groupOriginPts = INT64_MIN;
    if ((packet->flags & AV_PKT_FLAG_KEY) && TimestampInRange(packet->pts)) {
      work.groupOriginPts = packet->pts - picture.temporalReference * work.frameTs;
    }
  }
  if (work.groupOriginPts == INT64_MIN) return Ok();
  const int64_t pts = work.groupOriginPts + picture.temporalReference * work.frameTs;
  if (TimestampInRange(packet->pts) && std::llabs(packet->pts - pts) > work.frameTs) {
    return Refuse(job, "the pictures' temporal references disagree with their times");
  }
  packet->pts = pts;
  return Ok();
}

Status OnVideoPacket(ConversionJob& job, EngineState& state, AVPacket* packet) {
  ExactWork& work = state.exact;
  if (work.phase == Phase::kDone) return Ok();
  if (work.mpeg12) {
    const Status timed = SetMpegPictureTime(job, work, packet);
    if (!timed.ok()) return timed;
  }
  if (!TimestampInRange(packet->pts)) {
    if (work.phase == Phase::kHead && !work.sawKey && !(packet->flags & AV_PKT_FLAG_KEY)) return Ok();
    return Refuse(job, "the pictures carry no presentation times");
  }
  switch (work.phase) {
    case Phase::kHead: return HeadPacket(job, state, packet);
    case Phase::kCopy: return CopyPacket(job, state, packet, true);
    case Phase::kClosing: return ClosingPacket(job, state, packet);
    case Phase::kDone: break;
  }
  return Ok();
}

// The input has no more packets.
Status EndOfInput(ConversionJob& job, EngineState& state) {
  ExactWork& work = state.exact;
  if (work.phase == Phase::kHead && work.sawKey) {
    HeadPictures head;
    const Status decoded = Decode(job, state, nullptr, head);
    if (!decoded.ok()) return decoded;
    const Status finished = FinishHead(job, state);
    if (!finished.ok()) return finished;
  }
  if (work.phase == Phase::kClosing) return FinishTail(job, state);
  work.phase = Phase::kDone;
  return Ok();
}

}  // namespace

Status SetUpExactCutStreams(ConversionJob& job, EngineState& state) {
  ExactWork& work = state.exact;
  work = ExactWork{};
  const AVFormatContext* input = state.input.get();
  // The fallback is chosen first: whatever stops the exact cut from here on, the indirect cut
  // knows its encoding.
  work.fallback = ChooseFallback(state);
  int pictures = 0;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* stream = input->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsCoverOrNavigation(input, stream, job.program)) {
      ++pictures;
      work.videoStream = static_cast<int>(i);
    }
  }
  if (pictures == 0) return Refuse(job, "the file has no pictures to cut exactly");
  if (pictures > 1) return Refuse(job, "files with several picture streams are not cut exactly");
  const AVStream* video = input->streams[work.videoStream];
  if (std::string reason = exact::UnsupportedPictures(*video); !reason.empty()) return Refuse(job, reason);
  if (avformat_query_codec(state.output.get()->oformat, video->codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 0) {
    return Refuse(job, "the output's container does not take the source's pictures");
  }
  const bool vpx = video->codecpar->codec_id == AV_CODEC_ID_VP8 || video->codecpar->codec_id == AV_CODEC_ID_VP9;
  if (vpx && !IsMatroska(state.output.get()->oformat)) {
    return Refuse(job, "VP8 and VP9 pictures are cut exactly only into WebM and Matroska files");
  }
  work.timeBase = video->time_base;
  work.h264 = video->codecpar->codec_id == AV_CODEC_ID_H264;
  work.hevc = video->codecpar->codec_id == AV_CODEC_ID_HEVC;
  work.vp8 = video->codecpar->codec_id == AV_CODEC_ID_VP8;
  work.mpeg12 = video->codecpar->codec_id == AV_CODEC_ID_MPEG1VIDEO || video->codecpar->codec_id == AV_CODEC_ID_MPEG2VIDEO;
  const AVRational rate = video->r_frame_rate.num > 0 ? video->r_frame_rate : video->avg_frame_rate;
  work.frameTs = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), work.timeBase) : 0;
  work.reordered = video->codecpar->video_delay > 0 || work.hevc || (work.h264 && video->codecpar->profile != FF_PROFILE_H264_BASELINE &&
                                                        video->codecpar->profile != FF_PROFILE_H264_CONSTRAINED_BASELINE);

  Status status = SetUpCopyStreams(job, state, true);
  if (!status.ok()) return status;
  work.outputVideo = state.slots[work.videoStream].outputIndex;
  if (work.outputVideo < 0) return Refuse(job, "the output does not carry the pictures");
  if (work.h264) status = SetUpH264(job, state, OutputStream(state, work.outputVideo));
  if (work.hevc) status = SetUpHevc(job, state, OutputStream(state, work.outputVideo));
  if (!status.ok()) return status;
  int error = 0;
  work.decoder = exact::OpenPictureDecoder(*video, &error);
  if (!work.decoder) return Fail(FailureStep::PrepareDecoder, error);
  work.sound.resize(input->nb_streams);
  work.hashesLeft = kHashedPictures;
  return Ok();
}

// Seeks the input further back than the last time, and forgets what the head read since.
Status SeekEarlier(ConversionJob& job, EngineState& state, int index) {
  ExactWork& work = state.exact;
  ++work.earlierSeeks;
  work.seekEarlier = false;
  work.sawKey = false;
  work.firstCopiedPts = INT64_MAX;
  work.copyQueue.clear();
  work.heldSound.clear();
  for (ExactWork::Sound& sound : work.sound) sound = ExactWork::Sound{};
  work.groupOriginPts = INT64_MIN;
  avcodec_flush_buffers(work.decoder.get());
  const double before = std::pow(4.0, work.earlierSeeks - 1);
  const double target = static_cast<double>(work.startTs) * av_q2d(work.timeBase) - before;
  if (work.earlierSeeks == kMostEarlierSeeks || target <= state.inputStartSeconds ||
      av_seek_frame(state.input.get(), -1, static_cast<int64_t>(target * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD) < 0) {
    work.earlierSeeks = kMostEarlierSeeks;
    return ReopenInputAtStart(job, state, index);
  }
  return Ok();
}

Status ExactCutPackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end) {
  ExactWork& work = state.exact;
  const double startSeconds = state.cutStartSeconds;
  const double endSeconds = startSeconds + job.durationSeconds[index];
  work.startTs = std::llround(startSeconds / av_q2d(work.timeBase));
  work.endTs = std::llround(endSeconds / av_q2d(work.timeBase));
  AVPacket* packet = state.packet.get();
  while (ReadNextPacket(job, state.input.get(), packet, end)) {
    ff::PacketRef ref(packet);
    const int stream = packet->stream_index;
    if (stream < 0 || stream >= static_cast<int>(state.slots.size()) || state.slots[stream].outputIndex < 0) continue;
    NoteInputReached(state, packet);
    PublishProgress(job, state, index);
    const bool video = stream == work.videoStream;
    Status status = video ? OnVideoPacket(job, state, packet) : OnSoundPacket(state, packet);
    if (status.ok() && work.seekEarlier) status = SeekEarlier(job, state, index);
    if (!status.ok()) return status;
    if (work.phase == Phase::kDone && SoundEnded(state)) {
      end = ReadEnd::RangeEnd;
      return Ok();
    }
  }
  if (end == ReadEnd::Cancelled) return Ok();
  return EndOfInput(job, state);
}

void NoteExactCutForReadBack(EngineState& state) {
  ExactWork& work = state.exact;
  state.seamSeconds = work.seams;
  work.expected.clear();
  for (const auto& [pts, hash] : work.copiedHashes) {
    work.expected.push_back({work.outputVideo, static_cast<double>(pts - work.startTs) * av_q2d(work.timeBase), hash});
  }
}

ExactFallback ExactCutFallback(const EngineState& state) { return state.exact.fallback; }

void SpoilExactCopiesForTests(bool spoil) { spoilCopiesForTests.store(spoil, std::memory_order_relaxed); }


}  // namespace quandle::engine
