/*
 * Turns the settings dialogs' list texts back into numbers and builds the join output read at
 * start-up. NumberBefore finds the unit, drops leading spaces and one '+', and parses what follows
 * with std::from_chars; the three ...OfText functions feed it their unit or match whole texts.
 * LoadJoinSettings keeps the stored numbers but always names the MP3 encoder.
 */
#include "audio_ui/audio_output_settings.h"

#include <charconv>

#include "app/join_output_defaults.h"
#include "app/settings_file.h"

namespace quandle {

namespace {

// The number that starts the text in front of `unit`; 0 when there is no `unit` or no number.
template <typename Number>
Number NumberBefore(std::string_view text, std::string_view unit) {
  const size_t at = text.find(unit);
  // find takes the first occurrence of the unit: in "128 kbps" it is at 3, so the number is read
  // from "128".
  if (at == std::string_view::npos) return 0;
  std::string_view digits = text.substr(0, at);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  // A '+' is dropped here because std::from_chars accepts no leading '+'.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  Number value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  // Only a failed parse gives 0; digits followed by other text are read up to the first non-digit
  // ("44100x Hz" gives 44100), and a number too large for Number gives 0.
  return error == std::errc() ? value : 0;
}

}  // namespace

AudioOutputSettings LoadJoinSettings(const SettingsFile& settings) {
  const JoinAudioOutput stored = LoadJoinAudioOutput(settings);
  AudioOutputSettings out;
  out.encoder = std::string(kEncoderMp3);
  out.bitRate = stored.bitRate;
  out.sampleRate = stored.sampleRate;
  out.channels = stored.channels;
  return out;
}

int SampleRateOfText(std::string_view text) { return NumberBefore<int>(text, " Hz"); }

int BitRateOfText(std::string_view text) {
  constexpr double kBitsPerKilobit = 1000.0;
  const double kbps = NumberBefore<double>(text, " kbps");
  const double bits = kbps * kBitsPerKilobit;
  // The negated comparison also rejects NaN; 2147483647 is INT_MAX, so "320 kbps" gives 320000 and
  // "0.5 kbps" gives 500.
  if (!(bits > 0.0) || bits >= 2147483647.0) return 0;
  return static_cast<int>(bits);
}

std::optional<int> ChannelsOfText(std::string_view text) {
  if (text == "1 Channel Mono") return 1;
  if (text == "2 Channel Stereo") return 2;
  if (text == "5.1 Channel") return 6;
  return std::nullopt;
}

}  // namespace quandle
