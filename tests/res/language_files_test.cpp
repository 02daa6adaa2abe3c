// The shipped language files and default settings of both programs: every language a program
// offers has its file, the file holds every key that program reads with a non-empty text in the
// language's own script (names apart) and with the placeholders of the English text, and the files
// are clean UTF-8 INI text without repeated keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/language_table.h"
#include "app/settings_file.h"
#include "tests/res/language_keys.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

struct ProgramCase {
  const char* name;                          // test-name suffix
  std::string_view folder;                   // res/<folder>/
  ProgramMask mask;
  std::string_view product;                  // APPLICATION/name, never translated
  std::span<const std::string_view> languages;
};

const ProgramCase kPrograms[] = {
    {"sound", "sound", kSound, "Quandle Sound Trimmer", kSoundLanguages},
    {"clip", "clip", kClip, "Quandle Clip Trimmer", kClipLanguages},
};

fs::path ResFolder(const ProgramCase& program) {
  return fs::path(QUANDLE_SOURCE_DIR) / "res" / std::string(program.folder);
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r";
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The raw structure of an INI file: key names per section (lower-cased, since the reader
// compares names without case), and every problem a reader would silently get wrong.
struct RawIni {
  std::map<std::string, std::vector<std::string>> keys;  // section name as written -> keys
  std::vector<std::string> problems;
};

RawIni ParseRaw(std::string_view text) {
  RawIni ini;
  if (text.starts_with("\xEF\xBB\xBF")) {
    ini.problems.push_back("starts with a byte-order mark");
    text.remove_prefix(3);
  }
  if (!IsUtf8Text(text)) ini.problems.push_back("is not valid UTF-8");
  std::string section;
  std::map<std::string, std::set<std::string>> seen;  // lower-cased section -> keys
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') ini.problems.push_back(where + "unclosed section header");
      section = std::string(Trim(line.substr(1, line.find(']') - 1)));
      ini.keys[section];
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      ini.problems.push_back(where + "neither a section nor a key");
      continue;
    }
    if (section.empty()) ini.problems.push_back(where + "key before the first section");
    const std::string key = Lower(Trim(line.substr(0, eq)));
    if (!seen[Lower(section)].insert(key).second) {
      ini.problems.push_back(where + "key " + key + " repeated in [" + section + "]");
    }
    ini.keys[section].push_back(key);
  }
  return ini;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Scripts: which writing system each letter belongs to.

enum class Script { kNone, kLatin, kCyrillic, kArabic, kTamil, kKana, kHan, kOther };

std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    out.push_back(code);
    i += length;
  }
  return out;
}

// The script of a letter; kNone for digits, punctuation, symbols and spaces of any script.
Script ScriptOf(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return Script::kLatin;
  if (c < 0xC0) return Script::kNone;
  if (c == 0xD7 || c == 0xF7) return Script::kNone;  // multiplication and division signs
  if (c <= 0x24F || (c >= 0x1E00 && c <= 0x1EFF)) return Script::kLatin;
  if (c >= 0x2000 && c <= 0x2BFF) return Script::kNone;  // punctuation, arrows, symbols
  if (c >= 0x400 && c <= 0x52F) return Script::kCyrillic;
  if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0xFB50 && c <= 0xFDFF) ||
      (c >= 0xFE70 && c <= 0xFEFF)) {
    // Arabic punctuation and digits are not letters.
    if (c == 0x60C || c == 0x61B || c == 0x61F || (c >= 0x660 && c <= 0x66D)) return Script::kNone;
    return Script::kArabic;
  }
  if (c >= 0xB80 && c <= 0xBFF) return Script::kTamil;
  if ((c >= 0x3040 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F)) {
    return Script::kKana;
  }
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) return Script::kHan;
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65) || c == 0x30FB) return Script::kNone;
  if (c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F) return Script::kNone;  // joiners and marks
  return Script::kOther;
}

// The scripts a language writes in.
std::vector<Script> ScriptsOf(std::string_view languageFile) {
  if (languageFile == "russian.ini") return {Script::kCyrillic};
  if (languageFile == "arabic.ini") return {Script::kArabic};
  if (languageFile == "tamil.ini") return {Script::kTamil};
  if (languageFile == "japanese.ini") return {Script::kKana, Script::kHan};
  if (languageFile == "chinese_tradition.ini") return {Script::kHan};
  return {Script::kLatin};
}

// Names that keep their Latin letters in every language: formats, a key on the keyboard, the
// product and the button word that Japanese keeps.
constexpr std::string_view kNames[] = {"Quandle", "MP3", "RealMedia", "Shift", "OK"};

// The words of `text` written in a script outside `scripts` (a word: a run of letters and the
// digits after its first letter).
std::vector<std::string> ForeignWords(std::string_view text, const std::vector<Script>& scripts) {
  std::vector<std::string> foreign;
  std::string word;
  bool wordForeign = false;
  const auto endWord = [&] {
    bool name = false;
    for (std::string_view n : kNames) name |= word == n;
    if (wordForeign && !name) foreign.push_back(word);
    word.clear();
    wordForeign = false;
  };
  const std::vector<char32_t> points = CodePoints(text);
  size_t byte = 0;
  for (char32_t c : points) {
    const size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    const Script script = ScriptOf(c);
    // Marks and digits belong to the word they stand in ("MP3").
    const bool inWord = (c >= 0x300 && c <= 0x36F) || (c >= 0x64B && c <= 0x65F) || c == 0x670 ||
                        (c >= '0' && c <= '9' && !word.empty());
    if (script == Script::kNone && !inWord) {
      endWord();
    } else {
      word += text.substr(byte, length);
      if (script != Script::kNone && std::find(scripts.begin(), scripts.end(), script) == scripts.end()) {
        wordForeign = true;
      }
    }
    byte += length;
  }
  endWord();
  return foreign;
}

// The placeholders (%1 ... %9) a text holds, in increasing order.
std::set<char> Placeholders(std::string_view text) {
  std::set<char> found;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(text[i + 1]);
  }
  return found;
}

// Words a language writes as English does (a translated text may equal the English one only if
// it is one of these).
constexpr std::string_view kSameAsEnglish[] = {"OK", "Pause", "Status", "Encoder:", "File:", "Total:", "No"};

// ---------------------------------------------------------------------------------------------
// Language files.

struct LanguageFileCase {
  const ProgramCase* program;
  std::string_view file;
};

std::vector<LanguageFileCase> AllLanguageFiles() {
  std::vector<LanguageFileCase> cases;
  for (const ProgramCase& program : kPrograms) {
    for (std::string_view file : program.languages) cases.push_back({&program, file});
  }
  return cases;
}

void PrintTo(const LanguageFileCase& c, std::ostream* out) {
  *out << c.program->name << '/' << c.file;
}
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class LanguageFileTest : public ::testing::TestWithParam<LanguageFileCase> {};

TEST_P(LanguageFileTest, HoldsEveryKeyOfItsProgramOnce) {
  const ProgramCase& program = *GetParam().program;
  const fs::path path = ResFolder(program) / "languages" / std::string(GetParam().file);
  ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing";
  const std::string text = ReadFile(path);
  ASSERT_FALSE(text.empty()) << path << " is empty or unreadable";

  const RawIni raw = ParseRaw(text);
  EXPECT_TRUE(raw.problems.empty()) << path << Join(raw.problems);

  // Only the four sections, and no key the program does not read: a misspelt or leftover key
  // would otherwise hide beside the empty text of the key it was meant to be.
  std::vector<std::string> stray;
  for (const auto& [section, keys] : raw.keys) {
    for (const std::string& key : keys) {
      bool known = false;
      for (const LanguageKey& entry : kLanguageKeys) {
        known |= (entry.programs & program.mask) && entry.section == section && entry.key == key;
      }
      if (!known) stray.push_back("[" + section + "] " + key);
    }
    if (keys.empty()) stray.push_back("[" + section + "] (empty section)");
  }
  EXPECT_TRUE(stray.empty()) << path << " holds keys " << program.name << " never reads:"
                             << Join(stray);

  const SettingsFile file(path.string());
  std::vector<std::string> missing;
  for (const LanguageKey& entry : kLanguageKeys) {
    if ((entry.programs & program.mask) && file.ReadString(entry.section, entry.key).empty()) {
      missing.push_back("[" + std::string(entry.section) + "] " + std::string(entry.key));
    }
  }
  EXPECT_TRUE(missing.empty()) << path << " lacks texts:" << Join(missing);

  EXPECT_EQ(file.ReadString("APPLICATION", "name"), program.product);
  EXPECT_TRUE(file.ReadString("APPLICATION", "url").starts_with("https://"));

  // The unopenable-file message is `wj` + file name + " " + `wx`: the blank before the name
  // has to come from `wj` itself (stored quoted, since the reader drops outer blanks).
  EXPECT_TRUE(file.ReadString("TISHI", "wj").ends_with(' '))
      << path << ": [TISHI] wj must end with a blank";

  // Status words fill a narrow list column.
  for (std::string_view key : {"sb", "wc"}) {
    EXPECT_EQ(file.ReadString("TISHI", key).find(' '), std::string::npos)
        << path << ": [TISHI] " << key << " should be one word";
  }
  EXPECT_EQ(file.ReadString("JIEMIAN", "zb").find(' '), std::string::npos)
      << path << ": [JIEMIAN] zb should be one word";
}

// Every text is written in the language's own script (names apart), holds the placeholders of the
// English text, and differs from the English text unless the two languages share the word.
TEST_P(LanguageFileTest, IsTranslatedIntoItsOwnScript) {
  const ProgramCase& program = *GetParam().program;
  const fs::path folder = ResFolder(program) / "languages";
  const SettingsFile file((folder / std::string(GetParam().file)).string());
  const SettingsFile english((folder / "english.ini").string());
  const std::vector<Script> scripts = ScriptsOf(GetParam().file);
  std::vector<std::string> problems;
  for (const LanguageKey& entry : kLanguageKeys) {
    if (!(entry.programs & program.mask) || entry.section == "APPLICATION") continue;
    const std::string where = "[" + std::string(entry.section) + "] " + std::string(entry.key);
    const std::string text = file.ReadString(entry.section, entry.key);
    const std::string source = english.ReadString(entry.section, entry.key);
    for (const std::string& word : ForeignWords(text, scripts)) problems.push_back(where + ": foreign word " + word);
    if (Placeholders(text) != Placeholders(source)) problems.push_back(where + ": placeholders differ from English");
    bool shared = false;
    for (std::string_view word : kSameAsEnglish) shared |= text == word;
    if (GetParam().file != "english.ini" && text == source && !shared) problems.push_back(where + ": not translated");
  }
  EXPECT_TRUE(problems.empty()) << GetParam().file << Join(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, LanguageFileTest, ::testing::ValuesIn(AllLanguageFiles()),
    [](const ::testing::TestParamInfo<LanguageFileCase>& info) {
      std::string name = std::string(info.param.program->name) + "_" + std::string(info.param.file);
      return name.substr(0, name.size() - std::string_view(".ini").size());
    });

// ---------------------------------------------------------------------------------------------
// Default settings.

class DefaultSettingsTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(DefaultSettingsTest, StartsInEnglishAndNamesEveryLanguage) {
  const ProgramCase& program = GetParam();
  const fs::path path = ResFolder(program) / "setting.ini";
  ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing";
  const RawIni raw = ParseRaw(ReadFile(path));
  EXPECT_TRUE(raw.problems.empty()) << path << Join(raw.problems);

  const SettingsFile settings(path.string());
  EXPECT_EQ(settings.ReadString("LANGUAGE", "file"), "english.ini");
  for (size_t i = 0; i < program.languages.size(); ++i) {
    const std::string key = "name" + std::to_string(i + 1);
    EXPECT_FALSE(settings.ReadString("LANGUAGE", key).empty())
        << key << " should name " << program.languages[i];
  }
  const std::string pastEnd = "name" + std::to_string(program.languages.size() + 1);
  EXPECT_EQ(settings.ReadString("LANGUAGE", pastEnd, "<none>"), "<none>")
      << program.name << " offers only " << program.languages.size() << " languages";

  EXPECT_EQ(settings.ReadString("DIR", "open"), "1");
  // No stored output folder: the windows then offer the user's Music or Videos folder.
  EXPECT_EQ(settings.ReadString("PATH", "name", "<none>"), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Shipped, DefaultSettingsTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// The checker itself: each fault it must see, and a clean file it must pass.

TEST(LanguageFileCheckTest, FindsEachFault) {
  struct Case {
    const char* label;
    std::string text;
    std::string_view problem;  // part of the expected problem text; empty = clean
  };
  const Case cases[] = {
      {"clean", "[TISHI]\nwj=\"File \"\nwx=x\n; note\n\n[HINT]\nwj=again\n", ""},
      {"byte-order mark", "\xEF\xBB\xBF[TISHI]\nwj=a\n", "byte-order mark"},
      {"broken UTF-8", "[TISHI]\nwj=\xC3\n", "UTF-8"},
      {"overlong UTF-8", "[TISHI]\nwj=\xC0\xAF\n", "UTF-8"},
      {"surrogate", "[TISHI]\nwj=\xED\xA0\x80\n", "UTF-8"},
      {"repeated key", "[TISHI]\nwj=a\nwx=b\nwj=c\n", "repeated"},
      {"repeated key, other case", "[TISHI]\nwj=a\nWJ=c\n", "repeated"},
      {"repeated across a split section", "[TISHI]\nwj=a\n[HINT]\nbf=b\n[tishi]\nwj=c\n",
       "repeated"},
      {"line without '='", "[TISHI]\nwj a\n", "neither"},
      {"key before any section", "wj=a\n[TISHI]\n", "before the first section"},
      {"unclosed header", "[TISHI\nwj=a\n", "unclosed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RawIni raw = ParseRaw(c.text);
    if (c.problem.empty()) {
      EXPECT_TRUE(raw.problems.empty()) << Join(raw.problems);
    } else {
      ASSERT_EQ(raw.problems.size(), 1u) << Join(raw.problems);
      EXPECT_NE(raw.problems[0].find(c.problem), std::string::npos) << raw.problems[0];
    }
  }
}

TEST(LanguageFileCheckTest, FindsWordsOfAnotherScript) {
  struct Case {
    std::string_view text;
    std::vector<Script> scripts;
    std::vector<std::string> foreign;
  };
  const Case cases[] = {
      {"Die Datei %1 ist fertig (100 %).", {Script::kLatin}, {}},
      {"Fertig. 完成", {Script::kLatin}, {"完成"}},
      {"Готово: MP3, 128 kbps", {Script::kCyrillic}, {"kbps"}},
      {"Готово Done", {Script::kCyrillic}, {"Done"}},
      {"اكتمل القص، Shift+عجلة؛ ١٢٣", {Script::kArabic}, {}},
      {"تم Fertig", {Script::kArabic}, {"Fertig"}},
      {"カットしました（00:00:01）。", {Script::kKana, Script::kHan}, {}},
      {"已完成 Done", {Script::kHan}, {"Done"}},
      {"வெட்டு முடிந்தது.", {Script::kTamil}, {}},
      {"Quandle Sound", {Script::kHan}, {"Sound"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ForeignWords(c.text, c.scripts), c.foreign) << c.text;
}

// The names setting.ini gives the languages are the names the programs know them by when
// setting.ini lacks them.
TEST(LanguageNames, SettingsNameEachLanguageInItself) {
  for (const ProgramCase& program : kPrograms) {
    const SettingsFile settings((ResFolder(program) / "setting.ini").string());
    for (size_t i = 0; i < program.languages.size(); ++i) {
      EXPECT_EQ(settings.ReadString("LANGUAGE", "name" + std::to_string(i + 1)),
                NativeLanguageName(program.languages[i]))
          << program.name << " " << program.languages[i];
    }
  }
}

}  // namespace
}  // namespace quandle::test
