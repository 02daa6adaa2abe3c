/*
 * Works out how copied sound packets split into blocks that decode on their own, and cuts a packet
 * down to whole blocks. CopiedSampleBlocks gives one-sample-of-every-channel blocks for plain PCM
 * and block_align-byte blocks for IMA and MS ADPCM. TrimBlockPacket uses those sizes to move the
 * packet's data pointer and shrink its size, then rewrites pts, dts and duration to match.
 */
#include "engine/pcm_trim.h"

#include <algorithm>

#include "engine/engine_state.h"

namespace quandle::engine {

namespace {

// Bytes of one sample of every channel when the codec's packets are plain interleaved samples
// (PCM of 8 to 64 bits, A-law, mu-law); 0 for any other codec.
int PcmFrameBytes(const AVCodecParameters* parameters) {
  switch (parameters->codec_id) {
    case AV_CODEC_ID_PCM_S16LE: case AV_CODEC_ID_PCM_S16BE: case AV_CODEC_ID_PCM_U16LE:
    case AV_CODEC_ID_PCM_U16BE: case AV_CODEC_ID_PCM_S8:    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_MULAW: case AV_CODEC_ID_PCM_ALAW:  case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE: case AV_CODEC_ID_PCM_U32LE: case AV_CODEC_ID_PCM_U32BE:
    case AV_CODEC_ID_PCM_S24LE: case AV_CODEC_ID_PCM_S24BE: case AV_CODEC_ID_PCM_U24LE:
    case AV_CODEC_ID_PCM_U24BE: case AV_CODEC_ID_PCM_F32BE: case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F64BE: case AV_CODEC_ID_PCM_F64LE: case AV_CODEC_ID_PCM_S64LE:
    case AV_CODEC_ID_PCM_S64BE: case AV_CODEC_ID_PCM_F16LE: case AV_CODEC_ID_PCM_F24LE:
      break;
    default:
      return 0;
  }
  const int channels = parameters->ch_layout.nb_channels;
  // Whole bytes per sample times channels: 24-bit stereo gives 24 / 8 * 2 = 6 bytes per block.
  const int bytes = av_get_bits_per_sample(parameters->codec_id) / 8 * channels;
  if (channels <= 0 || bytes <= 0 || parameters->sample_rate <= 0) return 0;
  // A container that groups samples otherwise (block_align not one sample) is left whole.
  if (parameters->block_align > 0 && parameters->block_align != bytes) return 0;
  return bytes;
}

}  // namespace

SampleBlocks CopiedSampleBlocks(const AVCodecParameters* parameters) {
  if (const int bytes = PcmFrameBytes(parameters); bytes > 0) return {bytes, 1};
  switch (parameters->codec_id) {
    case AV_CODEC_ID_ADPCM_IMA_WAV:
    case AV_CODEC_ID_ADPCM_MS: {
      if (parameters->block_align <= 0 || parameters->sample_rate <= 0) return {};
      // The codec's own count of the samples one block_align-byte packet decodes to; a count of 0
      // or less leaves the packet whole.
      const int samples = av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(parameters),
                                                       parameters->block_align);
      if (samples <= 0) return {};
      return {parameters->block_align, samples};
    }
    default:
      return {};
  }
}

bool TrimBlockPacket(AVPacket* packet, AVRational timeBase, int sampleRate, SampleBlocks blocks, int64_t from,
                     int64_t to) {
  if (!TimestampInRange(packet->pts) || blocks.bytes <= 0 || blocks.samples <= 0 || sampleRate <= 0) return false;
  const AVRational sampleBase{1, sampleRate};
  // Rounded to the nearest sample; PASS_MINMAX makes av_rescale_q_rnd hand INT64_MIN and INT64_MAX
  // through unchanged.
  const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
  const int64_t count = packet->size / blocks.bytes;
  const int64_t headSamples = av_rescale_q_rnd(from - packet->pts, timeBase, sampleBase, rounding);
  const int64_t endSamples = av_rescale_q_rnd(to - packet->pts, timeBase, sampleBase, rounding);
  // Whole blocks: from the one holding the first sample wanted to the one holding the last.
  const int64_t head = std::clamp<int64_t>(headSamples >= 0 ? headSamples / blocks.samples : 0, 0, count);
  // The head rounds down and the end rounds up. With 1000-sample blocks, samples 1500 to 3200 keep
  // blocks 1 to 4 (1500 / 1000 = 1, (3200 + 999) / 1000 = 4), so up to one block of extra sound
  // may stay on each side.
  const int64_t end = std::clamp<int64_t>(endSamples > 0 ? (endSamples + blocks.samples - 1) / blocks.samples : 0,
                                          0, count);
  if (end <= head) return false;
  packet->data += head * blocks.bytes;
  packet->size = static_cast<int>((end - head) * blocks.bytes);
  // pts moves to the first kept block's first sample, which may lie up to one block before `from`.
  // dts is set equal to it because each block decodes on its own.
  packet->pts += av_rescale_q(head * blocks.samples, sampleBase, timeBase);
  packet->dts = packet->pts;
  packet->duration = av_rescale_q((end - head) * blocks.samples, sampleBase, timeBase);
  return true;
}

}  // namespace quandle::engine
