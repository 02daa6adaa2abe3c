// quandle-trim's check of the re-encoding audio settings against what the output's audio
// encoder takes. A value the encoder would silently round, clamp or replace is refused with the
// values it takes instead. Main thread.
#pragma once

#include <string>

namespace quandle::cli {

// "" when the encoder of `codecName` (a name the engine knows, video_codec_names.h) takes `bitsPerSecond`, `sampleRateHz` and
// `channels` (0: the source's, not checked: the engine downmixes what the encoder cannot carry);
// otherwise one sentence naming the value and the allowed ones ("the sample rate
// 96000 Hz is not one MP3 takes (8000, 11025, ... Hz)").
std::string AudioSettingsRefusal(const std::string& codecName, int bitsPerSecond, int sampleRateHz, int channels);

}  // namespace quandle::cli
