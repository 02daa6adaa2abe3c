// quandle-trim's command line: the three commands, their options and the value formats.
// Pure parsing, no files touched; main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quandle::cli {

enum class Command { Help, Probe, Cut, Join };

struct TrimOptions {
  Command command = Command::Help;
  std::vector<std::string> files;
  std::optional<double> startSeconds;
  std::optional<double> endSeconds;
  std::string outDir;
  bool reencode = false;
  bool verbose = false;  // show FFmpeg's own log on standard error
  // Re-encoding settings (the audio program's defaults).
  int audioBitRate = 128000;  // bits per second
  int sampleRate = 44100;     // Hz
  int channels = 2;
};

// Reads argv[1..argc). On a bad command line returns false with a one-line reason in `error`.
bool ParseCommandLine(int argc, const char* const* argv, TrimOptions& options, std::string& error);

// The usage text (several lines, ending in a newline).
std::string UsageText();

// A time: a time text hh:mm:ss.mmm (the milliseconds optional) or
// seconds with an optional fraction ("12.5"). False for anything else.
bool ParseTimeArgument(std::string_view text, double& seconds);

// A bit rate in bits per second ("128000") or kilobits with a k suffix ("128k"); positive and
// below 2^31. False for anything else.
bool ParseBitRate(std::string_view text, int& bitsPerSecond);

// A positive whole number below 2^31.
bool ParsePositive(std::string_view text, int& value);

}  // namespace quandle::cli
