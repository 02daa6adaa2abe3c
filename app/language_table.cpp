/*
 * Builds a program's text table from INI language files: each table is first filled from the
 * built-in English file, then a language file on disk replaces the texts it provides in the four
 * known sections. Keys are folded to one case when stored, so lookups ignore case as the INI rules
 * do. The rest maps language file names to native names, codes, writing direction and paths, and
 * the LANGUAGE keys of the settings to the current language; CurrentLanguage runs the constructor
 * and Load in that order.
 */
#include "app/language_table.h"

#include <array>

#include "app/builtin_english.h"
#include "app/executable_path.h"
#include "app/file_bytes.h"
#include "app/ini_document.h"
#include "app/settings_file.h"

namespace quandle {

namespace {

// Only these sections enter a table; keys in other sections are ignored, and a file with keys in
// none of them counts as damaged.
constexpr std::array<std::string_view, 4> kSections = {"APPLICATION", "JIEMIAN", "TISHI", "HINT"};
constexpr std::string_view kDefaultLanguageFile = "english.ini";

std::string TableKey(std::string_view section, std::string_view key) {
  std::string out;
  out.reserve(section.size() + 1 + key.size());
  // Section upper-cased and key lower-cased, joined by a newline that no parsed name can hold:
  // ("Tishi", "WJ") and ("TISHI", "wj") both give "TISHI\nwj".
  for (char c : section) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  out += '\n';
  for (char c : key) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

struct LanguageInfo {
  std::string_view file;
  std::string_view nativeName;
  std::string_view code;
  bool rightToLeft;
};

// A file name missing from this table gets no native name, code "en" and left-to-right.
constexpr LanguageInfo kLanguages[] = {
    {"english.ini", "English", "en", false},
    {"spanish.ini", "Español", "es", false},
    {"german.ini", "Deutsch", "de", false},
    {"french.ini", "Français", "fr", false},
    {"italian.ini", "Italiano", "it", false},
    {"japanese.ini", "日本語", "ja", false},
    {"hungarian.ini", "Magyar", "hu", false},
    {"turkish.ini", "Türkçe", "tr", false},
    {"arabic.ini", "العربية", "ar", true},
    {"romanian.ini", "Română", "ro", false},
    {"russian.ini", "Русский", "ru", false},
    {"polish.ini", "Polski", "pl", false},
    {"tamil.ini", "தமிழ்", "ta", false},
    {"chinese_tradition.ini", "繁體中文", "zh_TW", false},
};

const LanguageInfo* InfoOf(std::string_view fileName) {
  for (const LanguageInfo& info : kLanguages) {
    if (info.file == fileName) return &info;
  }
  return nullptr;
}

}  // namespace

bool IsUtf8Text(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // Rejects NUL bytes, stray continuation bytes, bad lead bytes, cut-off sequences, overlong
    // forms below each length's smallest code point, surrogates and code points above 0x10FFFF.
    if (lead == 0) return false;
    size_t length = 1;
    char32_t code = lead;
    char32_t smallest = 0;
    if (lead >= 0x80) {
      if ((lead & 0xE0) == 0xC0) {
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
    }
    i += length;
  }
  return true;
}

LanguageTable::LanguageTable(Program program) : program_(program) {
  LoadText(ini::IniDocument::Parse(BuiltInEnglishText(program)));
}

void LanguageTable::LoadText(const ini::IniDocument& doc) {
  for (std::string_view section : kSections) {
    // The first of two equal keys wins, as for a single read; an empty text keeps the English one.
    std::unordered_map<std::string, bool> seen;
    doc.ForEachKey(section, [&](std::string_view key, std::string value) {
      std::string tableKey = TableKey(section, key);
      // seen is per section, so only repeats within one section are skipped; a new value
      // overwrites the English text of the same key, while an empty value leaves it.
      if (!seen.emplace(tableKey, true).second || value.empty()) return;
      texts_[std::move(tableKey)] = ini::CutToChars(value);
    });
  }
}

LanguageFileState LanguageTable::Load(const std::string& path) {
  texts_.clear();
  // The table is reset to English before the file is read, so every failure below leaves the
  // English texts in place; with no program set it stays empty.
  if (program_) LoadText(ini::IniDocument::Parse(BuiltInEnglishText(*program_)));
  std::string bytes;
  // Any result other than kOk, an unreadable file or a folder included, is reported as missing.
  if (ReadFileBytes(path, bytes) != FileRead::kOk) return LanguageFileState::kMissing;
  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!IsUtf8Text(text)) return LanguageFileState::kDamaged;
  const ini::IniDocument doc = ini::IniDocument::Parse(text);
  bool anySection = false;
  for (std::string_view section : kSections) {
    doc.ForEachKey(section, [&](std::string_view, std::string) { anySection = true; });
  }
  // A file with no key in any known section, such as an empty file, is damaged and contributes
  // nothing.
  if (!anySection) return LanguageFileState::kDamaged;
  LoadText(doc);
  return LanguageFileState::kRead;
}

std::string LanguageTable::Text(std::string_view section, std::string_view key) const {
  // Both names are trimmed as INI names are; an unknown key gives an empty string, not the key
  // itself.
  const auto it = texts_.find(TableKey(ini::Trim(section), ini::Trim(key)));
  return it == texts_.end() ? std::string() : it->second;
}

std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Example: "%1 of %2 (100%%)" with {"3", "5"} gives "3 of 5 (100%)"; %0, a digit past the
      // arguments and a trailing % are copied as written.
      if (next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < args.size()) {
        out += args[static_cast<size_t>(next - '1')];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

const std::vector<std::string>& LanguageFileNames(Program program) {
  static const std::vector<std::string> kSound = {
      "english.ini", "spanish.ini",   "german.ini",  "french.ini",   "italian.ini",
      "japanese.ini", "hungarian.ini", "turkish.ini", "arabic.ini",  "romanian.ini",
      "chinese_tradition.ini", "russian.ini"};
  static const std::vector<std::string> kClip = {
      "english.ini",  "spanish.ini", "german.ini", "french.ini",   "italian.ini", "japanese.ini",
      "arabic.ini",   "russian.ini", "polish.ini", "romanian.ini", "tamil.ini",
      "chinese_tradition.ini"};
  // A language's index is its position in its program's list; the two lists differ in members and
  // order, and any program other than Sound gets the second.
  return program == Program::Sound ? kSound : kClip;
}

int LanguageIndexOf(Program program, std::string_view fileName) {
  const std::vector<std::string>& names = LanguageFileNames(program);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == fileName) return static_cast<int>(i);
  }
  return -1;
}

std::string NativeLanguageName(std::string_view fileName) {
  const LanguageInfo* info = InfoOf(fileName);
  return info != nullptr ? std::string(info->nativeName) : std::string();
}

std::vector<std::string> LanguageDisplayNames(const SettingsFile& settings, Program program) {
  std::vector<std::string> out;
  const std::vector<std::string>& files = LanguageFileNames(program);
  for (size_t i = 0; i < files.size(); ++i) {
    // LANGUAGE/name1 names the first file of the list, name2 the second, and so on; an empty or
    // missing one falls back to the native name.
    std::string name = settings.ReadString("LANGUAGE", "name" + std::to_string(i + 1));
    out.push_back(name.empty() ? NativeLanguageName(files[i]) : std::move(name));
  }
  return out;
}

bool IsRightToLeftLanguage(std::string_view fileName) {
  const LanguageInfo* info = InfoOf(fileName);
  return info != nullptr && info->rightToLeft;
}

std::string LanguageCode(std::string_view fileName) {
  const LanguageInfo* info = InfoOf(fileName);
  return std::string(info != nullptr ? info->code : "en");
}

std::string LanguageFilePath(std::string_view fileName) {
  return LanguageFilePath(JoinPath(ProgramDataDir(), "languages"), fileName);
}

std::string LanguageFilePath(const std::string& languagesFolder, std::string_view fileName) {
  // An empty folder or name, or a name holding '/', a NUL byte or "..", gives an empty path rather
  // than one outside the languages folder.
  if (languagesFolder.empty() || fileName.empty() ||
      fileName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos) {
    return {};
  }
  return JoinPath(languagesFolder, fileName);
}

std::string CurrentLanguageFileName(const SettingsFile& settings) {
  std::string name = settings.ReadString("LANGUAGE", "file");
  return name.empty() ? std::string(kDefaultLanguageFile) : name;
}

std::string CurrentLanguageFilePath(const SettingsFile& settings) {
  return LanguageFilePath(CurrentLanguageFileName(settings));
}

LanguageTable CurrentLanguage(Program program, LanguageFileState* state) {
  LanguageTable table(program);
  // Reads setting.ini of the running program on each call; `state`, when given, receives how the
  // language file fared.
  const LanguageFileState found = table.Load(CurrentLanguageFilePath(SettingsFile::ForProgram()));
  if (state != nullptr) *state = found;
  return table;
}

std::string UnopenableFileMessage(std::string_view wj, std::string_view wx, std::string_view filePath) {
  const size_t slash = filePath.rfind('/');
  // Only the file name goes in: "/a/b.wav" gives wj, then b.wav, a space, then wx.
  const std::string_view name = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
  std::string out(wj);
  out += name;
  out += ' ';
  out += wx;
  return out;
}

std::string UnopenableFileMessage(const LanguageTable& texts, std::string_view filePath) {
  return UnopenableFileMessage(texts.Text("TISHI", "wj"), texts.Text("TISHI", "wx"), filePath);
}

}  // namespace quandle
