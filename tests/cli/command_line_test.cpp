// quandle-trim's command line: value formats and whole command lines.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cli/help_text.h"

namespace quandle::cli {
namespace {

// One row of the time table: the text, whether ParseTimeArgument must accept it, and the seconds
// it must yield when it does.
struct TimeCase {
  const char* text;
  bool valid;
  double seconds;
};

// Rows traced: "00:01:02.500" is 0*3600 + 1*60 + 2.5 = 62.5, and hours have no cap, so
// "25:01:01.001" is 90000 + 60 + 1.001 = 90061.001. Values round to the millisecond, half up:
// "0.0004" gives 0 and "0.0005" gives 0.001. Minute and second fields need two digits below 60, so
// "1:2", "1:02:3", "00:61:00.000" and "00:60.000" fail, while one hour digit is fine. Signs,
// exponents, a lone "." and "00:.5" are refused.
TEST(TrimCommandLine, Times) {
  const TimeCase cases[] = {
      {"12.5", true, 12.5},          {"0", true, 0},
      {"90", true, 90},              {"00:01:02.500", true, 62.5},
      {"01:00:00.000", true, 3600},  {"25:01:01.001", true, 90061.001},
      {"00:00:07", true, 7},         {"1:02:03.004", true, 3723.004},
      {"00:00:01.5", true, 1.5},     {"00:61:00.000", false, 0},
      {"01:02", true, 62},           {"-3", false, 0},
      {"1e3", false, 0},             {"12.", true, 12},
      {"", false, 0},                {"abc", false, 0},
      {".5", true, 0.5},             {"1.", true, 1},
      {"00:01.000", true, 1},        {"7.250", true, 7.25},
      {"0.0004", true, 0},           {"0.0005", true, 0.001},
      {".", false, 0},               {"1:2", false, 0},
      {"00:60.000", false, 0},       {"1:02:3", false, 0},
      {"1:02:03:04", false, 0},      {"00:00:01.5x", false, 0},
      {"00:.5", false, 0},           {"1..5", false, 0},
  };
  for (const TimeCase& c : cases) {
    // The -1 is only compared on accepted rows; what a refused row leaves in `seconds` is not
    // checked.
    double seconds = -1;
    EXPECT_EQ(ParseTimeArgument(c.text, seconds), c.valid) << c.text;
    if (c.valid) {
      // The 1e-9 tolerance still tells 90061.001 from 90061.002, so the millisecond part must come
      // out exactly.
      EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.text;
    }
  }
}

// One row of the bit rate table: the text, the verdict, and the bits per second expected when it
// is accepted.
struct RateCase {
  const char* text;
  bool valid;
  int bitsPerSecond;
};

// A "k" or "K" suffix multiplies by 1000, so "320K" becomes 320000. A sign, zero, anything after
// the suffix, or a value past int's range is refused: 99999999999, or 3000000k, which is
// 3,000,000,000 and above 2,147,483,647.
TEST(TrimCommandLine, BitRates) {
  const RateCase cases[] = {
      {"128000", true, 128000}, {"128k", true, 128000}, {"320K", true, 320000}, {"0", false, 0},
      {"k", false, 0},          {"-128k", false, 0},    {"128kb", false, 0},    {"99999999999", false, 0},
      {"3000000k", false, 0},   {"", false, 0},
  };
  for (const RateCase& c : cases) {
    int rate = -1;
    EXPECT_EQ(ParseBitRate(c.text, rate), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(rate, c.bitsPerSecond) << c.text;
    }
  }
}

// One whole command line and the verdict ParseCommandLine must give on it.
struct LineCase {
  std::vector<const char*> args;  // after the program name
  bool valid;
};

// "--" ends the options, so "-a.mp3" and "--start" after it are file names, and in "cut ... --
// --out-dir o" the folder never arrives. join needs two files and refuses --reencode and --exact.
// --direct cannot go with --indirect or --reencode, and --exact cannot go with --indirect or
// --video-codec. snapshot takes one file with both --at and --out and no --out-dir, and --json
// only goes with probe.
TEST(TrimCommandLine, WholeLines) {
  const LineCase cases[] = {
      {{"probe", "a.mp3"}, true},
      {{"cut", "a.mp3", "--start", "1", "--end", "2", "--out-dir", "o"}, true},
      {{"cut", "a.mp3", "--start=1", "--end=00:00:02.000", "--out-dir=o", "--reencode", "--audio-bitrate", "64k",
        "--sample-rate", "22050", "--channels", "1"},
       true},
      {{"join", "a.mp3", "b.ogg", "--out-dir", "o"}, true},
      {{"join", "--out-dir", "o", "--", "-a.mp3", "b.ogg"}, true},
      {{"probe", "--", "--json"}, true},
      {{"cut", "--start", "1", "--end", "2", "--out-dir", "o", "--", "--start"}, true},
      {{"cut", "a.mp3", "--start", "1", "--end", "2", "--", "--out-dir", "o"}, false},
      {{"--help"}, true},
      {{"--version"}, true},
      {{"help"}, true},
      {{"help", "cut"}, true},
      {{"help", "trim"}, false},
      {{"cut", "--help"}, true},
      {{"probe", "--json", "a.mp3"}, true},
      {{"cut", "a.mp3", "--start", "1", "--end", "2", "--out-dir", "o", "--json"}, false},
      {{}, false},
      {{"trim", "a.mp3"}, false},
      {{"probe"}, false},
      {{"probe", "a.mp3", "b.mp3"}, false},
      {{"cut", "a.mp3", "--start", "1", "--out-dir", "o"}, false},
      {{"cut", "a.mp3", "--start", "2", "--end", "1", "--out-dir", "o"}, false},
      {{"cut", "a.mp3", "--start", "1", "--end", "2"}, false},
      {{"cut", "a.mp3", "--start", "1", "--end", "2", "--out-dir"}, false},
      {{"cut", "a.mp3", "--start", "x", "--end", "2", "--out-dir", "o"}, false},
      {{"join", "a.mp3", "--out-dir", "o"}, false},
      {{"join", "a.mp3", "b.mp3", "--out-dir", "o", "--reencode"}, false},
      {{"join", "a.mp3", "b.mp3", "--out-dir", "o", "--channels", "0"}, false},
      {{"join", "a.mp3", "b.mp3", "--out-dir", "o", "--bogus"}, false},
      // Files with video.
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--indirect", "--video-codec", "h.264",
        "--audio-codec", "Aac", "--video-bitrate", "2000k", "--size", "1280x720", "--fps", "29.97"},
       true},
      {{"join", "a.mp4", "b.mp4", "--out-dir", "o", "--direct"}, true},
      {{"snapshot", "a.mp4", "--at", "00:05:00.000", "--out", "x.jpg"}, true},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--direct", "--indirect"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--direct", "--reencode"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--video-codec", "xvid"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--audio-codec", "flac"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--size", "1280"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--size", "0x720"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--fps", "0"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--video-bitrate", "fast"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--exact"}, true},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--exact", "--indirect"}, false},
      {{"cut", "a.mp4", "--start", "1", "--end", "2", "--out-dir", "o", "--exact", "--video-codec", "h.264"}, false},
      {{"join", "a.mp4", "b.mp4", "--out-dir", "o", "--exact"}, false},
      {{"probe", "a.mp4", "--direct"}, false},
      {{"snapshot", "a.mp4", "--at", "5"}, false},
      {{"snapshot", "a.mp4", "--out", "x.jpg"}, false},
      {{"snapshot", "a.mp4", "b.mp4", "--at", "5", "--out", "x.jpg"}, false},
      {{"snapshot", "a.mp4", "--at", "5", "--out", "x.jpg", "--out-dir", "o"}, false},
  };
  for (const LineCase& c : cases) {
    // The table leaves out the program name, and prepending it gives the argc/argv shape
    // ParseCommandLine takes.
    std::vector<const char*> argv = {"quandle-trim"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    TrimOptions options;
    std::string error;
    std::string line;
    // Joins the args, each followed by a blank, only to name the row in failure messages.
    for (const char* a : c.args) line += std::string(a) + " ";
    EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error), c.valid) << line;
    // The error text must be filled exactly when the line is refused: no refusal without a reason,
    // and no accepted line with one.
    EXPECT_EQ(error.empty(), c.valid) << line;
  }
}

// Every value of a full cut line must arrive in TrimOptions converted to its number or flag.
TEST(TrimCommandLine, CutOptionsArrive) {
  const char* argv[] = {"quandle-trim", "cut",  "song.mp3",      "--start",  "00:00:01.250", "--end",
                        "4",            "--out-dir", "/tmp/o",   "--reencode", "--audio-bitrate", "96k",
                        "--sample-rate", "22050", "--channels", "1"};
  TrimOptions options;
  std::string error;
  // ASSERT stops on a refusal before the checks below dereference startSeconds and endSeconds.
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(std::size(argv)), argv, options, error)) << error;
  EXPECT_EQ(options.command, Command::Cut);
  EXPECT_EQ(options.files, std::vector<std::string>{"song.mp3"});
  // "00:00:01.250" arrives as 1.25, and the plain "4" as 4.0.
  EXPECT_DOUBLE_EQ(*options.startSeconds, 1.25);
  EXPECT_DOUBLE_EQ(*options.endSeconds, 4.0);
  EXPECT_EQ(options.outDir, "/tmp/o");
  EXPECT_TRUE(options.reencode);
  // "96k" arrives as 96000 bits per second.
  EXPECT_EQ(options.audioBitRate, 96000);
  EXPECT_EQ(options.sampleRate, 22050);
  EXPECT_EQ(options.channels, 1);
}

// Video options on a join line, with the second accepted size separator and codec names in mixed
// case.
TEST(TrimCommandLine, VideoOptionsArrive) {
  const char* argv[] = {"quandle-trim", "join", "a.mp4", "b.avi", "--out-dir", "o", "--indirect",
                        "--video-codec", "wmv2", "--audio-codec", "WMA8", "--video-bitrate", "1500000",
                        "--size", "640*480", "--fps", "14.985"};
  TrimOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(std::size(argv)), argv, options, error)) << error;
  // --indirect sets the video mode and also marks that a video option was given.
  EXPECT_EQ(options.videoMode, VideoMode::Indirect);
  EXPECT_TRUE(options.videoOptionGiven);
  // Codec names are stored as typed, so "WMA8" keeps its capitals.
  EXPECT_EQ(options.videoCodec, "wmv2");
  EXPECT_EQ(options.audioCodec, "WMA8");
  EXPECT_EQ(options.videoBitRate, 1500000);
  // "640*480" is taken as a size, as the "WxH" form with "x" is.
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 480);
  EXPECT_DOUBLE_EQ(options.frameRate, 14.985);
}

// One help request and the help topic the parser must record for it.
struct HelpCase {
  std::vector<const char*> args;
  Command topic;
};

// `COMMAND --help` anywhere before "--" (also on an otherwise wrong line) and `help COMMAND` ask
// for that command's help.
TEST(TrimCommandLine, HelpTopics) {
  // Command::Help as the topic stands for the general help, asked without naming a command.
  const HelpCase cases[] = {
      {{"--help"}, Command::Help},
      {{"-h"}, Command::Help},
      {{"help"}, Command::Help},
      {{"cut", "--help"}, Command::Cut},
      {{"cut", "a.mp3", "--start", "x", "-h"}, Command::Cut},
      {{"join", "--help", "--bogus"}, Command::Join},
      {{"help", "snapshot"}, Command::Snapshot},
      {{"probe", "-h"}, Command::Probe},
  };
  for (const HelpCase& c : cases) {
    std::vector<const char*> argv = {"quandle-trim"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    TrimOptions options;
    std::string error;
    // Each row must be accepted, even with a bad value or an unknown option beside the help flag.
    ASSERT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    // Every row becomes the Help command, and the command asked about lands in helpTopic. The
    // row's argument count marks the failing row.
    EXPECT_EQ(options.command, Command::Help) << c.args.size();
    EXPECT_EQ(options.helpTopic, c.topic) << c.args.size();
  }
  // After "--" it is a file name.
  const char* argv[] = {"quandle-trim", "probe", "--", "--help"};
  TrimOptions options;
  std::string error;
  // 4 is the number of entries in argv above.
  ASSERT_TRUE(ParseCommandLine(4, argv, options, error)) << error;
  EXPECT_EQ(options.command, Command::Probe);
  EXPECT_EQ(options.files, std::vector<std::string>{"--help"});
}

// A sample value for an option's placeholder in the documentation.
std::string SampleValue(const std::string& names) {
  // The codec options are matched by name first and get a codec name the parser accepts, whatever
  // their placeholder.
  if (names.find("--video-codec") == 0) return "h.264";
  if (names.find("--audio-codec") == 0) return "aac";
  // A documented name reads "OPTION PLACEHOLDER". With no blank it is a flag, and the caller then
  // uses no value.
  const size_t blank = names.find(' ');
  if (blank == std::string::npos) return {};
  const std::string placeholder = names.substr(blank + 1);
  // Each placeholder gets a value of its form; for example, "--out-dir DIR" gives "o".
  if (placeholder == "T") return "00:00:01.000";
  if (placeholder == "N") return "64000";
  if (placeholder == "DIR") return "o";
  if (placeholder == "WxH") return "640x360";
  if (placeholder == "R") return "25";
  // Any other placeholder falls back to "x.jpg".
  return "x.jpg";
}

// What the help documents is what the parser takes: every documented option of a command, with
// a value of its documented form, is accepted on a line of that command.
TEST(TrimHelp, EveryDocumentedOptionIsAccepted) {
  // A minimal accepted line per command, to which each documented option is appended in turn.
  const std::map<Command, std::vector<std::string>> base = {
      {Command::Probe, {"probe", "a.mp3"}},
      {Command::Cut, {"cut", "a.mp4", "--start", "0", "--end", "2", "--out-dir", "o"}},
      {Command::Join, {"join", "a.mp4", "b.mp4", "--out-dir", "o"}},
      {Command::Snapshot, {"snapshot", "a.mp4", "--at", "1", "--out", "x.jpg"}},
  };
  for (const CommandDoc& doc : CommandDocs()) {
    std::vector<OptionDoc> options = doc.options;
    // --verbose is tried on every command as well as the documented options.
    options.push_back({"--verbose", ""});
    for (const OptionDoc& option : options) {
      // at() throws for a documented command that has no base line here, which fails the test.
      std::vector<std::string> line = base.at(doc.command);
      const size_t blank = option.names.find(' ');
      // substr(0, npos) keeps a flag's whole name. "--start T" gives "--start", followed by
      // "00:00:01.000".
      line.push_back(option.names.substr(0, blank));
      if (blank != std::string::npos) line.push_back(SampleValue(option.names));
      std::vector<const char*> argv = {"quandle-trim"};
      // The c_str pointers stay valid because `line` is not changed again before the parse.
      for (const std::string& a : line) argv.push_back(a.c_str());
      TrimOptions parsed;
      std::string error;
      EXPECT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed, error))
          << doc.name << " " << option.names << ": " << error;
      // Appending an option must leave the parsed command unchanged.
      EXPECT_EQ(parsed.command, doc.command) << doc.name << " " << option.names;
    }
  }
}

// The help fits a terminal, each command's help starts with its own usage, and the manual page
// carries every option and exit status of the same text.
TEST(TrimHelp, HelpAndManualPageShareTheirText) {
  // Both usage texts and then each command's help are gathered for the width check.
  std::vector<std::string> texts = {UsageText(), ShortUsageText()};
  for (const CommandDoc& doc : CommandDocs()) {
    const std::string help = CommandHelpText(doc.command);
    // rfind at position 0 is a starts-with test: cut's help must begin with "usage: quandle-trim
    // cut ".
    EXPECT_EQ(help.rfind("usage: quandle-trim " + doc.name + " ", 0), 0u) << help;
    texts.push_back(help);
  }
  for (const std::string& text : texts) {
    std::istringstream lines(text);
    // Every line of every text must be at most 79 characters.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  }
  // The date passed in must appear in the .TH title line checked below.
  const std::string man = ManPage("2024-01-01");
  // Escapes each '-' as "\-" the way the page prints option names: "--out-dir DIR" becomes
  // "\-\-out\-dir DIR".
  auto roff = [](std::string text) {
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
  };
  // The page must open with a roff comment line.
  EXPECT_EQ(man.rfind(".\\\" ", 0), 0u);
  // Title line: the program name in capitals with its dash escaped, section 1, and the date in
  // quotes.
  EXPECT_NE(man.find(".TH QUANDLE\\-TRIM 1 \"2024-01-01\""), std::string::npos);
  for (const CommandDoc& doc : CommandDocs()) {
    // Each command needs a subsection. Each of its options needs a bold line with the escaped
    // names, and those names must also appear verbatim in UsageText.
    EXPECT_NE(man.find(".SS " + doc.name + "\n"), std::string::npos) << doc.name;
    for (const OptionDoc& option : doc.options) {
      EXPECT_NE(man.find(".B " + roff(option.names) + "\n"), std::string::npos) << option.names;
      EXPECT_NE(UsageText().find(option.names), std::string::npos) << option.names;
    }
  }
  for (const OptionDoc& status : ExitStatusDocs()) {
    // Each exit status needs its names in bold, followed on the next line by its text with dashes
    // escaped.
    EXPECT_NE(man.find(".B " + status.names + "\n" + roff(status.text)), std::string::npos) << status.names;
  }
}

TEST(TrimHelp, VersionNamesTheProgram) {
  // The version text must start with the program name and Version() on a line of their own.
  EXPECT_EQ(VersionText().rfind("quandle-trim " + std::string(Version()) + "\n", 0), 0u) << VersionText();
  EXPECT_FALSE(Version().empty());
}

}  // namespace
}  // namespace quandle::cli
