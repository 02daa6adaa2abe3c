// Access to one INI file with the rules of the Windows private-profile functions: the program's
// setting.ini, and the language files (read-only use).
//
// A SettingsFile is only a path: every read opens and parses the file again and every write
// replaces one key on disk before it returns, so a value written by one dialog is what the next
// reader sees; nothing is cached. Meant for the user-interface thread (no locking; two writers at
// once may lose one of the two keys, never the file).
//
// Rules:
//   - Section and key names compare case-insensitively (ASCII); blanks around them are ignored.
//   - Values lose surrounding blanks on read, then one pair of matching surrounding quotes ("..."
//     or '...'). A written value that starts or ends with a blank or a quote is stored inside
//     double quotes, so any value reads back as written.
//   - Line breaks (and NUL bytes) inside a written value become blanks: a value is one line.
//   - Text is UTF-8; a UTF-8 BOM at the start is accepted and kept. CRLF and LF files both read;
//     a write keeps the file's line-ending style (a new file gets LF).
//   - A write keeps every other line (comments, blank lines, other keys and sections) in order.
//     It goes to a temporary file in the same folder, flushed to disk and renamed over the
//     original, so a crash mid-write leaves either the old or the new file, never a partial one.
//     The file keeps its permissions; a symbolic link keeps pointing to the file it named.
#pragma once

#include <string>
#include <string_view>

namespace quandle {

class SettingsFile {
 public:
  explicit SettingsFile(std::string path);
  // The running program's setting.ini, as ProgramSettingsPath picks it for the executable's
  // folder, ProgramDataDir() and UserConfigDir(ProgramName()); while a program-folder override
  // is set (tests), <override>/setting.ini. Every call looks again (and may create the user's
  // copy). When nothing can be found the path is empty: every read gives its default and every
  // write fails.
  static SettingsFile ForProgram();

  const std::string& Path() const;

  // The value, cut to its first 999 characters (UTF-8 code points). A missing or unreadable
  // file, section or key gives `def` (also cut to 999 characters).
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = "") const;

  // The decimal number at the start of the value (after the blanks and quotes are dropped as for
  // ReadString): an optional '-' or '+' directly followed by digits; 0 when the value does not
  // start that way ("", "abc", "-", " "); numbers beyond the int range give INT_MIN / INT_MAX.
  // `def` only when the key is missing (or the file cannot be read).
  int ReadInt(std::string_view section, std::string_view key, int def) const;

  // Replaces (or creates) one key, creating the file and the section when needed; the file is on
  // disk when it returns. False, with the file left as it was, when the write failed: read-only
  // file or folder, missing folder, an existing file that cannot be read, a full disk, or a
  // section / key name that cannot be stored (empty; a line break; ']' in a section, '=' in a
  // key, or a key starting with '[', ';' or '#'). Callers may ignore the result.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Stores `value` as decimal text ("%d").
  bool WriteInt(std::string_view section, std::string_view key, int value);

 private:
  std::string path_;  // UTF-8 bytes, used as given
};

// Where a program keeps setting.ini:
//   - in `programDir` when that is a portable program folder (it holds a languages folder or a
//     setting.ini) the user can write to, setting.ini included: the file beside the program;
//   - otherwise in `userDir` ($XDG_CONFIG_HOME/<program>): created when missing, and setting.ini
//     is copied there from `defaultsDir` (the installed default) when it has none yet. An existing
//     copy is never replaced, so the user's settings outlive upgrades of the program;
//   - when `userDir` is empty or cannot be made, <defaultsDir>/setting.ini for reading only.
// Returns the path (empty when `programDir` and `defaultsDir` are both empty).
std::string ProgramSettingsPath(const std::string& programDir, const std::string& defaultsDir,
                                const std::string& userDir);

}  // namespace quandle
