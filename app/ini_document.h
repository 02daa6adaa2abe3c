// The text of one INI file held line by line, so that replacing one key keeps every other line
// (comments, blank lines, unknown keys, their order, the BOM and the line-ending style) as it was.
//
// Used by SettingsFile and LanguageTable; not meant for the windows. A document is a plain value
// owned by whoever parsed it; it never touches the disk.
//
// Reading rules (those of the Windows private-profile functions):
//   - a line whose first non-blank character is '[' opens a section; its name is the text up to the
//     first ']' (or the end of the line), blanks around it dropped;
//   - a line holding '=' is a key: the name before the first '=', the value after it, both with
//     surrounding blanks dropped; lines before the first section belong to no section;
//   - blank lines, lines starting with ';' or '#', and other lines without '=' are kept but ignored;
//   - section and key names compare case-insensitively (ASCII letters);
//   - several sections of one name act as one section; of several keys of one name the first wins;
//   - a value enclosed in a matching pair of double or single quotes loses that one pair on read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quandle::ini {

// Longest text a profile read returns, in characters (UTF-8 code points): the Windows readers all
// pass a buffer of 1000 characters, one of them the terminator.
inline constexpr size_t kMaxValueChars = 999;

// `text` cut to its first `maxChars` UTF-8 characters; never splits a multi-byte sequence.
std::string CutToChars(std::string_view text, size_t maxChars = kMaxValueChars);

// The decoded form of a raw value text: blanks around it dropped, then one pair of matching
// surrounding quotes removed.
std::string DecodeValue(std::string_view raw);

// The text to store after '=' so that DecodeValue gives `value` back: line breaks and NUL bytes
// become blanks (one value can never spill onto a second line), and the result is wrapped in
// double quotes when it starts or ends with a blank or a quote character.
std::string EncodeValue(std::string_view value);

// Whether `name` can be written as a section name / key name and found again.
bool IsWritableSectionName(std::string_view name);
bool IsWritableKeyName(std::string_view name);

bool NamesEqual(std::string_view a, std::string_view b);  // ASCII case-insensitive

// `s` without the blanks (space, tab, vertical tab, form feed, carriage return) around it, as
// section and key names are compared.
std::string_view Trim(std::string_view s);

class IniDocument {
 public:
  static IniDocument Parse(std::string_view fileBytes);

  // The decoded value of `key` in `section` (not cut to kMaxValueChars); nullopt when missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Calls `visit` for every key line of `section` in file order, duplicates included, with the
  // key name as written and the decoded value.
  void ForEachKey(std::string_view section,
                  const std::function<void(std::string_view key, std::string value)>& visit) const;

  // Replaces the first `key` of `section`, or adds it after the section's last key, or adds the
  // section at the end. The names must pass IsWritable*Name (the caller checks).
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole file: BOM when the original had one, every line ended with the original style.
  std::string Serialize() const;

 private:
  std::vector<std::string> lines_;  // without their line endings
  bool bom_ = false;
  bool crlf_ = false;  // line-ending style taken from the first line break of the original
};

}  // namespace quandle::ini
