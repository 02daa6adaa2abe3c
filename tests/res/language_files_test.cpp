// The shipped language files and default settings of both programs: every language a program
// offers has its file, the file holds every key that program reads with a non-empty text, and
// the files are clean UTF-8 INI text without repeated keys.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Whether `bytes` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// UTF-16 surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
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
  if (!IsValidUtf8(text)) ini.problems.push_back("is not valid UTF-8");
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

}  // namespace
}  // namespace quandle::test
