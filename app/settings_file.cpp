#include "app/settings_file.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "app/executable_path.h"
#include "app/file_bytes.h"
#include "app/ini_document.h"

namespace quandle {

namespace {

std::optional<std::string> FindValue(const std::string& path, std::string_view section,
                                     std::string_view key) {
  std::string bytes;
  if (ReadFileBytes(path, bytes) != FileRead::kOk) return std::nullopt;
  return ini::IniDocument::Parse(bytes).Find(section, key);
}

// The integer rule of ReadInt on an already decoded value.
int LeadingInt(std::string_view v) {
  bool negative = false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  constexpr long long kCap = static_cast<long long>(INT_MAX) + 1;  // enough for INT_MIN
  long long magnitude = 0;
  for (char c : v) {
    if (c < '0' || c > '9') break;
    magnitude = std::min(kCap, magnitude * 10 + (c - '0'));
  }
  return static_cast<int>(std::clamp<long long>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

SettingsFile SettingsFile::ForProgram() { return SettingsFile(JoinPath(ExecutableDir(), "setting.ini")); }

const std::string& SettingsFile::Path() const { return path_; }

std::string SettingsFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view def) const {
  const std::optional<std::string> value = FindValue(path_, section, key);
  return ini::CutToChars(value ? std::string_view(*value) : def);
}

int SettingsFile::ReadInt(std::string_view section, std::string_view key, int def) const {
  const std::optional<std::string> value = FindValue(path_, section, key);
  return value ? LeadingInt(*value) : def;
}

bool SettingsFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  if (!ini::IsWritableSectionName(section) || !ini::IsWritableKeyName(key)) return false;
  std::string bytes;
  // A file that exists but cannot be read is never replaced: its other keys would be lost.
  if (ReadFileBytes(path_, bytes) == FileRead::kFailed) return false;
  ini::IniDocument doc = ini::IniDocument::Parse(bytes);
  doc.Set(section, key, value);
  return ReplaceFileBytes(path_, doc.Serialize());
}

bool SettingsFile::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

}  // namespace quandle
