#include "app/language_table.h"

#include <array>

#include "app/executable_path.h"
#include "app/file_bytes.h"
#include "app/ini_document.h"
#include "app/settings_file.h"

namespace quandle {

namespace {

constexpr std::array<std::string_view, 4> kSections = {"APPLICATION", "JIEMIAN", "TISHI", "HINT"};

std::string TableKey(std::string_view section, std::string_view key) {
  std::string out;
  out.reserve(section.size() + 1 + key.size());
  for (char c : section) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  out += '\n';
  for (char c : key) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

}  // namespace

bool LanguageTable::Load(const std::string& path) {
  texts_.clear();
  std::string bytes;
  if (ReadFileBytes(path, bytes) != FileRead::kOk) return false;
  const ini::IniDocument doc = ini::IniDocument::Parse(bytes);
  for (std::string_view section : kSections) {
    doc.ForEachKey(section, [&](std::string_view key, std::string value) {
      // The first of two equal keys wins, as for a single read.
      texts_.try_emplace(TableKey(section, key), ini::CutToChars(value));
    });
  }
  return true;
}

std::string LanguageTable::Text(std::string_view section, std::string_view key) const {
  const auto it = texts_.find(TableKey(ini::Trim(section), ini::Trim(key)));
  return it == texts_.end() ? std::string() : it->second;
}

const std::vector<std::string>& LanguageFileNames(Program program) {
  static const std::vector<std::string> kSound = {
      "english.ini", "spanish.ini",   "german.ini",  "french.ini",   "italian.ini",
      "japanese.ini", "hungarian.ini", "turkish.ini", "arabic.ini",  "romanian.ini",
      "chinese_tradition.ini"};
  static const std::vector<std::string> kClip = {
      "english.ini",  "spanish.ini", "german.ini", "french.ini",   "italian.ini", "japanese.ini",
      "arabic.ini",   "russian.ini", "polish.ini", "romanian.ini", "tamil.ini",
      "chinese_tradition.ini"};
  return program == Program::Sound ? kSound : kClip;
}

int LanguageIndexOf(Program program, std::string_view fileName) {
  const std::vector<std::string>& names = LanguageFileNames(program);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == fileName) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> LanguageDisplayNames(const SettingsFile& settings, Program program) {
  std::vector<std::string> out;
  const size_t count = LanguageFileNames(program).size();
  for (size_t i = 0; i < count; ++i) {
    out.push_back(settings.ReadString("LANGUAGE", "name" + std::to_string(i + 1)));
  }
  return out;
}

std::string LanguageFilePath(std::string_view fileName) {
  return LanguageFilePath(JoinPath(ProgramDataDir(), "languages"), fileName);
}

std::string LanguageFilePath(const std::string& languagesFolder, std::string_view fileName) {
  if (languagesFolder.empty() || fileName.empty() ||
      fileName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos) {
    return {};
  }
  return JoinPath(languagesFolder, fileName);
}

std::string CurrentLanguageFilePath(const SettingsFile& settings) {
  return LanguageFilePath(settings.ReadString("LANGUAGE", "file"));
}

std::string UnopenableFileMessage(std::string_view wj, std::string_view wx, std::string_view filePath) {
  const size_t slash = filePath.rfind('/');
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
