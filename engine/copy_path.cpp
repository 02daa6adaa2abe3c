// Direct mode: packets of the range are copied into the output without decoding; only their
// timestamps are rewritten so the output starts at 0.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "engine/engine_internal.h"
#include "engine/stream_rules.h"
#include "engine/flac_frame.h"
#include "engine/pcm_trim.h"
#include "engine/tag_copy.h"

namespace quandle::engine {

namespace {

// The Clip program keeps separate timestamp slots for the first three streams of a type when
// input streams 0 and 1, or 1 and 2, are both of that type; everything else uses slot 0.
bool SeparateSlots(const ConversionJob& job, const AVFormatContext* input, AVMediaType type) {
  return job.program == Program::Clip && video::SeparateSlots(*input, type);
}

int64_t Rebased(int64_t ts, int64_t base) { return TimestampInRange(ts) ? ts - base : ts; }

bool UsableBase(int64_t pts) { return pts > 0 && pts <= kTimestampCeiling; }

// Audio of a cut: the input's first audio packet sets the base when its pts is positive.
void RebaseCutAudio(EngineState& state, AVPacket* packet) {
  CutBases& cut = state.cut;
  if (!cut.audioSet) {
    cut.audioSet = true;
    if (UsableBase(packet->pts)) cut.audioBase = packet->pts;
  }
  packet->pts = Rebased(packet->pts, cut.audioBase);
  packet->dts = Rebased(packet->dts, cut.audioBase);
}

// Output stream for a packet of input stream `stream`: the table entry, or for a stream the
// first input did not have, its neighbour's (stream 1 for stream 0, else the one before).
int RouteCopiedPacket(const EngineState& state, int stream, AVMediaType type) {
  const std::vector<int>& table = type == AVMEDIA_TYPE_AUDIO ? state.audioOutputOf : state.videoOutputOf;
  auto entry = [&](int i) { return i >= 0 && i < static_cast<int>(table.size()) ? table[i] : -1; };
  const int direct = entry(stream);
  if (direct >= 0) return direct;
  return entry(stream == 0 ? 1 : stream - 1);
}

// A copied FLAC stream carries the source's STREAMINFO, whose sample count and MD5 describe the
// whole source. The FLAC muxer rewrites STREAMINFO at the end from the last one a packet brings,
// so every copied packet brings one with the samples written so far (MD5 left unknown).
constexpr int kStreamInfoSize = 34;

uint8_t* StreamInfoOf(AVCodecParameters* parameters) {
  if (parameters->codec_id != AV_CODEC_ID_FLAC || !parameters->extradata) return nullptr;
  if (parameters->extradata_size >= kStreamInfoSize + 8 && std::memcmp(parameters->extradata, "fLaC", 4) == 0) {
    return parameters->extradata + 8;
  }
  return parameters->extradata_size >= kStreamInfoSize ? parameters->extradata : nullptr;
}

void SetStreamInfoSamples(uint8_t* info, int64_t samples) {
  info[13] = static_cast<uint8_t>((info[13] & 0xF0) | ((samples >> 32) & 0x0F));
  for (int i = 0; i < 4; ++i) info[14 + i] = static_cast<uint8_t>(samples >> (24 - 8 * i));
}

void PrepareFlacCopy(EngineState& state, AVStream* out) {
  uint8_t* info = StreamInfoOf(out->codecpar);
  if (!info) return;
  std::memset(info + 18, 0, 16);  // MD5 of the decoded audio: unknown for a cut
  SetStreamInfoSamples(info, 0);  // the header does not claim the source's length
  if (std::strcmp(state.output.get()->oformat->name, "flac") != 0) return;
  state.flacStream = out->index;
  std::memcpy(state.flacStreamInfo.data(), info, kStreamInfoSize);
  state.flacSamples = 0;
  state.flacFrames = 0;
}

void UpdateFlacStreamInfo(EngineState& state, AVPacket* packet, const AVStream* out) {
  if (packet->stream_index != state.flacStream || packet->duration <= 0) return;
  state.flacSamples += av_rescale_q(packet->duration, out->time_base, AVRational{1, out->codecpar->sample_rate});
  SetStreamInfoSamples(state.flacStreamInfo.data(), state.flacSamples);
  if (uint8_t* side = av_packet_new_side_data(packet, AV_PKT_DATA_NEW_EXTRADATA, kStreamInfoSize)) {
    std::memcpy(side, state.flacStreamInfo.data(), kStreamInfoSize);
  }
}

// An MPEG audio decoder puts out this many samples (528 + 1) before the first one the encoder
// was given; LAME headers count the encoder's own delay after them.
constexpr uint32_t kMp3DecoderDelay = 529;
constexpr int kSkipSamplesSize = 10;  // AV_PKT_DATA_SKIP_SAMPLES: skip, discard (LE 32 bit), two reasons

// The MP3 muxer takes the LAME header's encoder delay from the first copied packet with
// skip-samples side data (its skip less 529) and the padding from the last packet written (0 when
// that one has none). The demuxer puts the source's delay on the file's first frame only, and its
// padding, with a skip of 0, on the real last frames, where a skip of 0 would give a delay of -529
// (written as 3567). So every packet's skip says the output's own delay: the source's when the
// output starts at the source's first frame, otherwise none; padding stays where the demuxer put it.
void KeepMp3Delay(EngineState& state, AVPacket* packet) {
  if (packet->stream_index != state.mp3Stream) return;
  size_t size = 0;
  uint8_t* side = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
  const bool hasSkip = side && size >= kSkipSamplesSize;
  if (state.mp3StartSkip < 0) {
    state.mp3StartSkip = hasSkip && AV_RL32(side) > kMp3DecoderDelay ? AV_RL32(side) : kMp3DecoderDelay;
  }
  if (hasSkip) AV_WL32(side, static_cast<uint32_t>(state.mp3StartSkip));
}

// AAC copied into an AVI: the AVI demuxer reports the source's block size (the frame's largest
// size in bytes), and an AVI muxer handed one writes the stream as fixed-size blocks, whose
// times a reader counts in bytes: every packet read back is at time 0 and the sound does not
// play in step. With no block size the stream is written one frame per chunk, as an encoder
// writes it.
void KeepAviSoundPerFrame(const AVFormatContext* output, AVCodecParameters* parameters) {
  if (parameters->codec_id == AV_CODEC_ID_AAC && std::strcmp(output->oformat->name, "avi") == 0) {
    parameters->block_align = 0;
  }
}

void CopyDisplayMatrix(const AVStream* from, AVStream* to) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(from, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix) return;
  if (uint8_t* copy = av_stream_new_side_data(to, AV_PKT_DATA_DISPLAYMATRIX, size)) std::memcpy(copy, matrix, size);
}

}  // namespace

Status SetUpCopyStreams(const ConversionJob& job, EngineState& state, bool firstInput) {
  if (!firstInput) return Ok();  // later inputs of a direct join feed the first input's streams
  AVFormatContext* input = state.input.get();
  AVFormatContext* output = state.output.get();
  state.audioOutputOf.assign(input->nb_streams, -1);
  state.videoOutputOf.assign(input->nb_streams, -1);

  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* in = input->streams[i];
    const AVMediaType type = in->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) continue;
    if (IsCoverOrNavigation(input, in, job.program)) continue;

    AVStream* out = avformat_new_stream(output, nullptr);
    if (!out) return Fail(FailureStep::AddOutputStream, AVERROR(ENOMEM));
    const int result = avcodec_parameters_copy(out->codecpar, in->codecpar);
    if (result < 0) return Fail(FailureStep::AddOutputStream, result);
    out->codecpar->codec_tag = 0;
    if (type == AVMEDIA_TYPE_AUDIO) KeepAviSoundPerFrame(output, out->codecpar);
    if (!job.joinMode && type == AVMEDIA_TYPE_AUDIO) PrepareFlacCopy(state, out);
    if (out->codecpar->codec_id == AV_CODEC_ID_MP3 && std::strcmp(output->oformat->name, "mp3") == 0) {
      state.mp3Stream = out->index;
    }
    out->time_base = in->time_base;
    state.slots[i].outputIndex = out->index;
    CopyUserTags(in->metadata, &out->metadata, true);
    if (type == AVMEDIA_TYPE_VIDEO) {
      CopyDisplayMatrix(in, out);
      out->avg_frame_rate = in->avg_frame_rate;
      state.videoOutputOf[i] = out->index;
      if (state.outputVideoStream < 0) state.outputVideoStream = out->index;
    } else {
      state.audioOutputOf[i] = out->index;
      if (state.outputAudioStream < 0) state.outputAudioStream = out->index;
    }
  }

  return CopyTagsForCopy(state);
}

namespace {

// A direct cut with pictures (the Clip program): what the read loop keeps between packets.
struct PictureCut {
  bool hasAudio = false;
  bool audioEnded = false;
  bool videoEnded = false;
};

// Sound the demuxer gives before the cut's first key frame is held, not dropped: some files
// (phones) store up to a second of sound ahead of the pictures it goes with. Held sound older than
// this behind the newest is let go: no file stores its sound that far ahead.
constexpr double kHeldSoundSeconds = 5.0;

void HoldSound(EngineState& state, const AVPacket* packet, AVRational timeBase) {
  ff::PacketPtr copy(av_packet_clone(packet));
  if (!copy) return;  // out of memory: that sound is lost, as before the key frame it would be
  std::deque<ff::PacketPtr>& held = state.video.heldSound;
  held.push_back(std::move(copy));
  const int64_t newest = held.back()->pts;
  while (held.size() > 1 && TimestampInRange(newest) && TimestampInRange(held.front()->pts) &&
         (newest - held.front()->pts) * av_q2d(timeBase) > kHeldSoundSeconds) {
    held.pop_front();
  }
}

// Cuts a PCM packet at the cut's edges: [from, to) in the output stream's time base. False when
// none of it lies there; other codecs pass whole.
bool TrimPcm(const AVStream* out, AVPacket* packet, int64_t from, int64_t to) {
  const int frameBytes = PcmFrameBytes(out->codecpar);
  if (frameBytes == 0 || !TimestampInRange(packet->pts)) return true;
  return TrimPcmPacket(packet, out->time_base, out->codecpar->sample_rate, frameBytes, from, to);
}

// One packet of a direct cut with pictures, its times already in the output stream's time base:
// admitted to the cut clock, kept within the range, written. `ended` turns true once both sound
// and pictures have passed the cut's end.
Status WriteClockedPacket(ConversionJob& job, EngineState& state, int index, PictureCut& cut, AVPacket* packet,
                          bool audio, int slot, bool& ended) {
  VideoWork& video = state.video;
  const AVStream* out = state.output.get()->streams[packet->stream_index];
  if (audio && !video.cutClock.started()) {
    HoldSound(state, packet, out->time_base);
    return Ok();
  }
  const bool started = video.cutClock.started();
  if (!video.cutClock.Admit(audio ? video::CopyCutClock::Kind::kAudio : video::CopyCutClock::Kind::kVideo,
                            audio ? packet->stream_index : slot, out->time_base, packet->flags & AV_PKT_FLAG_KEY,
                            &packet->pts, &packet->dts, packet->duration)) {
    return Ok();
  }
  // The cut ends at its chosen end: what lies between the key frame and the start is extra.
  if (!started) video.cutPrerollSeconds = std::max(0.0, job.startSeconds[index] - video.cutClock.startSeconds());
  // Sound ends with the last packet that starts before the end; pictures with the last
  // packet decoded before it (a reordered picture needs the one decoded after it).
  const double limit = job.durationSeconds[index] + video.cutPrerollSeconds;
  const int64_t t = audio || !TimestampInRange(packet->dts) ? packet->pts : packet->dts;
  bool pastEnd = TimestampInRange(t) && t * av_q2d(out->time_base) >= limit;
  if (!pastEnd && audio && !TrimPcm(out, packet, 0, std::llround(limit / av_q2d(out->time_base)))) {
    if (packet->pts < 0) return Ok();  // PCM wholly before the key frame
    pastEnd = true;
  }
  if (pastEnd) {
    (audio ? cut.audioEnded : cut.videoEnded) = true;
    ended = cut.videoEnded && (cut.audioEnded || !cut.hasAudio);
    return Ok();
  }
  if ((audio && cut.audioEnded) || (!audio && cut.videoEnded)) return Ok();

  if (audio) {
    state.audioTimeBase = out->time_base;
    if (TimestampInRange(packet->pts)) state.audioPosSeconds[slot] = packet->pts * av_q2d(out->time_base);
  } else {
    state.videoTimeBase = out->time_base;
    if (TimestampInRange(packet->pts)) state.videoPosSeconds[slot] = packet->pts * av_q2d(out->time_base);
  }
  const Status written = WriteOutputPacket(state, packet);
  if (!written.ok() || audio || started || !video.cutClock.started()) return written;

  // The first key frame fixed the cut's start: the sound held before it goes in now.
  std::deque<ff::PacketPtr> held = std::move(video.heldSound);
  video.heldSound.clear();
  for (ff::PacketPtr& sound : held) {
    const Status status = WriteClockedPacket(job, state, index, cut, sound.get(), true, 0, ended);
    if (!status.ok()) return status;
  }
  return Ok();
}

// One sound packet of a direct cut of sound alone, its times in the output stream's time base.
// PCM is cut at the range's exact samples; `rangeEnd` turns true when a PCM packet lies wholly
// after the range.
Status WriteSoundCutPacket(ConversionJob& job, EngineState& state, int index, AVPacket* packet, bool& rangeEnd) {
  const AVStream* out = state.output.get()->streams[packet->stream_index];
  if (PcmFrameBytes(out->codecpar) > 0 && TimestampInRange(packet->pts)) {
    const double startSeconds = job.startSeconds[index] > 0 ? job.startSeconds[index] : state.inputStartSeconds;
    const int64_t from = std::llround(startSeconds / av_q2d(out->time_base));
    const int64_t to = from + std::llround(job.durationSeconds[index] / av_q2d(out->time_base));
    if (!TrimPcm(out, packet, from, to)) {
      rangeEnd = packet->pts >= to;
      return Ok();
    }
  }
  // A packet that ends before the range starts holds none of it: the seek found nothing nearer
  // (a file cut short, a gap in the sound).
  if (job.startSeconds[index] > 0 && TimestampInRange(packet->pts) && packet->duration > 0 &&
      (packet->pts + packet->duration) * av_q2d(out->time_base) <= job.startSeconds[index]) {
    return Ok();
  }
  RebaseCutAudio(state, packet);
  if (packet->stream_index == state.flacStream) {
    // Frame headers count from the output's start; a packet that is not one clean frame keeps its own.
    RenumberFlacFrame(packet, static_cast<uint64_t>(state.flacFrames++), static_cast<uint64_t>(state.flacSamples));
  }
  UpdateFlacStreamInfo(state, packet, out);
  state.audioTimeBase = out->time_base;
  if (TimestampInRange(packet->pts)) state.audioPosSeconds[0] = packet->pts * av_q2d(out->time_base);
  return WriteOutputPacket(state, packet);
}

// Packets a later input of a direct join reads ahead to find where its time starts, at most
// (enough for every stream's first packet in any sane interleaving).
constexpr size_t kMostPeekedPackets = 2000;

// The packets of the current input: first those read ahead, then the demuxer's.
class CopySource {
 public:
  CopySource(ConversionJob& job, AVFormatContext* input) : job_(job), input_(input) {}

  // Like ReadNextPacket: false when the loop ends, with `end` saying why.
  bool Next(AVPacket* packet, ReadEnd& end) {
    if (!peeked_.empty()) {
      if (job_.cancelRequested.load(std::memory_order_relaxed)) {
        end = ReadEnd::Cancelled;
        return false;
      }
      av_packet_move_ref(packet, peeked_.front().get());
      peeked_.pop_front();
      return true;
    }
    if (peekEnded_) {
      end = peekEnd_;
      return false;
    }
    return ReadNextPacket(job_, input_, packet, end);
  }

  // Reads ahead until every stream `copied` accepts has given its first packet; returns the
  // earliest presentation time among them in microseconds, or `fallbackUs` when none came.
  template <typename Copied>
  int64_t PeekOrigin(AVPacket* packet, Copied copied, int64_t fallbackUs) {
    std::vector<bool> seen(input_->nb_streams, false);
    size_t wanted = 0;
    for (unsigned i = 0; i < input_->nb_streams; ++i) wanted += copied(static_cast<int>(i)) ? 1 : 0;
    int64_t originUs = INT64_MAX;
    while (wanted > 0 && peeked_.size() < kMostPeekedPackets) {
      if (!ReadNextPacket(job_, input_, packet, peekEnd_)) {
        peekEnded_ = true;
        break;
      }
      const int stream = packet->stream_index;
      if (stream >= 0 && stream < static_cast<int>(seen.size()) && !seen[stream] && copied(stream)) {
        seen[stream] = true;
        --wanted;
        if (TimestampInRange(packet->pts)) {
          originUs = std::min(originUs, av_rescale_q(packet->pts, input_->streams[stream]->time_base, AV_TIME_BASE_Q));
        }
      }
      ff::PacketPtr kept(av_packet_alloc());
      if (!kept) break;  // out of memory: what was read so far is replayed, the rest read on
      av_packet_move_ref(kept.get(), packet);
      peeked_.push_back(std::move(kept));
    }
    return originUs == INT64_MAX ? fallbackUs : originUs;
  }

 private:
  ConversionJob& job_;
  AVFormatContext* input_;
  std::deque<ff::PacketPtr> peeked_;
  bool peekEnded_ = false;
  ReadEnd peekEnd_ = ReadEnd::EndOfInput;
};

}  // namespace

Status FindCopyCutKeyFrame(ConversionJob& job, EngineState& state, int index) {
  AVFormatContext* input = state.input.get();
  AVPacket* packet = state.packet.get();
  const auto startUs = static_cast<int64_t>(state.cutStartSeconds * 1e6);
  int64_t keyUs = INT64_MIN;
  ReadEnd end = ReadEnd::EndOfInput;
  while (ReadNextPacket(job, input, packet, end)) {
    ff::PacketRef ref(packet);
    const int stream = packet->stream_index;
    if (stream < 0 || stream >= static_cast<int>(state.videoOutputOf.size()) || state.videoOutputOf[stream] < 0) continue;
    const int64_t t = TimestampInRange(packet->pts) ? packet->pts : packet->dts;
    if (!TimestampInRange(t)) continue;
    const int64_t us = av_rescale_q(t, input->streams[stream]->time_base, AV_TIME_BASE_Q);
    if (us > startUs) break;
    if (packet->flags & AV_PKT_FLAG_KEY) keyUs = std::max(keyUs, us);
  }
  if (end == ReadEnd::Cancelled) return Ok();  // the read loop sees the cancel too
  state.video.cutClock.StartNoEarlierThan(keyUs);
  return ReopenInputAtStart(job, state, index);
}

Status CopyPackets(ConversionJob& job, EngineState& state, int index, ReadEnd& end) {
  AVFormatContext* input = state.input.get();
  AVFormatContext* output = state.output.get();
  AVPacket* packet = state.packet.get();
  const bool firstInput = index == 0;
  // A cut with pictures starts at a key frame and keeps the sound in step with it.
  const bool pictureClock = !job.joinMode && job.program == Program::Clip &&
                            std::any_of(state.videoOutputOf.begin(), state.videoOutputOf.end(),
                                        [](int out) { return out >= 0; });
  PictureCut cut;
  cut.hasAudio = std::any_of(state.audioOutputOf.begin(), state.audioOutputOf.end(), [](int out) { return out >= 0; });

  CopySource source(job, input);
  if (job.joinMode) {
    const int64_t startUs = input->start_time == AV_NOPTS_VALUE ? 0 : input->start_time;
    auto copied = [&](int stream) {
      const AVMediaType type = input->streams[stream]->codecpar->codec_type;
      if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) return false;
      return (firstInput ? state.slots[stream].outputIndex : RouteCopiedPacket(state, stream, type)) >= 0;
    };
    state.video.joinInputOriginUs = firstInput ? startUs : source.PeekOrigin(packet, copied, startUs);
  }

  while (source.Next(packet, end)) {
    ff::PacketRef ref(packet);

    const int stream = packet->stream_index;
    if (stream < 0 || stream >= static_cast<int>(state.slots.size())) continue;  // appeared mid-file
    const AVStream* in = input->streams[stream];
    const AVMediaType type = in->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) continue;
    const int outIndex = firstInput ? state.slots[stream].outputIndex : RouteCopiedPacket(state, stream, type);
    if (outIndex < 0) continue;
    NoteInputReached(state, packet);

    if (!job.joinMode) {
      if (!pictureClock && RangeEndReached(job, state, index)) {
        end = ReadEnd::RangeEnd;
        return Ok();
      }
    } else {
      job.durationSeconds[index] = job.totalSeconds;
    }
    PublishProgress(job, state, index);

    const AVStream* out = output->streams[outIndex];
    const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
    packet->pts = av_rescale_q_rnd(packet->pts, in->time_base, out->time_base, rounding);
    packet->dts = av_rescale_q_rnd(packet->dts, in->time_base, out->time_base, rounding);
    packet->duration = av_rescale_q(packet->duration, in->time_base, out->time_base);
    packet->pos = -1;
    packet->stream_index = outIndex;
    KeepMp3Delay(state, packet);

    Status status;
    bool rangeEnd = false;
    if (job.joinMode) {
      status = JoinCopyPacket(state, packet, type, stream);
      if (status.ok()) status = WriteOutputPacket(state, packet);
    } else if (pictureClock) {
      const int slot = video::SlotOf(stream, SeparateSlots(job, input, type));
      status = WriteClockedPacket(job, state, index, cut, packet, type == AVMEDIA_TYPE_AUDIO, slot, rangeEnd);
    } else if (type == AVMEDIA_TYPE_AUDIO) {
      status = WriteSoundCutPacket(job, state, index, packet, rangeEnd);
    } else {
      state.videoTimeBase = out->time_base;
      if (TimestampInRange(packet->pts)) state.videoPosSeconds[0] = packet->pts * av_q2d(out->time_base);
      status = WriteOutputPacket(state, packet);
    }
    if (!status.ok()) return status;
    if (rangeEnd) {
      end = ReadEnd::RangeEnd;
      return Ok();
    }
  }
  return Ok();
}

}  // namespace quandle::engine
