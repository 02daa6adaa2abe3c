// The Clip Trimmer's output catalogue: the entries of the drop-down lists of its cut and join
// settings dialogs, in the order whose positions setting.ini stores (CUT/..., JOIN/...), how an
// entry's text becomes a number, and which of the engine's codec names (video_codec_names.h) each
// kind of job offers. Plain data and pure functions; no FFmpeg header. Any thread.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quandle::clip {

// One entry of the output format list. Its position is the codec-pair index (0 H.264 + AAC,
// 1 MPEG4 + AAC, 2 MPEG4 + MP3, 3 FLV + MP3, 4 WMV2 + WMA8, 5 MPEG4 + AAC, 6 H.264 + Vorbis): the
// list offers the pairs the engine writes with every bit rate the lists offer, each in a container
// that takes it, so a stored position means the same pair in both dialogs and in every later run.
// Pair 6 is left out: the Vorbis encoder refuses some of the listed bit rates at some sample rates
// (32 kbps at 32000 Hz and above, 320 kbps at 22050 Hz).
struct OutputFormat {
  std::string_view text;        // list text; the extension is its "(*.ext)" part
  std::string_view videoCodec;  // a name OffersVideoCodec takes for cuts
  std::string_view audioCodec;  // a name OffersAudioCodec takes for cuts
  // The sample rates the container takes for that audio codec; empty: any.
  std::span<const int> sampleRates;
};
// Flash Video marks MP3 sound with a rate code that has no value for 32000 Hz.
inline constexpr int kFlashVideoSampleRates[] = {11025, 22050, 44100, 48000};
inline constexpr std::array<OutputFormat, 6> kOutputFormats = {{
    {"MP4 - (H264 AAC) AVC(*.mp4)", "H.264", "AAC", {}},
    {"MP4 - (MPEG4 AAC) MPEG-4 Video(*.mp4)", "MPEG4", "AAC", {}},
    {"AVI - (MPEG4 MP3) MPEG-4 Video(*.avi)", "MPEG4", "MP3", {}},
    {"FLV - (FLV1 MP3) Flash Video(*.flv)", "FLV", "MP3", kFlashVideoSampleRates},
    {"WMV - (WMV2 WMA8) Windows Media Video(*.wmv)", "WMV2", "WMA8", {}},
    {"MOV - (MPEG4 AAC) QuickTime Video(*.mov)", "MPEG4", "AAC", {}},
}};

// Whether `format`'s container takes sound at `sampleRate` Hz (when it does not, Start refuses the
// indirect job with TISHI/cylbzc and the dialog stays open).
bool FormatTakesSampleRate(const OutputFormat& format, int sampleRate);

// The format at list position `index`; nothing past either end (a stored position that names no
// entry leaves the list without a selection and the codec names as they were).
std::optional<OutputFormat> OutputFormatAt(int index);

// The extension of the first format that writes this codec pair; empty for a pair none writes.
// Names the output when the format list shows no entry (a stored position past its end).
std::string ExtensionOfCodecPair(std::string_view videoCodec, std::string_view audioCodec);

// Cut settings lists. The first entry of the video bit-rate, frame-size and frame-rate lists is
// the language's "keep the source's value" text (JIEMIAN/ywjyy), not listed here: position i of
// the dialog's list is entry i - 1 below for those three.
inline constexpr std::array<std::string_view, 18> kCutVideoBitRates = {
    "500 kbps",   "1000 kbps",  "2000 kbps",  "3000 kbps",  "4000 kbps",  "6000 kbps",
    "8000 kbps",  "12000 kbps", "16000 kbps", "20000 kbps", "30000 kbps", "40000 kbps",
    "50000 kbps", "60000 kbps", "70000 kbps", "80000 kbps", "90000 kbps", "100000 kbps"};
inline constexpr std::array<std::string_view, 9> kCutFrameSizes = {
    "640x480", "720x480", "720x576", "960x540", "1024x768", "1280x720", "1920x1080", "2880x1440", "3840x2160"};
inline constexpr std::array<std::string_view, 13> kCutFrameRates = {
    "8.0 fps",    "10.0 fps", "12.0 fps",  "14.985 fps", "15.0 fps", "20.0 fps", "23.975 fps",
    "24.0 fps",   "25.0 fps", "29.97 fps", "30.0 fps",   "50.0 fps", "60.0 fps"};
inline constexpr std::array<std::string_view, 8> kCutAudioBitRates = {
    "32 kbps", "64 kbps", "96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps"};
inline constexpr std::array<std::string_view, 4> kCutSampleRates = {"22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz"};
// What the "keep" entries turn into before the text is read.
inline constexpr std::string_view kKeepBitRateText = "0";
inline constexpr std::string_view kKeepFrameSizeText = "0x0";
// A cut keeps the source's channels (0: no count forced); the engine downmixes to stereo only
// for an audio encoder that cannot carry them.
inline constexpr int kCutChannels = 0;

// Join settings lists (no "keep" entry).
inline constexpr std::array<std::string_view, 19> kJoinVideoBitRates = {
    "500 kbps",   "1000 kbps",  "2000 kbps",  "3000 kbps",  "4000 kbps",  "5000 kbps",  "6000 kbps",
    "8000 kbps",  "12000 kbps", "16000 kbps", "20000 kbps", "30000 kbps", "40000 kbps", "50000 kbps",
    "60000 kbps", "70000 kbps", "80000 kbps", "90000 kbps", "100000 kbps"};
inline constexpr std::array<std::string_view, 13> kJoinFrameSizes = {
    "640x480",   "720x480",   "720x576", "960x540", "1024x768", "1280x720", "1920x1080",
    "2880x1440", "3840x2160", "480x720", "540x960", "720x1280", "1080x1920"};
inline constexpr std::array<std::string_view, 10> kJoinFrameRates = {
    "10.0 fps", "15.0 fps", "20.0 fps", "23.975 fps", "24.0 fps", "25.0 fps", "29.97 fps", "30.0 fps",
    "50.0 fps", "60.0 fps"};
inline constexpr std::array<std::string_view, 7> kJoinAudioBitRates = {
    "64 kbps", "96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps"};
inline constexpr std::array<std::string_view, 4> kJoinSampleRates = {"44100 Hz", "48000 Hz", "22050 Hz", "32000 Hz"};
// The join dialog's hidden channel list; the second entry is always the one taken.
inline constexpr std::array<std::string_view, 2> kJoinChannelTexts = {"1 Channel Mono", "2 Channel Stereo"};
inline constexpr int kJoinChannelEntry = 1;

// ---- From list texts to numbers ----

// The decimal number before " kbps" times 1000, truncated ("500 kbps" gives 500000); 0 for a text
// without " kbps" or without a number in front, or for a result that is not a positive int.
int BitRateOfText(std::string_view text);
// The whole number before " Hz" ("44100 Hz" gives 44100); 0 for a text without it, or with
// " kbps".
int SampleRateOfText(std::string_view text);
// "WxH" (or "W*H", as earlier versions wrote it), split at the first 'x' or '*', each part a whole
// number ("0x0" gives 0 and 0); nothing when a part is empty or not a number.
struct FrameSize {
  int width = 0;
  int height = 0;
  bool operator==(const FrameSize&) const = default;
};
std::optional<FrameSize> FrameSizeOfText(std::string_view text);
// 1 for "1 Channel Mono", 2 for "2 Channel Stereo", 6 for "5.1 Channel"; nothing otherwise.
std::optional<int> ChannelsOfText(std::string_view text);
// The frame rate a job gets for a frame-rate entry's text, compared exactly ("29.97 fps" gives
// 29.97); 0, which keeps the source's rate, for any other text (the "keep" entry included).
double FrameRateOfText(std::string_view text);
// The extension of a format entry's text: from its last '.' on, at most four characters
// (".mp4"); empty without a '.'.
std::string ExtensionOfFormatText(std::string_view text);
// The output name typed by the user without the characters a file name cannot hold here or in
// the programs' naming rules: / \ : * ? < > | @.
std::string CleanOutputName(std::string_view name);
// CleanOutputName without the spaces around it: "" for a blank name, which the dialogs refuse.
std::string TrimmedOutputName(std::string_view name);
// `name` without a trailing `extension` (point included, any letter case): the program adds the
// extension itself, so "x.mp4" typed for an MP4 output names "x.mp4", not "x.mp4.mp4".
std::string WithoutExtension(std::string_view name, std::string_view extension);

// ---- Codec names a kind of job offers ----

// Names compared exactly, each one the engine knows. The cut dialog only ever hands over the names
// of kOutputFormats; the join side knows a few more.
enum class JobKind { Cut, Join };
bool OffersVideoCodec(std::string_view name, JobKind kind);
bool OffersAudioCodec(std::string_view name, JobKind kind);

}  // namespace quandle::clip
