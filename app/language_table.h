// Interface texts. Each language is one UTF-8 INI file in the "languages" folder of the program
// (ProgramDataDir: beside a portable program, in <prefix>/share/<program> when installed), chosen by LANGUAGE/file of setting.ini; its sections are APPLICATION (title,
// version, help link), JIEMIAN (labels), TISHI (messages and message parts) and HINT (tool-tips).
//
// The main window owns one LanguageTable, loads it at start-up and loads it again (replacing it
// wholesale) when the user picks another language; handlers read texts from it when they show
// them. Dialogs instead read their keys straight from the file each time they open
// (SettingsFile(CurrentLanguageFilePath(...)).ReadString(...)). User-interface thread only.
//
// There is no fall-back language: a missing file gives empty texts everywhere, a missing key an
// empty text for that key only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/program.h"

namespace quandle {

class SettingsFile;

class LanguageTable {
 public:
  // Replaces the table with every key of the sections APPLICATION, JIEMIAN, TISHI and HINT of
  // the file at `path` (values read as SettingsFile reads them, at most 999 characters). A
  // missing or unreadable file, or an empty path, leaves the table empty. True when the file
  // was read.
  bool Load(const std::string& path);

  // The text of `key` in `section` (names case-insensitive); empty when missing.
  std::string Text(std::string_view section, std::string_view key) const;

 private:
  // Key: section upper-cased + '\n' + key lower-cased. Value: the text.
  std::unordered_map<std::string, std::string> texts_;
};

// The languages a program offers, by drop-down index: "english.ini", "spanish.ini", ... (11 for
// the audio program, 12 for the video program). The entry's visible text is LANGUAGE/name<i+1>.
const std::vector<std::string>& LanguageFileNames(Program program);

// Index of `fileName` in LanguageFileNames(program), compared exactly (case-sensitive); -1 when
// it is none of them.
int LanguageIndexOf(Program program, std::string_view fileName);

// LANGUAGE/name1 ... nameN of `settings`, one per entry of LanguageFileNames(program), in order.
std::vector<std::string> LanguageDisplayNames(const SettingsFile& settings, Program program);

// <ProgramDataDir()>/languages/<fileName>. `fileName` comes from the user-editable setting.ini,
// so a name that could leave the languages folder (holding '/' or "..") or an empty name gives
// an empty path, which loads as a missing file.
std::string LanguageFilePath(std::string_view fileName);
// The same inside `languagesFolder`.
std::string LanguageFilePath(const std::string& languagesFolder, std::string_view fileName);

// LanguageFilePath of LANGUAGE/file as stored in `settings` now.
std::string CurrentLanguageFilePath(const SettingsFile& settings);

// The message for a file that cannot be opened as media: `wj` + the file's name without its
// folder + " " + `wx` (TISHI/wj and TISHI/wx).
std::string UnopenableFileMessage(std::string_view wj, std::string_view wx, std::string_view filePath);
std::string UnopenableFileMessage(const LanguageTable& texts, std::string_view filePath);

}  // namespace quandle
