// The output parameters of the Sound Trimmer's re-encoded results (joins, and cuts that fall back
// to MP3), the value lists its two settings dialogs offer, and the reading of those lists' texts.
// Plain data and pure functions apart from LoadJoinSettings, which reads setting.ini.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/job_request.h"

namespace quandle {

class SettingsFile;

struct AudioOutputSettings {
  std::string encoder = "MP3";
  int bitRate = 32000;     // bits per second
  int sampleRate = 22050;  // Hz
  int channels = 1;
  bool operator==(const AudioOutputSettings&) const = default;
};

// What a re-encoding job with these settings asks of the engine.
inline EncodeSettings EncodeSettingsOf(const AudioOutputSettings& s) {
  EncodeSettings settings;
  settings.audioCodec = s.encoder;
  settings.audioBitRate = s.bitRate;
  settings.sampleRate = s.sampleRate;
  settings.channels = s.channels;
  return settings;
}

// The join output as stored in setting.ini (JOIN/audioquality, samplerate, channel: indexes into
// the lists below, missing keys 0, out-of-range indexes mapped as app/join_output_defaults.h says).
AudioOutputSettings LoadJoinSettings(const SettingsFile& settings);

// The lists of the settings dialogs, in the order whose positions JOIN/... store.
inline constexpr std::string_view kEncoderMp3 = "MP3";
inline constexpr std::string_view kMp3FormatText = "MP3 - MPEG Layer-3 Audio(*.MP3)";
inline constexpr std::array<std::string_view, 5> kSampleRateTexts = {"22050 Hz", "24000 Hz", "32000 Hz",
                                                                     "44100 Hz", "48000 Hz"};
inline constexpr std::array<std::string_view, 10> kBitRateTexts = {
    "32 kbps", "48 kbps", "64 kbps", "80 kbps", "96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps"};
inline constexpr std::array<std::string_view, 2> kChannelTexts = {"1 Channel Mono", "2 Channel Stereo"};
// Selected by a fresh choice of encoder and by the cut settings at start-up.
inline constexpr std::string_view kPreferredSampleRate = "44100 Hz";
inline constexpr std::string_view kPreferredBitRate = "128 kbps";
inline constexpr std::string_view kPreferredChannels = "2 Channel Stereo";

// The whole number before " Hz" ("44100 Hz" gives 44100); 0 without " Hz" or without a number.
int SampleRateOfText(std::string_view text);
// The decimal number before " kbps" times 1000, truncated ("128 kbps" gives 128000); 0 without
// " kbps", without a number, or for a result that is not a positive int.
int BitRateOfText(std::string_view text);
// 1 for "1 Channel Mono", 2 for "2 Channel Stereo", 6 for "5.1 Channel"; nothing for other texts.
std::optional<int> ChannelsOfText(std::string_view text);

}  // namespace quandle
