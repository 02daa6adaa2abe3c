/*
 * Turns argv into a TrimOptions for the probe, cut, join and snapshot commands, or refuses the
 * line with a one-line reason. ParseCommandLine resets the options and takes the command from
 * argv[1]; help, version and "help <command>" return at once. It then scans for -h or --help
 * before "--", and walks the remaining arguments. Each option goes to a branch allowed for the
 * command, and the value parsers check its value; they all rest on ReadNumber. OptionValue takes a
 * value from "--name=value" or from the next argument, advancing the shared index. Last come the
 * rules that join several options for each command.
 */
#include "cli/command_line.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "app/time_text.h"
#include "engine/video_codec_names.h"

namespace quandle::cli {

namespace {

// Empty text is refused, so an empty value is never a number; signs, spaces and dots fail the
// digit test.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Digits as a number, false when it does not fit in an int.
bool ReadNumber(std::string_view digits, int64_t limit, int64_t& value) {
  if (!IsDigits(digits)) return false;
  value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // The limit is checked after each digit, so the value never gets past limit*10+9 and cannot
    // overflow int64. For example "2147483648" against a limit of 2147483647 fails on its last
    // digit.
    if (value > limit) return false;
  }
  return true;
}

// The text is split at its first dot. The whole part must be non-empty digits (".5" fails), and a
// dot needs 1 to 9 fraction digits ("1." fails). "29.97" gives 29 + 9*0.1 + 7*0.01, and "1.2.3"
// fails because "2.3" is not digits.
bool ParseSeconds(std::string_view text, double& seconds) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  int64_t wholeValue = 0;
  if (!ReadNumber(whole, 1'000'000'000, wholeValue)) return false;
  if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 9 || !IsDigits(fraction))) {
    return false;
  }
  double value = static_cast<double>(wholeValue);
  double scale = 0.1;
  for (char c : fraction) {
    value += (c - '0') * scale;
    scale /= 10;
  }
  seconds = value;
  return true;
}

// "--name=value" or "--name value": the value of option `name`, advancing `i` past it.
bool OptionValue(int argc, const char* const* argv, int& i, std::string_view arg, std::string_view name,
                 std::string& value) {
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
    return true;
  }
  if (arg != name || i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

// The options for files with video. Sets `handled` when `arg` was one of them; false with
// `error` for a bad value.
bool ParseVideoOption(int argc, const char* const* argv, int& i, std::string_view arg, TrimOptions& options,
                      bool& handled, std::string& error);

}  // namespace

// The exact parser yields whole milliseconds, which are converted to seconds: 12500 ms becomes
// 12.5.
bool ParseTimeArgument(std::string_view text, double& seconds) {
  int64_t ms = 0;
  if (!quandle::ParseExactTimeText(text, ms)) return false;
  seconds = static_cast<double>(ms) / 1000.0;
  return true;
}

bool ParseBitRate(std::string_view text, int& bitsPerSecond) {
  int64_t factor = 1;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
    factor = 1000;
    text.remove_suffix(1);
  }
  int64_t value = 0;
  // The limit is divided by the factor so that value*factor stays within int32. "2147483k" allows
  // up to 2147483 and gives 2147483000. Zero is refused.
  if (!ReadNumber(text, std::numeric_limits<int32_t>::max() / factor, value) || value == 0) return false;
  bitsPerSecond = static_cast<int>(value * factor);
  return true;
}

bool ParsePositive(std::string_view text, int& value) {
  int64_t number = 0;
  if (!ReadNumber(text, std::numeric_limits<int32_t>::max(), number) || number == 0) return false;
  value = static_cast<int>(number);
  return true;
}

bool ParseFrameSize(std::string_view text, int& width, int& height) {
  // The first 'x', 'X' or '*' splits the text, so "1280x720" gives 1280 and 720. In "1x2x3" the
  // height part "2x3" is not digits and fails.
  const size_t cross = text.find_first_of("xX*");
  if (cross == std::string_view::npos) return false;
  int64_t w = 0, h = 0;
  constexpr int64_t kLargest = 16384;
  if (!ReadNumber(text.substr(0, cross), kLargest, w) || !ReadNumber(text.substr(cross + 1), kLargest, h)) {
    return false;
  }
  if (w == 0 || h == 0) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool ParseFrameRate(std::string_view text, double& framesPerSecond) {
  double value = 0;
  // ParseSeconds allows up to 1e9, and the range here narrows that to more than 0 and at most
  // 1000; "0" and "0.0" are refused.
  if (!ParseSeconds(text, value) || value <= 0 || value > 1000) return false;
  framesPerSecond = value;
  return true;
}

namespace {

bool ParseVideoOption(int argc, const char* const* argv, int& i, std::string_view arg, TrimOptions& options,
                      bool& handled, std::string& error) {
  // handled starts true and only the final else clears it. This lets the caller tell an option
  // this function took from one it should try elsewhere.
  handled = true;
  std::string value;
  if (arg == "--direct" || arg == "--indirect" || arg == "--exact") {
    const VideoMode mode = arg == "--direct" ? VideoMode::Direct : arg == "--exact" ? VideoMode::Exact : VideoMode::Indirect;
    // --exact is taken only for cut. Repeating the same mode is accepted, and any second,
    // different mode is refused.
    if (mode == VideoMode::Exact && options.command != Command::Cut) {
      error = "--exact is for cuts";
      return false;
    }
    if (options.videoMode != VideoMode::Default && options.videoMode != mode) {
      error = "--direct, --indirect and --exact contradict each other";
      return false;
    }
    options.videoMode = mode;
  } else if (OptionValue(argc, argv, i, arg, "--video-codec", value)) {
    if (!quandle::video::VideoCodecByName(value)) {
      error = "unknown video codec \"" + value + "\" (" + quandle::video::VideoCodecNameList() + ")";
      return false;
    }
    options.videoCodec = value;
  } else if (OptionValue(argc, argv, i, arg, "--audio-codec", value)) {
    if (!quandle::video::AudioCodecByName(value)) {
      error = "unknown audio codec \"" + value + "\" (" + quandle::video::AudioCodecNameList() + ")";
      return false;
    }
    options.audioCodec = value;
  } else if (OptionValue(argc, argv, i, arg, "--video-bitrate", value)) {
    if (!ParseBitRate(value, options.videoBitRate)) {
      error = "not a bit rate: \"" + value + "\" (e.g. 2000000 or 2000k)";
      return false;
    }
  } else if (OptionValue(argc, argv, i, arg, "--size", value)) {
    if (!ParseFrameSize(value, options.width, options.height)) {
      error = "not a frame size: \"" + value + "\" (e.g. 1280x720)";
      return false;
    }
  } else if (OptionValue(argc, argv, i, arg, "--fps", value)) {
    if (!ParseFrameRate(value, options.frameRate)) {
      error = "not a frame rate: \"" + value + "\" (e.g. 25 or 29.97)";
      return false;
    }
  } else {
    handled = false;
    return true;
  }
  // Every handled branch reaches here, --exact included, so the later "has no video stream" check
  // also covers the mode options.
  options.videoOptionGiven = true;
  return true;
}

}  // namespace

namespace {

bool CommandByName(std::string_view name, Command& command) {
  static constexpr std::pair<std::string_view, Command> kCommands[] = {
      {"probe", Command::Probe}, {"cut", Command::Cut}, {"join", Command::Join}, {"snapshot", Command::Snapshot}};
  for (const auto& [n, c] : kCommands) {
    if (n == name) {
      command = c;
      return true;
    }
  }
  return false;
}

bool IsHelpOption(std::string_view arg) { return arg == "-h" || arg == "--help"; }

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, TrimOptions& options, std::string& error) {
  // The options are reset, so an object that is used again keeps nothing from an earlier parse.
  options = TrimOptions{};
  if (argc < 2) {
    error = "no command given";
    return false;
  }
  const std::string_view command = argv[1];
  if (IsHelpOption(command)) {
    options.command = Command::Help;
    return true;
  }
  if (command == "--version") {
    options.command = Command::Version;
    return true;
  }
  if (command == "help") {
    options.command = Command::Help;
    // "help" alone asks for the whole help. Arguments after argv[2] are ignored.
    if (argc > 2 && !CommandByName(argv[2], options.helpTopic)) {
      error = "no help on \"" + std::string(argv[2]) + "\": the commands are probe, cut, join and snapshot";
      return false;
    }
    return true;
  }
  if (!CommandByName(command, options.command)) {
    error = "unknown command \"" + std::string(command) + "\"";
    return false;
  }
  // `quandle-trim cut --help` (anywhere before "--") asks for the command's help, whatever else
  // the line holds.
  for (int i = 2; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    // The scan stops at "--", so "--help" after it is taken as a file name.
    if (IsHelpOption(argv[i])) {
      options.helpTopic = options.command;
      options.command = Command::Help;
      return true;
    }
  }

  // Only cut and join take the video options and the audio re-encoding options.
  const bool transforms = options.command == Command::Cut || options.command == Command::Join;
  bool onlyFiles = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Arguments that do not start with '-', an empty argument, a lone "-" and everything after
    // "--" are files.
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::string value;
    bool handled = false;
    // A flag whose command does not match falls through the branches and ends as an unknown
    // option; for example --json with cut.
    if (arg == "--reencode" && options.command == Command::Cut) {
      options.reencode = true;
    } else if (arg == "--json" && options.command == Command::Probe) {
      options.json = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (options.command == Command::Snapshot && OptionValue(argc, argv, i, arg, "--at", value)) {
      double seconds = 0;
      if (!ParseTimeArgument(value, seconds)) {
        error = "not a time: \"" + value + "\" (hh:mm:ss.mmm, mm:ss.mmm or seconds such as 12.5)";
        return false;
      }
      options.atSeconds = seconds;
    } else if (options.command == Command::Snapshot && OptionValue(argc, argv, i, arg, "--out", value)) {
      if (value.empty()) {
        error = "--out needs a file name";
        return false;
      }
      options.outFile = value;
    } else if (transforms && !ParseVideoOption(argc, argv, i, arg, options, handled, error)) {
      return false;
    } else if (transforms && handled) {
      continue;
    } else if (options.command != Command::Probe && options.command != Command::Snapshot &&
               OptionValue(argc, argv, i, arg, "--out-dir", value)) {
      // Only cut and join reach this branch. "--out-dir=" with nothing after it is refused here.
      if (value.empty()) {
        error = "--out-dir needs a folder";
        return false;
      }
      options.outDir = value;
    } else if (options.command == Command::Cut && (OptionValue(argc, argv, i, arg, "--start", value) ||
                                                   OptionValue(argc, argv, i, arg, "--end", value))) {
      // arg still holds the option's name, also in the "--start=…" form, so its prefix chooses the
      // field. A repeated --start or --end keeps the last value.
      double seconds = 0;
      if (!ParseTimeArgument(value, seconds)) {
        error = "not a time: \"" + value + "\" (hh:mm:ss.mmm, mm:ss.mmm or seconds such as 12.5)";
        return false;
      }
      (arg.substr(0, 7) == "--start" ? options.startSeconds : options.endSeconds) = seconds;
    } else if (transforms && OptionValue(argc, argv, i, arg, "--audio-bitrate", value)) {
      if (!ParseBitRate(value, options.audioBitRate)) {
        error = "not a bit rate: \"" + value + "\" (e.g. 128000 or 128k)";
        return false;
      }
    } else if (transforms && (OptionValue(argc, argv, i, arg, "--sample-rate", value) ||
                                                     OptionValue(argc, argv, i, arg, "--channels", value))) {
      // The same prefix test tells --sample-rate from --channels, and both must be positive.
      const bool rate = arg.substr(0, 13) == "--sample-rate";
      if (!ParsePositive(value, rate ? options.sampleRate : options.channels)) {
        error = "not a positive number: \"" + value + "\"";
        return false;
      }
    } else {
      // An option that takes a value but comes last on the line fails OptionValue and ends here,
      // hence "incomplete".
      error = "unknown or incomplete option \"" + std::string(arg) + "\"";
      return false;
    }
  }

  // Help and Version have already returned before this switch. Snapshot returns from inside it and
  // skips the checks below.
  switch (options.command) {
    case Command::Probe:
      if (options.files.size() != 1) {
        error = "probe takes one file";
        return false;
      }
      break;
    case Command::Cut:
      if (options.files.size() != 1) {
        error = "cut takes one file";
        return false;
      }
      if (!options.startSeconds || !options.endSeconds) {
        error = "cut needs --start and --end";
        return false;
      }
      // Equal times are refused too: --start 5 --end 5 fails.
      if (*options.startSeconds >= *options.endSeconds) {
        error = "the end must come after the start";
        return false;
      }
      break;
    case Command::Join:
      if (options.files.size() < 2) {
        error = "join takes two files or more";
        return false;
      }
      break;
    case Command::Snapshot:
      if (options.files.size() != 1) {
        error = "snapshot takes one file";
        return false;
      }
      if (!options.atSeconds || options.outFile.empty()) {
        error = "snapshot needs --at and --out";
        return false;
      }
      return true;
    case Command::Help:
    case Command::Version:
      break;
  }
  // --reencode with --exact is refused by the next check, so only --direct is tested here.
  if (options.command == Command::Cut && options.reencode && options.videoMode == VideoMode::Direct) {
    error = "--reencode and --direct contradict each other";
    return false;
  }
  // Only the width is tested, because ParseFrameSize sets the width and the height together, both
  // positive.
  if (options.videoMode == VideoMode::Exact &&
      (options.reencode || !options.videoCodec.empty() || !options.audioCodec.empty() || options.videoBitRate > 0 ||
       options.width > 0 || options.frameRate > 0)) {
    error = "--exact keeps the source's codecs; the re-encoding options are for --indirect";
    return false;
  }
  // Probe writes nothing and needs no folder. By this point only cut and join remain, and both
  // require --out-dir.
  if (options.command != Command::Probe && options.outDir.empty()) {
    error = "--out-dir is missing";
    return false;
  }
  return true;
}

}  // namespace quandle::cli
