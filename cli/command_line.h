// quandle-trim's command line: the commands, their options and the value formats.
// Pure parsing, no files touched; main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quandle::cli {

enum class Command { Help, Version, Probe, Cut, Join, Snapshot };

// How a file with video is cut or joined.
enum class VideoMode {
  Default,   // cut: direct, retried indirect when that fails; join: direct when the files allow it
  Direct,    // packets copied (a failed cut is still retried indirect)
  Indirect,  // decoded and re-encoded with the video settings
  Exact,     // cut only: re-encoded around the cut points to match the source, the rest copied;
             // the engine makes the indirect cut when it cannot match the pictures
};

struct TrimOptions {
  Command command = Command::Help;
  // With Command::Help: the command whose help was asked for (`cut --help`, `help cut`);
  // Command::Help for the whole help.
  Command helpTopic = Command::Help;
  bool json = false;  // probe: one JSON object instead of key=value lines
  std::vector<std::string> files;
  std::optional<double> startSeconds;
  std::optional<double> endSeconds;
  std::string outDir;
  bool reencode = false;
  bool verbose = false;  // show FFmpeg's own log on standard error
  // Re-encoding settings (the audio program's defaults).
  int audioBitRate = 128000;  // bits per second
  int sampleRate = 44100;     // Hz
  int channels = 0;  // 0: not given (see kSoundChannels; a video keeps the source's)
  // Files with video.
  VideoMode videoMode = VideoMode::Default;
  bool videoOptionGiven = false;  // any of the options below, or --direct / --indirect
  std::string videoCodec;         // a name the engine knows (video_codec_names.h); "": H.264
  std::string audioCodec;         // likewise; "": AAC
  int videoBitRate = 0;           // bits per second; 0 keeps the source's
  int width = 0;                  // pixels; 0 x 0 keeps the source's size
  int height = 0;
  double frameRate = 0;           // frames per second; 0 keeps the source's rate
  // Snapshot.
  std::optional<double> atSeconds;
  std::string outFile;
};

// Reads argv[1..argc). On a bad command line returns false with a one-line reason in `error`.
bool ParseCommandLine(int argc, const char* const* argv, TrimOptions& options, std::string& error);

// A time as ParseExactTimeText (app/time_text.h) reads it: hh:mm:ss.mmm, mm:ss.mmm or seconds,
// the fraction optional ("12.5", ".5", "1.", "00:00:01.5"), in whole milliseconds. False for
// anything else.
bool ParseTimeArgument(std::string_view text, double& seconds);

// A bit rate in bits per second ("128000") or kilobits with a k suffix ("128k"); positive and
// below 2^31. False for anything else.
bool ParseBitRate(std::string_view text, int& bitsPerSecond);

// A positive whole number below 2^31.
bool ParsePositive(std::string_view text, int& value);

// A frame size "WxH" (also "W*H"), both positive and at most 16384.
bool ParseFrameSize(std::string_view text, int& width, int& height);

// A frame rate: a positive number of frames per second ("25", "29.97"), at most 1000.
bool ParseFrameRate(std::string_view text, double& framesPerSecond);

}  // namespace quandle::cli
