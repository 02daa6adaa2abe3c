/*
 * Builds all of quandle-trim's help from one set of tables: commands, option lists, value formats,
 * output paragraphs, exit statuses and examples. The fixed tables are function-local statics,
 * built once on first use and returned by reference. VideoOptions is built fresh on each call
 * because its text depends on `join` and on the codec name lists. Wrap, OptionList and
 * SynopsisLines lay the tables out at kWidth columns for UsageText, CommandHelpText and
 * ShortUsageText. Roff and RoffOptions escape the same strings into man(7) markup for ManPage, so
 * the help and the manual page read the same text.
 */
#include "cli/help_text.h"

#include "engine/video_codec_names.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
}

#ifndef QUANDLE_VERSION
// Used when the build defines no version; both Version() and the man page title line use this
// value.
#define QUANDLE_VERSION "0.0.0"
#endif

namespace quandle::cli {

namespace {

constexpr std::string_view kProgram = "quandle-trim";
// Wrap's right margin. A single word wider than the room left after the indent still goes on a
// line of its own and runs past it.
constexpr size_t kWidth = 79;

const char* const kNameLine = "cut and join audio and video files from the command line";

const char* const kIntroduction =
    "quandle-trim is the conversion engine of Quandle Sound Trimmer and Quandle Clip Trimmer on the "
    "command line, for scripts and batch work. It probes media files, cuts a range out of a file, "
    "joins files into one and saves a still picture of a video. Inputs are never changed and "
    "outputs never overwrite a file.";

// Shared by cut and join, whose CommandDocs entries append it after their own options.
const std::vector<OptionDoc>& AudioOptions() {
  static const std::vector<OptionDoc> kOptions = {
      {"--audio-bitrate N", "Bit rate of re-encoded sound (default 128k)."},
      {"--sample-rate N", "Sample rate of re-encoded sound in Hz (default 44100)."},
      {"--channels N", "Channels of re-encoded sound (default: 2 for sound alone; for a video the "
                       "source's, or 2 when its sound codec cannot carry them). A value the audio encoder "
                       "would change is refused with the values it takes: MP3 (sound alone) takes 8000 to "
                       "48000 Hz, 1 or 2 channels and 32k to 320k (8k to 160k below 32000 Hz)."},
  };
  return kOptions;
}

// Returned by value, not cached, because `join` changes the --direct text and drops --exact, and
// the codec name lists come from the engine.
std::vector<OptionDoc> VideoOptions(bool join) {
  std::vector<OptionDoc> options = {
      {"--direct",
       join ? "Copy the packets without re-encoding. Refused, with the reason, for files of different types, "
              "frame sizes or profiles."
            : "Copy the packets without re-encoding (the default). The cut starts at the key frame at or "
              "before the start; a failed direct cut is re-encoded."},
      {"--indirect", "Decode and re-encode, by default to H.264 and AAC in an .mp4 file."},
      {"--exact", "Cut only: start and end at the exact frames, re-encoding only the pictures from the start "
                  "to the next key frame (and, where the end splits a group of pictures, those before the "
                  "end) to match the source, copying the rest and the sound. H.264, HEVC (Main and Main 10, "
                  "into MP4, MOV and Matroska), VP8 and VP9 (into WebM and Matroska), MPEG-1/2 and FLV1 "
                  "pictures whose key frames start closed groups; anything else (open GOPs, MPEG-4 Part 2, "
                  "WMV) is re-encoded whole, said in one line on standard error. The output keeps the "
                  "source's container."},
      {"--video-codec C", "Video codec of a re-encoding: " + video::VideoCodecNameList() + "."},
      {"--audio-codec C", "Sound codec of a re-encoding of a video: " + video::AudioCodecNameList() + "."},
      {"--video-bitrate N", "Video bit rate of a re-encoding (default: the source's)."},
      {"--size WxH", "Frame size of a re-encoding (default: the source's)."},
      {"--fps R", "Frame rate of a re-encoding (default: the source's)."},
  };
  // The match is on the exact names string, so a changed --exact entry name would leave that
  // option in join's help.
  if (join) std::erase_if(options, [](const OptionDoc& option) { return option.names == "--exact"; });
  return options;
}

// `a` is taken by value and extended, so calls can be nested, as CommandDocs does to chain three
// lists.
std::vector<OptionDoc> Concat(std::vector<OptionDoc> a, const std::vector<OptionDoc>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<OptionDoc>& ValueDocs() {
  static const std::vector<OptionDoc> kValues = {
      {"T", "A time: hh:mm:ss, mm:ss or seconds, each with an optional decimal fraction (00:01:30, "
            "01:30.5, 90.5, .5); 00:00:01.5 is one and a half seconds."},
      {"N", "A bit rate in bits per second or in kilobits with k (128000 or 128k); for --sample-rate and "
            "--channels a whole number."},
      {"C", "A codec name as listed above, in any case."},
      {"WxH", "Width and height in pixels, at most 16384 each (1280x720)."},
      {"R", "Frames per second, at most 1000 (25 or 29.97)."},
  };
  return kValues;
}

const std::vector<std::string>& OutputParagraphs() {
  static const std::vector<std::string> kParagraphs = {
      "On success the last line on standard output is the path of the file written.",
      "While a cut or a join runs, a progress bar is drawn on standard error when standard error is a "
      "terminal. In a pipe or a log file only plain lines go there: a failure is one line naming the file "
      "and the reason, and a direct or exact video cut that falls back to re-encoding says so in one line.",
      "Ctrl-C (SIGINT) or SIGTERM stops whatever runs, also a probe or a read that waits: the partial output "
      "of a cut or join is kept, playable, and its path is printed on standard error; when nothing was "
      "written yet, no file is left and the line says so. A second signal ends quandle-trim at once.",
      "Inputs must be regular files: a named pipe, socket, device or folder is refused before it is opened.",
      "Output names never overwrite a file: song.mp3, then song(0).mp3, song(1).mp3 and so on.",
  };
  return kParagraphs;
}

const std::vector<std::string>& Examples() {
  static const std::vector<std::string> kExamples = {
      "quandle-trim probe --json song.flac",
      "quandle-trim cut song.mp3 --start 00:01:00 --end 90.5 --out-dir ~/Music",
      "quandle-trim join a.mp3 b.flac c.wav --out-dir out --audio-bitrate 192k",
      "quandle-trim cut clip.mp4 --start 10 --end 20 --out-dir out --indirect --size 640x360",
      "quandle-trim snapshot clip.mp4 --at 00:00:05.000 --out frame.jpg",
  };
  return kExamples;
}

// ---- Plain text ----

// `text` wrapped to kWidth columns, every line starting with `indent` blanks; the first line
// instead continues a line that is already `firstColumn` wide when `firstColumn` is not 0.
std::string Wrap(std::string_view text, size_t indent, size_t firstColumn = 0) {
  std::string out;
  size_t column = firstColumn;
  bool lineEmpty = true;
  // With firstColumn 0 Wrap writes the indent itself; otherwise the caller has already written
  // firstColumn characters on the current line.
  if (firstColumn == 0) {
    out.append(indent, ' ');
    column = indent;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    // Splitting on single blanks leaves empty words where blanks repeat; they are skipped below,
    // so runs of blanks shrink to one.
    const size_t end = text.find(' ', pos);
    const std::string_view word = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (word.empty()) continue;
    // A word moves to a new line only when the line already holds a word. For example, at column
    // 75 a five-letter word needs 75 + 1 + 5 = 81 > 79 columns, so it starts the next line at
    // `indent`.
    if (!lineEmpty && column + 1 + word.size() > kWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    // No blank goes before the first word of a line. When continuing at firstColumn, the first
    // word therefore starts exactly at the caller's column.
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  // The result always ends in a newline. Empty text still gives a line: the indent alone, or
  // nothing when continuing.
  out += '\n';
  return out;
}

// Option lists: the names at `indent`, the text from column indent + 20 (on the next line when
// the names are wider).
std::string OptionList(const std::vector<OptionDoc>& options, size_t indent) {
  // Option texts all start at the same column, 22 at indent 2.
  const size_t textColumn = indent + 20;
  std::string out;
  for (const OptionDoc& o : options) {
    std::string line(indent, ' ');
    line += o.names;
    // The + 2 keeps at least two blanks between names and text. At indent 2, names up to 18
    // characters fit: 2 + 18 + 2 = 22. A 19-character name gives 23 > 22, so its text starts on
    // the next line at column 22.
    if (line.size() + 2 > textColumn) {
      out += line + '\n';
      out += Wrap(o.text, textColumn);
    } else {
      // Padding to textColumn lets Wrap continue from there, so only its later lines get the
      // indent.
      line.append(textColumn - line.size(), ' ');
      out += line;
      out += Wrap(o.text, textColumn, textColumn);
    }
  }
  return out;
}

// "usage: " and the seven blanks are the same width, so every synopsis line after the first lines
// up under the first.
std::string SynopsisLines(const std::vector<const CommandDoc*>& commands, bool withGeneral) {
  std::string out;
  bool first = true;
  for (const CommandDoc* c : commands) {
    for (const std::string& s : c->synopsis) {
      out += first ? "usage: " : "       ";
      out += kProgram;
      out += ' ';
      out += s;
      out += '\n';
      first = false;
    }
  }
  // Spells the program name out instead of using kProgram.
  if (withGeneral) out += "       quandle-trim --help | --version | COMMAND --help\n";
  return out;
}

// The pointers point into CommandDocs' static vector, which is never changed, so they stay valid
// for the whole run.
std::vector<const CommandDoc*> AllCommands() {
  std::vector<const CommandDoc*> all;
  for (const CommandDoc& c : CommandDocs()) all.push_back(&c);
  return all;
}

// The statuses reuse the option layout at indent 2, so their meanings start at column 22.
std::string ExitStatusText() {
  std::string out = "Exit status:\n";
  out += OptionList(ExitStatusDocs(), 2);
  return out;
}

// ---- roff ----

// Text for a roff line: backslashes and hyphen-minus escaped, and a line that would start with a
// control character ('.' or '\'') protected.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      // "\e" prints a literal backslash in roff, and "\-" below prints a minus sign, so option
      // names read and copy as hyphen-minus.
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // Only the start of the whole string is protected. The zero-width "\&" keeps roff from reading a
  // leading '.' or '\'' as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string RoffOptions(const std::vector<OptionDoc>& options) {
  std::string out;
  for (const OptionDoc& o : options) {
    // In a .TP paragraph the .B line becomes the bold tag, and the text after it becomes the
    // indented body.
    out += ".TP\n.B " + Roff(o.names) + "\n" + Roff(o.text) + "\n";
  }
  return out;
}

}  // namespace

// The order of this vector is the order of both the help and the man page. Cut's options are its
// own four, then AudioOptions, then VideoOptions(false). Join's are --out-dir, then AudioOptions,
// then VideoOptions(true).
const std::vector<CommandDoc>& CommandDocs() {
  static const std::vector<CommandDoc> kDocs = {
      {Command::Probe,
       "probe",
       {"probe [--json] FILE"},
       "Describe a media file as the programs see it.",
       {"Opens FILE the way Quandle Sound Trimmer and Quandle Clip Trimmer do and prints what they find, one "
        "key=value line each: which program takes the file (accepted_by=sound, clip or none, with a reason "
        "for none), its length, its sound and, for a video, its picture. A file that cannot be opened as media "
        "at all is a failure."},
       {{"--json",
         "Print one JSON object instead: file; format and format_long_name (the demuxer); program (\"sound\", "
         "\"clip\" or null) and reason (why no program takes it, or null); duration and start in seconds; "
         "bit_rate; cut (\"copy\" when the range can be copied without re-encoding, \"reencode\" when only a "
         "re-encoding can cut the file, null when no program takes it); streams, one object per stream with "
         "index, type (audio, video, subtitle, data, attachment), codec, cover (true for a cover picture), "
         "bit_rate, for sound sample_rate and channels, and for pictures width, height, frame_rate (frames "
         "per second) and rotation (degrees the picture is turned clockwise when shown: 0, 90, 180 or 270)."}}},
      {Command::Cut,
       "cut",
       {"cut FILE --start T --end T --out-dir DIR [OPTIONS]"},
       "Copy a range of a file into a new file.",
       {"Writes the range of FILE from --start to --end into DIR, under FILE's own name. The range is copied "
        "without re-encoding when the file's format allows it (see cut in probe --json); when the copy fails "
        "it is re-encoded: sound to MP3, a video with the video settings. An end beyond the file's length "
        "stops at its end."},
       Concat(Concat({{"--start T", "Start of the range."},
                      {"--end T", "End of the range; it must come after the start."},
                      {"--out-dir DIR", "Folder for the output; it must exist."},
                      {"--reencode", "Re-encode at once instead of trying the copy first."}},
                     AudioOptions()),
              VideoOptions(false))},
      {Command::Join,
       "join",
       {"join FILE FILE... --out-dir DIR [OPTIONS]"},
       "Join files into one.",
       {"Joins the files, in the order given, into one file in DIR named after the first. Sound files are "
        "re-encoded into one MP3. Videos are joined directly (packets copied) when they are all of one type, "
        "frame size and profile, and re-encoded otherwise. Either every file has a video stream or none has."},
       Concat(Concat({{"--out-dir DIR", "Folder for the output; it must exist."}}, AudioOptions()),
              VideoOptions(true))},
      {Command::Snapshot,
       "snapshot",
       {"snapshot FILE --at T --out PICTURE"},
       "Save the picture of a video at a time as JPEG or PNG.",
       {"Decodes the picture of FILE shown at --at, turned as the video asks, and writes it as a JPEG or PNG "
        "file, as the name of PICTURE says."},
       {{"--at T", "The time of the picture, within the video's length."},
        {"--out PICTURE", "The picture file to write: JPEG for .jpg or .jpeg, PNG for .png. It must not exist "
                          "(a file is never written over); its folder must exist."}}},
  };
  return kDocs;
}

// --version must stay last: CommandHelpText drops the final entry with end() - 1, because
// --version is taken only without a command.
const std::vector<OptionDoc>& CommonOptionDocs() {
  static const std::vector<OptionDoc> kOptions = {
      {"-h, --help", "Show the help and exit; after a command, that command's help (quandle-trim cut --help)."},
      {"--verbose", "Show FFmpeg's own log on standard error."},
      {"--", "End of the options: what follows is files, also when it starts with '-'."},
      {"--version", "Print the version and exit (alone, without a command)."},
  };
  return kOptions;
}

const std::vector<OptionDoc>& ExitStatusDocs() {
  static const std::vector<OptionDoc> kStatus = {
      {"0", "Success."},
      {"1", "Failure: a file could not be read, converted or written (one line on standard error says which "
            "and why)."},
      {"2", "A bad command line (the reason and the usage on standard error)."},
      {"130", "Stopped by Ctrl-C (SIGINT); a partial output with packets is kept."},
      {"143", "Stopped by SIGTERM; a partial output with packets is kept."},
  };
  return kStatus;
}

// The view refers to a string literal, so it stays valid for the whole run.
std::string_view Version() { return QUANDLE_VERSION; }

std::string VersionText() {
  std::string out(kProgram);
  out += ' ';
  out += Version();
  // AV_STRINGIFY makes literals of the version macros at compile time, and adjacent literals join.
  // The line therefore shows the versions of the FFmpeg headers the program was built with.
  out += "\nFFmpeg: libavformat " AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR) "." AV_STRINGIFY(LIBAVFORMAT_VERSION_MINOR)
         ", libavcodec " AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR) "." AV_STRINGIFY(LIBAVCODEC_VERSION_MINOR)
         ", libavutil " AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR) "." AV_STRINGIFY(LIBAVUTIL_VERSION_MINOR) "\n";
  return out;
}

// Layout: synopsis lines, a blank line, the introduction at column 0, then per command its
// summary, description at indent 2 and options. After these come the common options, values,
// output and exit status. The examples appear only in the man page.
std::string UsageText() {
  std::string out = SynopsisLines(AllCommands(), true);
  out += '\n';
  out += Wrap(kIntroduction, 0);
  for (const CommandDoc& c : CommandDocs()) {
    out += "\n";
    out += c.name + ": " + c.summary + "\n";
    // Here the description paragraphs follow each other with no blank line between;
    // CommandHelpText puts a blank line before each.
    for (const std::string& p : c.description) out += Wrap(p, 2);
    out += OptionList(c.options, 2);
  }
  out += "\nOptions of every command:\n";
  out += OptionList(CommonOptionDocs(), 2);
  out += "\nValues:\n";
  out += OptionList(ValueDocs(), 2);
  out += "\nOutput:\n";
  for (const std::string& p : OutputParagraphs()) out += Wrap(p, 2);
  out += '\n';
  out += ExitStatusText();
  return out;
}

// A linear search over CommandDocs. Any command without an entry, such as Command::Help, falls
// through to the whole help.
std::string CommandHelpText(Command command) {
  for (const CommandDoc& c : CommandDocs()) {
    if (c.command != command) continue;
    std::string out = SynopsisLines({&c}, false);
    out += '\n';
    out += Wrap(c.summary, 0);
    for (const std::string& p : c.description) out += '\n' + Wrap(p, 0);
    out += "\nOptions:\n";
    // The braced iterator range builds a vector of the common options without the last one,
    // --version.
    out += OptionList(Concat(c.options, {CommonOptionDocs().begin(), CommonOptionDocs().end() - 1}), 2);
    // Probe takes no T, N, C, WxH or R values, so its help leaves out the Values section.
    if (command != Command::Probe) {
      out += "\nValues:\n";
      out += OptionList(ValueDocs(), 2);
    }
    out += '\n';
    out += ExitStatusText();
    return out;
  }
  return UsageText();
}

std::string ShortUsageText() {
  // Kept short because main prints it after the one-line reason for a command-line error.
  return SynopsisLines(AllCommands(), true) + "Try 'quandle-trim --help' for more.\n";
}

std::string ManPage(std::string_view date) {
  std::string out;
  // `.\"` starts a roff comment, which the page never shows.
  out += ".\\\" Made by quandle-trim's build from the text of quandle-trim --help.\n";
  // The date goes into the quoted title field without escaping.
  out += ".TH QUANDLE\\-TRIM 1 \"" + std::string(date) + "\" \"quandle-trim " + std::string(Version()) +
         "\" \"User Commands\"\n";
  out += ".SH NAME\nquandle\\-trim \\- " + Roff(kNameLine) + "\n";
  out += ".SH SYNOPSIS\n";
  for (const CommandDoc& c : CommandDocs()) {
    // Each synopsis becomes the program name in bold, then its escaped arguments, then .br for a
    // line break.
    for (const std::string& s : c.synopsis) out += ".B quandle\\-trim\n" + Roff(s) + "\n.br\n";
  }
  // The same general line SynopsisLines adds with withGeneral, written here with escaped minus
  // signs.
  out += ".B quandle\\-trim\n\\-\\-help | \\-\\-version | COMMAND \\-\\-help\n";
  out += ".SH DESCRIPTION\n" + Roff(kIntroduction) + "\n";
  out += ".SH COMMANDS\n";
  for (const CommandDoc& c : CommandDocs()) {
    out += ".SS " + Roff(c.name) + "\n";
    for (const std::string& s : c.synopsis) out += ".B quandle\\-trim\n" + Roff(s) + "\n.PP\n";
    out += Roff(c.summary) + "\n";
    for (const std::string& p : c.description) out += ".PP\n" + Roff(p) + "\n";
    out += RoffOptions(c.options);
  }
  out += ".SH OPTIONS\nEvery command takes these.\n" + RoffOptions(CommonOptionDocs());
  out += ".SH VALUES\n" + RoffOptions(ValueDocs());
  out += ".SH OUTPUT\n";
  // The first paragraph follows .SH directly; .PP goes only between paragraphs.
  bool first = true;
  for (const std::string& p : OutputParagraphs()) {
    if (!first) out += ".PP\n";
    out += Roff(p) + "\n";
    first = false;
  }
  out += ".SH EXIT STATUS\n" + RoffOptions(ExitStatusDocs());
  out += ".SH EXAMPLES\n";
  // .nf and .fi turn filling off and on again, so each example command stays on one line exactly
  // as written.
  for (const std::string& e : Examples()) out += ".PP\n.nf\n" + Roff(e) + "\n.fi\n";
  return out;
}

}  // namespace quandle::cli
