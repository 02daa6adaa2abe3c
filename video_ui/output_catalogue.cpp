/*
 * Turns the texts of the settings dialogs' lists into the numbers a job takes, and tells which
 * codec names a cut or a join offers. Each parser works on a string_view and gives 0 or nothing
 * for text it does not match, which callers read as "keep the source's value" or "none". The
 * format table drives OutputFormatAt and ExtensionOfCodecPair, while two private tables flag each
 * codec name per job kind and are searched by exact name. The output-name helpers strip forbidden
 * characters, surrounding blanks and a trailing extension.
 */
#include "video_ui/output_catalogue.h"

#include <cctype>
#include <charconv>
#include <climits>

namespace quandle::clip {

namespace {

// The number that starts the text in front of `unit`; 0 when there is no `unit` or no number.
template <typename Number>
Number NumberBefore(std::string_view text, std::string_view unit) {
  // Only the first occurrence of `unit` counts; the text before it is parsed.
  const size_t at = text.find(unit);
  if (at == std::string_view::npos) return 0;
  std::string_view digits = text.substr(0, at);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  Number value = 0;
  // from_chars stops at the first character that is not part of the number, so "12abc kbps" still
  // gives 12; "abc kbps" fails and gives 0.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

// A whole, non-negative number filling all of `text`.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, trailing characters ("12a"), out-of-range values and negatives ("-1").
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

struct OfferedCodec {
  std::string_view name;  // the engine's name
  bool cut;               // offered to cut jobs
  bool join;              // offered to join jobs
};

constexpr OfferedCodec kVideoCodecs[] = {
    {"MPEG4", true, true}, {"H.264", true, true}, {"H.263", false, true},      {"DivX", false, true},
    {"FLV", true, true},   {"WMV1", false, true}, {"WMV2", true, true},        {"MPEG1VIDEO", false, true},
    {"MPEG2VIDEO", true, true},
};
constexpr OfferedCodec kAudioCodecs[] = {
    {"AAC", true, true},    {"AC3", true, true},   {"MP3", true, true}, {"MP2", true, false},
    {"VORBIS", true, true}, {"WMA7", false, true}, {"WMA8", true, true},
};

// An unknown name is offered to neither kind; the first entry with that name decides.
template <size_t N>
bool Offers(const OfferedCodec (&table)[N], std::string_view name, JobKind kind) {
  for (const OfferedCodec& codec : table) {
    if (codec.name == name) return kind == JobKind::Cut ? codec.cut : codec.join;
  }
  return false;
}

}  // namespace

std::optional<OutputFormat> OutputFormatAt(int index) {
  // A copy of the entry is returned; -1 or any index from the table's size on gives nothing.
  if (index < 0 || index >= static_cast<int>(kOutputFormats.size())) return std::nullopt;
  return kOutputFormats[static_cast<size_t>(index)];
}

bool FormatTakesSampleRate(const OutputFormat& format, int sampleRate) {
  // An empty span means the container takes any rate.
  if (format.sampleRates.empty()) return true;
  for (int rate : format.sampleRates) {
    if (rate == sampleRate) return true;
  }
  return false;
}

int BitRateOfText(std::string_view text) {
  constexpr double kBitsPerKilobit = 1000.0;
  // "128 kbps" gives 128000 and "1.5 kbps" gives 1500; the check below also turns NaN into 0.
  const double bits = NumberBefore<double>(text, " kbps") * kBitsPerKilobit;
  if (!(bits > 0.0) || bits >= static_cast<double>(INT_MAX)) return 0;
  return static_cast<int>(bits);
}

int SampleRateOfText(std::string_view text) {
  // A bit-rate text gives 0 even if it also holds " Hz".
  if (text.find(" kbps") != std::string_view::npos) return 0;
  return NumberBefore<int>(text, " Hz");
}

std::optional<FrameSize> FrameSizeOfText(std::string_view text) {
  // "640x480" splits into 640 and 480; "640x" has an empty height and "1x2x3" a height of "2x3",
  // so both give nothing.
  const size_t star = text.find_first_of("x*");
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
  // Matched exactly: "29.970 fps" gives 0.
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
  // "Flash Video(*.flv)" gives ".flv", the four characters cutting off the ")".
  return std::string(text.substr(dot, kExtensionLength));
}

std::string ExtensionOfCodecPair(std::string_view videoCodec, std::string_view audioCodec) {
  for (const OutputFormat& format : kOutputFormats) {
    // The table order decides: MPEG4 with AAC matches the MP4 entry before the MOV one, giving
    // ".mp4".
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

std::string TrimmedOutputName(std::string_view name) {
  const std::string clean = CleanOutputName(name);
  // Only spaces and tabs are trimmed; a name of nothing else gives "".
  const size_t first = clean.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = clean.find_last_not_of(" \t");
  return clean.substr(first, last - first + 1);
}

std::string WithoutExtension(std::string_view name, std::string_view extension) {
  // A name no longer than the extension is kept whole, so ".mp4" stays ".mp4".
  if (extension.empty() || name.size() <= extension.size()) return std::string(name);
  const std::string_view tail = name.substr(name.size() - extension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    // Compared without regard to case: "Clip.MP4" with ".mp4" gives "Clip".
    if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(extension[i]))) {
      return std::string(name);
    }
  }
  return std::string(name.substr(0, name.size() - extension.size()));
}

bool OffersVideoCodec(std::string_view name, JobKind kind) { return Offers(kVideoCodecs, name, kind); }
bool OffersAudioCodec(std::string_view name, JobKind kind) { return Offers(kAudioCodecs, name, kind); }

}  // namespace quandle::clip
