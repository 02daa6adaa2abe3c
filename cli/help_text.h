// quandle-trim's documentation: one description of the commands, their options, the value
// formats and the exit codes, printed as `--help` (whole or per command) and turned into the
// manual page (quandle-trim.1), so the two never drift apart. Pure text; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace quandle::cli {

struct OptionDoc {
  std::string names;  // "--start T"
  std::string text;   // one paragraph
};

struct CommandDoc {
  Command command;
  std::string name;                      // "cut"
  std::vector<std::string> synopsis;     // after "quandle-trim ": "cut FILE --start T ..."
  std::string summary;                   // one line
  std::vector<std::string> description;  // paragraphs
  std::vector<OptionDoc> options;
};

// The four commands, in the order the help lists them.
const std::vector<CommandDoc>& CommandDocs();
// Options every command takes (--help, --verbose), then --version.
const std::vector<OptionDoc>& CommonOptionDocs();
// The exit statuses and what each means.
const std::vector<OptionDoc>& ExitStatusDocs();

// The program's version ("1.0.0").
std::string_view Version();
// What --version prints: "quandle-trim 1.0.0" and a line naming the FFmpeg libraries it runs on.
std::string VersionText();

// The whole help (quandle-trim --help), lines of at most 79 columns, ending in a newline.
std::string UsageText();
// The help of one command (quandle-trim cut --help); UsageText() for Command::Help.
std::string CommandHelpText(Command command);
// The synopsis lines alone and a pointer to --help: what follows a command-line error.
std::string ShortUsageText();

// The manual page in roff (man(7) macros), section 1. `date` goes into the title line.
std::string ManPage(std::string_view date);

}  // namespace quandle::cli
