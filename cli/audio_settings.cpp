#include "cli/audio_settings.h"

#include <algorithm>
#include <set>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/video_codec_names.h"

namespace quandle::cli {

namespace {

// MP3 bit rates, kilobits per second, of each MPEG version (chosen by the sample rate).
constexpr int kMpeg1Kbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};  // 32-48 kHz
constexpr int kMpeg2Kbps[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};      // 16-24 kHz
constexpr int kMpeg25Kbps[] = {8, 16, 24, 32, 40, 48, 56, 64};                                  // 8-12 kHz
constexpr int kMpeg1LowestRate = 32000;  // Hz
constexpr int kMpeg2LowestRate = 16000;  // Hz

// Other encoders take any bit rate; below this the sound is unusable, above it no encoder
// the program offers goes (AC-3 ends at 640k).
constexpr int kLowestBitRate = 8000;    // bits per second
constexpr int kHighestBitRate = 640000;  // bits per second

// "8000, 11025 Hz" (`unit` once at the end) or "32k, 40k" (`each` after every value).
std::string List(const std::vector<int>& values, const char* unit, const char* each = "") {
  std::string text;
  for (const int v : values) text += (text.empty() ? "" : ", ") + std::to_string(v) + each;
  return text + unit;
}

}  // namespace

std::string AudioSettingsRefusal(const std::string& codecName, int bitsPerSecond, int sampleRateHz, int channels) {
  const std::optional<AVCodecID> codecId = video::AudioCodecByName(codecName);
  const AVCodec* encoder = codecId ? avcodec_find_encoder(*codecId) : nullptr;
  if (encoder == nullptr) return "no encoder for " + codecName;
  const std::string name = video::CodecDisplayName(*codecId);

  if (encoder->supported_samplerates != nullptr) {
    std::vector<int> rates;
    for (const int* r = encoder->supported_samplerates; *r != 0; ++r) rates.push_back(*r);
    std::sort(rates.begin(), rates.end());
    if (std::find(rates.begin(), rates.end(), sampleRateHz) == rates.end()) {
      return "the sample rate " + std::to_string(sampleRateHz) + " Hz is not one " + name + " takes (" +
             List(rates, " Hz") + ")";
    }
  }
  if (encoder->ch_layouts != nullptr && channels > 0) {
    std::set<int> counts;
    for (const AVChannelLayout* l = encoder->ch_layouts; l->nb_channels != 0; ++l) counts.insert(l->nb_channels);
    if (counts.count(channels) == 0) {
      return std::to_string(channels) + " channels are not what " + name + " takes (" +
             List(std::vector<int>(counts.begin(), counts.end()), " channels") + ")";
    }
  }

  if (*codecId == AV_CODEC_ID_MP3) {
    std::vector<int> kbps;
    if (sampleRateHz >= kMpeg1LowestRate) {
      kbps.assign(std::begin(kMpeg1Kbps), std::end(kMpeg1Kbps));
    } else if (sampleRateHz >= kMpeg2LowestRate) {
      kbps.assign(std::begin(kMpeg2Kbps), std::end(kMpeg2Kbps));
    } else {
      kbps.assign(std::begin(kMpeg25Kbps), std::end(kMpeg25Kbps));
    }
    if (bitsPerSecond % 1000 != 0 || std::find(kbps.begin(), kbps.end(), bitsPerSecond / 1000) == kbps.end()) {
      return "the bit rate " + std::to_string(bitsPerSecond) + " is not one MP3 takes at " +
             std::to_string(sampleRateHz) + " Hz (" + List(kbps, "", "k") + ")";
    }
  } else if (bitsPerSecond < kLowestBitRate || bitsPerSecond > kHighestBitRate) {
    return "the bit rate " + std::to_string(bitsPerSecond) + " is outside what " + name + " takes (" +
           std::to_string(kLowestBitRate / 1000) + "k to " + std::to_string(kHighestBitRate / 1000) + "k)";
  }
  return "";
}

}  // namespace quandle::cli
