/*
 * Implements SettingsFile by reading the whole file again on every call: reads go through
 * FindValue, which parses it with IniDocument and looks up one key, and writes parse it, set one
 * key and replace the file. ProgramSettingsPath chooses among a writable portable folder, a
 * per-user copy seeded from the installed default, and the installed default itself.
 */
#include "app/settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/executable_path.h"
#include "app/file_bytes.h"
#include "app/ini_document.h"

namespace quandle {

namespace {

std::optional<std::string> FindValue(const std::string& path, std::string_view section,
                                     std::string_view key) {
  std::string bytes;
  // A missing or unreadable file gives nullopt, so callers use their default exactly as they would
  // for a missing key.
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
  // The magnitude is capped at INT_MAX + 1, so the loop never overflows and "-2147483648" still
  // reaches INT_MIN exactly; "99999999999" caps at 2147483648, which the clamp below turns into
  // INT_MAX.
  constexpr long long kCap = static_cast<long long>(INT_MAX) + 1;  // enough for INT_MIN
  long long magnitude = 0;
  for (char c : v) {
    // Parsing stops at the first non-digit, so "12abc" gives 12 while "abc" or "-" gives 0.
    if (c < '0' || c > '9') break;
    magnitude = std::min(kCap, magnitude * 10 + (c - '0'));
  }
  return static_cast<int>(std::clamp<long long>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

SettingsFile SettingsFile::ForProgram() {
  const std::string overridden = ProgramDirOverride();
  if (!overridden.empty()) return SettingsFile(JoinPath(overridden, "setting.ini"));
  return SettingsFile(ProgramSettingsPath(ExecutableDir(), ProgramDataDir(), UserConfigDir(ProgramName())));
}

std::string ProgramSettingsPath(const std::string& programDir, const std::string& defaultsDir,
                                const std::string& userDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string beside = JoinPath(programDir, "setting.ini");
  // A folder counts as portable when it holds a languages folder or already has a setting.ini
  // beside the program.
  const bool programFolder = !programDir.empty() && (fs::is_directory(fs::u8path(JoinPath(programDir, "languages")), ec) ||
                                                     access(beside.c_str(), F_OK) == 0);
  // The folder must be writable for the temporary file and rename a write uses, and an existing
  // setting.ini must be writable too.
  if (programFolder && access(programDir.c_str(), W_OK) == 0 &&
      (access(beside.c_str(), F_OK) != 0 || access(beside.c_str(), W_OK) == 0)) {
    return beside;
  }
  const std::string installed = JoinPath(defaultsDir, "setting.ini");
  if (userDir.empty()) return installed;
  const fs::path folder = fs::u8path(userDir);
  // Errors are kept in `ec`, not thrown; the is_directory check below decides whether the folder
  // is usable.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return installed;
  const fs::path user = folder / "setting.ini";
  // symlink_status means nothing at all may sit at the user path, not even a dangling link, before
  // the default is copied; skip_existing keeps any copy made meanwhile.
  if (!fs::exists(fs::symlink_status(user, ec)) && !installed.empty() && fs::is_regular_file(fs::u8path(installed), ec)) {
    // The installed default may be read-only; the user's copy is the user's to change.
    if (fs::copy_file(fs::u8path(installed), user, fs::copy_options::skip_existing, ec)) {
      fs::permissions(user, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    }
  }
  // The user path is returned even when no copy was made, so reads give defaults and the first
  // write creates the file.
  return user.string();
}

const std::string& SettingsFile::Path() const { return path_; }

std::string SettingsFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view def) const {
  const std::optional<std::string> value = FindValue(path_, section, key);
  // The default is cut to 999 characters as well, like a stored value.
  return ini::CutToChars(value ? std::string_view(*value) : def);
}

int SettingsFile::ReadInt(std::string_view section, std::string_view key, int def) const {
  const std::optional<std::string> value = FindValue(path_, section, key);
  // A key that is present but empty gives 0 from LeadingInt, not `def`.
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
