// Interface texts. Each language is one UTF-8 INI file in the "languages" folder of the program
// (ProgramDataDir: beside a portable program, in <prefix>/share/<program> when installed), chosen by LANGUAGE/file of setting.ini; its sections are APPLICATION (title,
// version, help link), JIEMIAN (labels), TISHI (messages and message parts) and HINT (tool-tips).
//
// English is built into the programs (builtin_english.h): a table made for a program starts from
// it, and a language file only replaces the texts it holds. So a missing, unreadable or damaged
// file shows English (Load says which it was, for the window to report once), and a key a file
// lacks or leaves empty shows its English text, never an empty one.
//
// Texts that name things take them as %1, %2, ... in the order the key's comment in
// english.ini gives (FormatText), so each language can put them where its grammar wants them.
//
// The main window owns one LanguageTable, loads it at start-up and loads it again (replacing it
// wholesale) when the user picks another language; handlers read texts from it when they show
// them. Dialogs load the current language (CurrentLanguage) each time they open. User-interface
// thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/program.h"

namespace quandle::ini {
class IniDocument;
}

namespace quandle {

class SettingsFile;

// How a language file was found by Load.
enum class LanguageFileState {
  kRead,     // read; it gives the texts it holds
  kMissing,  // no such file, or it cannot be read (no permission, a folder, an unsafe name)
  kDamaged,  // not a language file: not UTF-8 text, or none of the four sections in it
};

class LanguageTable {
 public:
  // A table without built-in texts: every text is empty until a file gives it (tests).
  LanguageTable() = default;
  // The built-in English texts of `program`.
  explicit LanguageTable(Program program);

  // Replaces the table with the built-in English of its program (none for a table made without
  // one), then with every non-empty key of the sections APPLICATION, JIEMIAN, TISHI and HINT of
  // the file at `path` (values read as SettingsFile reads them, at most 999 characters). A
  // missing, unreadable or damaged file, or an empty path, leaves the built-in texts alone.
  LanguageFileState Load(const std::string& path);

  // The text of `key` in `section` (names case-insensitive); empty when neither the file nor the
  // built-in English has it.
  std::string Text(std::string_view section, std::string_view key) const;

 private:
  void LoadText(const ini::IniDocument& doc);

  std::optional<Program> program_;
  // Key: section upper-cased + '\n' + key lower-cased. Value: the text.
  std::unordered_map<std::string, std::string> texts_;
};

// `pattern` with each %1 ... %9 replaced by the matching entry of `args` (a number past the list
// stays as written); "%%" gives one '%'.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

// Whether `bytes` is well-formed UTF-8 without NUL bytes (no stray continuation bytes, no overlong
// forms, no UTF-16 surrogates, nothing above U+10FFFF): what a text file in any of the languages
// is. A language file that is not is damaged.
bool IsUtf8Text(std::string_view bytes);

// The languages a program offers, by drop-down index: "english.ini", "spanish.ini", ... (11 for
// the audio program, 12 for the video program). The entry's visible text is LANGUAGE/name<i+1>.
const std::vector<std::string>& LanguageFileNames(Program program);

// Index of `fileName` in LanguageFileNames(program), compared exactly (case-sensitive); -1 when
// it is none of them.
int LanguageIndexOf(Program program, std::string_view fileName);

// The name of a language in itself ("Deutsch" for "german.ini"); "" for a file name the programs
// do not offer.
std::string NativeLanguageName(std::string_view fileName);

// LANGUAGE/name1 ... nameN of `settings`, one per entry of LanguageFileNames(program), in order;
// an entry the settings lack (an empty or damaged setting.ini) is the language's NativeLanguageName.
std::vector<std::string> LanguageDisplayNames(const SettingsFile& settings, Program program);

// Whether the language of `fileName` is written from right to left (Arabic).
bool IsRightToLeftLanguage(std::string_view fileName);
// The language's code as Qt and the system name it ("de", "ar", "zh_TW", ...); "en" for a file
// name the programs do not offer.
std::string LanguageCode(std::string_view fileName);

// <ProgramDataDir()>/languages/<fileName>. `fileName` comes from the user-editable setting.ini,
// so a name that could leave the languages folder (holding '/' or "..") or an empty name gives
// an empty path, which loads as a missing file.
std::string LanguageFilePath(std::string_view fileName);
// The same inside `languagesFolder`.
std::string LanguageFilePath(const std::string& languagesFolder, std::string_view fileName);

// LANGUAGE/file as stored in `settings` now; "english.ini" when the settings name none (an empty,
// damaged or missing setting.ini).
std::string CurrentLanguageFileName(const SettingsFile& settings);
// LanguageFilePath of CurrentLanguageFileName(settings).
std::string CurrentLanguageFilePath(const SettingsFile& settings);

// The current language of `program` (LANGUAGE/file of the program's setting.ini) over its built-in
// English; `state` (when given) receives how its file was found.
LanguageTable CurrentLanguage(Program program, LanguageFileState* state = nullptr);

// The message for a file that cannot be opened as media: `wj` + the file's name without its
// folder + " " + `wx` (TISHI/wj and TISHI/wx).
std::string UnopenableFileMessage(std::string_view wj, std::string_view wx, std::string_view filePath);
std::string UnopenableFileMessage(const LanguageTable& texts, std::string_view filePath);

}  // namespace quandle
