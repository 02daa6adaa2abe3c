// The program's own help: one HTML page per language in the help/ folder of ProgramDataDir()
// (beside a portable program, <prefix>/share/<program>/help/ when installed), named after the
// language file ("german.ini" -> help/german.html). English is the page for every language that
// has none of its own. The help link, About and the failed-cut message open it with ShellOpen,
// which opens local pages from this folder only.
// Any thread; each call asks the file system again.
#pragma once

#include <string>
#include <string_view>

namespace quandle {

class SettingsFile;

// <ProgramDataDir()>/help; empty when the program folder is unknown.
std::string HelpFolder();

// The help page for language file `languageFileName` ("german.ini"): <folder>/german.html when it
// exists, otherwise <folder>/english.html (returned even when that is missing too, so the opener
// can say what is missing). A name that could leave the folder ('/' or "..") or one that is empty
// counts as missing. Empty only when `folder` is.
std::string HelpPagePath(const std::string& folder, std::string_view languageFileName);
// The same in HelpFolder().
std::string HelpPagePath(std::string_view languageFileName);

// HelpPagePath of LANGUAGE/file as stored in `settings` now.
std::string CurrentHelpPagePath(const SettingsFile& settings);

}  // namespace quandle
