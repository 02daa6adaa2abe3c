/*
 * Holds an INI file as a list of lines: Parse splits the bytes and notes the BOM and line-ending
 * style, Find, ForEachKey and Set classify each stored line afresh on every call, and Serialize
 * joins the lines again. No index is kept, so every lookup scans the whole document and lines
 * written by Set are read by the same rules as parsed ones. The free helpers fix how names compare
 * and how a value is written so that a later read gives it back.
 */
#include "app/ini_document.h"

namespace quandle::ini {

namespace {

constexpr std::string_view kBlanks = " \t\v\f\r";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

// What one line of the file is.
struct Line {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // raw value text after '=' (keys only)
};

// Blanks are trimmed before the comment and section tests, so "  ; x=1" is a comment and "  [A]" a
// section; the '=' search then runs on the untrimmed text and the name is trimmed afterwards.
Line Classify(std::string_view text) {
  Line line;
  const std::string_view t = Trim(text);
  if (t.empty() || t.front() == ';' || t.front() == '#') return line;
  if (t.front() == '[') {
    const size_t close = t.find(']');
    line.kind = Line::kSection;
    // Without a ']' the rest of the line is the name, so "[Main" and "[Main]" open the same
    // section.
    line.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return line;
  }
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = Line::kKey;
  line.name = Trim(text.substr(0, eq));
  line.value = text.substr(eq + 1);
  return line;
}

}  // namespace

std::string CutToChars(std::string_view text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Example: "héllo" with maxChars 2 counts 'h' and the lead byte of 'é', skips its continuation
    // byte, and at 'l' (byte 3) finds the count full and returns "hé".
    if ((byte & 0xC0) != 0x80) {  // a character starts here (continuation bytes are 10xxxxxx)
      if (chars == maxChars) return std::string(text.substr(0, i));
      ++chars;
    }
  }
  return std::string(text);
}

std::string DecodeValue(std::string_view raw) {
  std::string_view v = Trim(raw);
  // Only one matching pair goes: "'a'" gives a, while "'a" keeps its quote because front and back
  // differ.
  if (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string EncodeValue(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  // Quoting protects what DecodeValue would strip: " a" is stored as "" a"", and a value that
  // already starts and ends with quotes gains an outer pair so its own pair survives the read.
  if (!out.empty() && (IsBlank(out.front()) || IsBlank(out.back()) || IsQuote(out.front()) ||
                       IsQuote(out.back()))) {
    out = '"' + out + '"';
  }
  return out;
}

bool IsWritableSectionName(std::string_view name) {
  const std::string_view t = Trim(name);
  return !t.empty() && t.find_first_of(std::string_view("]\r\n\0", 4)) == std::string_view::npos;
}

bool IsWritableKeyName(std::string_view name) {
  const std::string_view t = Trim(name);
  return !t.empty() && t.front() != '[' && t.front() != ';' && t.front() != '#' &&
         t.find_first_of(std::string_view("=\r\n\0", 4)) == std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool NamesEqual(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    doc.bom_ = true;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  const size_t firstBreak = bytes.find('\n');
  // Only the first line break sets the style; every line loses a trailing '\r' on parse, so a file
  // with mixed endings is written back wholly in that one style.
  doc.crlf_ = firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r';
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    doc.lines_.emplace_back(line);
    // A final newline leaves nothing to read, so no empty last line is stored; Serialize ends
    // every line, the last included, which also gives a file that had no final newline one.
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return doc;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const std::string& text : lines_) {
    const Line line = Classify(text);
    if (line.kind == Line::kSection) {
      inSection = NamesEqual(line.name, section);
    } else if (inSection && line.kind == Line::kKey && NamesEqual(line.name, key)) {
      return DecodeValue(line.value);
    }
  }
  return std::nullopt;
}

void IniDocument::ForEachKey(
    std::string_view section,
    const std::function<void(std::string_view key, std::string value)>& visit) const {
  bool inSection = false;
  for (const std::string& text : lines_) {
    const Line line = Classify(text);
    if (line.kind == Line::kSection) {
      inSection = NamesEqual(line.name, section);
    } else if (inSection && line.kind == Line::kKey) {
      visit(line.name, DecodeValue(line.value));
    }
  }
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string encoded = EncodeValue(value);
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t insertAt = kNone;  // after the last key of the first section of that name
  bool inSection = false;
  bool inFirstSection = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line line = Classify(lines_[i]);
    if (line.kind == Line::kSection) {
      inSection = NamesEqual(line.name, section);
      inFirstSection = inSection && insertAt == kNone;
      // insertAt follows only the first section of that name, so a new key never lands in a later
      // duplicate section, although an existing key is replaced in whichever section it is first
      // found.
      if (inFirstSection) insertAt = i + 1;
    } else if (inSection && line.kind == Line::kKey) {
      if (NamesEqual(line.name, key)) {
        lines_[i] = std::string(line.name) + "=" + encoded;  // the key keeps its spelling
        return;
      }
      if (inFirstSection) insertAt = i + 1;
    }
  }
  std::string newLine = std::string(Trim(key)) + "=" + encoded;
  if (insertAt != kNone) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(newLine));
    return;
  }
  // A new section is separated by one empty line from a last line that holds text.
  if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(Trim(section)) + "]");
  lines_.push_back(std::move(newLine));
}

std::string IniDocument::Serialize() const {
  const std::string_view eol = crlf_ ? "\r\n" : "\n";
  std::string out;
  if (bom_) out += kUtf8Bom;
  for (const std::string& line : lines_) {
    out += line;
    out += eol;
  }
  return out;
}

}  // namespace quandle::ini
