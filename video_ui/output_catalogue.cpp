#include "video_ui/output_catalogue.h"

#include <charconv>
#include <climits>

namespace quandle::clip {

namespace {

// The number that starts the text in front of `unit`; 0 when there is no `unit` or no number.
template <typename Number>
Number NumberBefore(std::string_view text, std::string_view unit) {
  const size_t at = text.find(unit);
  if (at == std::string_view::npos) return 0;
  std::string_view digits = text.substr(0, at);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  Number value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

// A whole, non-negative number filling all of `text`.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

struct NamedCodec {
  std::string_view name;
  int id;     // FFmpeg AVCodecID
  bool cut;   // offered to cut jobs
  bool join;  // offered to join jobs
};

// FFmpeg's AVCodecID numbers, which are part of its stable ABI.
constexpr NamedCodec kVideoCodecs[] = {
    {"MPEG4", 12, true, true},       {"H.264", 27, true, true},  {"H.263", 4, false, true},
    {"DivX", 16, false, true},       {"FLV", 21, true, true},    {"WMV1", 17, false, true},
    {"WMV2", 18, true, true},        {"MPEG1VIDEO", 1, false, true},
    {"MPEG2VIDEO", 2, true, true},
};
constexpr NamedCodec kAudioCodecs[] = {
    {"AAC", 86018, true, true},    {"AC3", 86019, true, true},   {"MP3", 86017, true, true},
    {"MP2", 86016, true, false},   {"VORBIS", 86021, true, true}, {"WMA7", 86023, false, true},
    {"WMA8", 86024, true, true},
};

template <size_t N>
std::optional<int> CodecIdOf(const NamedCodec (&table)[N], std::string_view name, JobKind kind) {
  for (const NamedCodec& codec : table) {
    if (codec.name == name && (kind == JobKind::Cut ? codec.cut : codec.join)) return codec.id;
  }
  return std::nullopt;
}

}  // namespace

std::optional<OutputFormat> OutputFormatAt(int index) {
  if (index < 0 || index >= static_cast<int>(kOutputFormats.size())) return std::nullopt;
  return kOutputFormats[static_cast<size_t>(index)];
}

bool FormatTakesSampleRate(const OutputFormat& format, int sampleRate) {
  if (format.sampleRates.empty()) return true;
  for (int rate : format.sampleRates) {
    if (rate == sampleRate) return true;
  }
  return false;
}

int BitRateOfText(std::string_view text) {
  constexpr double kBitsPerKilobit = 1000.0;
  const double bits = NumberBefore<double>(text, " kbps") * kBitsPerKilobit;
  if (!(bits > 0.0) || bits >= static_cast<double>(INT_MAX)) return 0;
  return static_cast<int>(bits);
}

int SampleRateOfText(std::string_view text) {
  if (text.find(" kbps") != std::string_view::npos) return 0;
  return NumberBefore<int>(text, " Hz");
}

std::optional<FrameSize> FrameSizeOfText(std::string_view text) {
  const size_t star = text.find('*');
  if (star == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = WholeNumber(text.substr(0, star));
  const std::optional<int> height = WholeNumber(text.substr(star + 1));
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

std::optional<int> ChannelsOfText(std::string_view text) {
  if (text == "1 Channel Mono") return 1;
  if (text == "2 Channel Stereo") return 2;
  if (text == "5.1 Channel") return 6;
  return std::nullopt;
}

double FrameRateOfText(std::string_view text) {
  struct Rate {
    std::string_view text;
    double framesPerSecond;
  };
  static constexpr Rate kRates[] = {
      {"8.0 fps", 8},        {"10.0 fps", 10}, {"12.0 fps", 12}, {"14.985 fps", 14.985}, {"15.0 fps", 15},
      {"20.0 fps", 20},      {"23.975 fps", 23.975}, {"24.0 fps", 24}, {"25.0 fps", 25}, {"29.97 fps", 29.97},
      {"30.0 fps", 30},      {"50.0 fps", 50}, {"60.0 fps", 60},
  };
  for (const Rate& rate : kRates) {
    if (rate.text == text) return rate.framesPerSecond;
  }
  return 0;
}

std::string ExtensionOfFormatText(std::string_view text) {
  constexpr size_t kExtensionLength = 4;  // the dot and three letters
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(text.substr(dot, kExtensionLength));
}

std::string ExtensionOfCodecPair(std::string_view videoCodec, std::string_view audioCodec) {
  for (const OutputFormat& format : kOutputFormats) {
    if (format.videoCodec == videoCodec && format.audioCodec == audioCodec) return ExtensionOfFormatText(format.text);
  }
  return {};
}

std::string CleanOutputName(std::string_view name) {
  constexpr std::string_view kRemoved = "/\\:*?<>|@";
  std::string clean;
  for (char c : name) {
    if (kRemoved.find(c) == std::string_view::npos) clean += c;
  }
  return clean;
}

std::optional<int> VideoCodecIdOf(std::string_view name, JobKind kind) { return CodecIdOf(kVideoCodecs, name, kind); }
std::optional<int> AudioCodecIdOf(std::string_view name, JobKind kind) { return CodecIdOf(kAudioCodecs, name, kind); }

}  // namespace quandle::clip
