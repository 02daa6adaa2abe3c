#include "platform/dialog_template.h"

#include <QFile>
#include <algorithm>
#include <charconv>

#include "platform/skin_scale.h"

namespace {

// Control kinds, as bits, so a word can name the kinds it applies to.
enum KindBit : unsigned {
  kStatic = 1u << 0,
  kButton = 1u << 1,
  kDefButton = 1u << 2,
  kCheckBox = 1u << 3,
  kRadio = 1u << 4,
  kGroupBox = 1u << 5,
  kEdit = 1u << 6,
  kComboBox = 1u << 7,
  kListCtrl = 1u << 8,
  kProgress = 1u << 9,
  kSlider = 1u << 10,
  kCustom = 1u << 11,
  kPicture = 1u << 12,
  kAnyKind = (1u << 13) - 1,
};

struct KindName {
  std::string_view name;
  KindBit bit;
};

constexpr KindName kKinds[] = {{"static", kStatic},     {"button", kButton},     {"defbutton", kDefButton},
                               {"checkbox", kCheckBox}, {"radio", kRadio},       {"groupbox", kGroupBox},
                               {"edit", kEdit},         {"combobox", kComboBox}, {"listctrl", kListCtrl},
                               {"progress", kProgress}, {"slider", kSlider},     {"custom", kCustom},
                               {"picture", kPicture}};

// The one table of the words a template may use: every STYLE word (kinds = 0) and every CONTROL
// flag with the kinds it applies to. Each is honoured by CDialog (platform/dialog.cpp) or the
// control class it makes; the parser refuses any other word, and a flag on a kind it does not
// apply to.
struct KnownWord {
  std::string_view word;
  unsigned kinds;  // 0: a STYLE word
};

constexpr KnownWord kKnownWords[] = {
    // STYLE
    {"popup", 0},        // a window without the overlapped frame: frameless unless "caption"
    {"caption", 0},      // a title bar (and a frame)
    {"sysmenu", 0},      // the close box on the title bar
    {"minimizebox", 0},  // the minimise box on the title bar
    {"visible", 0},      // shown as soon as a modeless Create has made it
    {"appwindow", 0},    // a top-level window of its own, even with an owner
    {"acceptfiles", 0},  // takes dropped files (WM_DROPFILES)
    {"skinscale", 0},    // lays out at the skin's scale (platform/skin_scale.h), not the font's
    // CONTROL flags
    {"hidden", kAnyKind},
    {"disabled", kAnyKind},
    {"tabstop", kAnyKind},  // reached with Tab
    {"group", kAnyKind},    // starts a group (radio buttons: the DDX_Radio group)
    {"notify", kStatic | kPicture | kCustom},  // clicks reach the parent (custom: the class taking it over)
    {"center", kStatic | kEdit},
    {"right", kStatic | kEdit},
    {"centerimage", kStatic | kPicture},
    {"sunken", kStatic | kPicture},
    {"ownerdraw", kButton | kDefButton},
    {"checked", kCheckBox | kRadio},
    {"readonly", kEdit},
    {"number", kEdit},
    {"password", kEdit},
    {"multiline", kEdit},
    {"dropdown", kComboBox},      // an editable drop-down
    {"dropdownlist", kComboBox},  // a pick-only drop-down (also when neither is given)
    {"vscroll", kComboBox},       // the open list scrolls; without it the list never shows a bar
    {"report", kListCtrl},        // the report view, the only view the list control has
    {"singlesel", kListCtrl},
    {"noheader", kListCtrl},
};

const KnownWord* FindWord(std::string_view word) {
  for (const KnownWord& w : kKnownWords) {
    if (w.word == word) return &w;
  }
  return nullptr;
}

bool ParseInt(std::string_view s, int* out) {
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(first, last, *out);
  return ec == std::errc() && ptr == last;
}

// Splits off the next blank-separated word; returns it and moves `rest` past it.
std::string_view NextWord(std::string_view& rest) {
  const size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return word;
}

bool IsLowerWord(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

}  // namespace

bool DialogControlTemplate::Has(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool DialogTemplate::HasStyle(std::string_view style) const {
  return std::find(styles.begin(), styles.end(), style) != styles.end();
}

const DialogControlTemplate* DialogTemplate::Control(int id) const {
  for (const auto& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error) {
  DialogTemplate t;
  bool haveDialog = false;
  int lineNo = 0;
  auto fail = [&](const std::string& why) -> std::optional<DialogTemplate> {
    if (error != nullptr) *error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view probe = line;
    const std::string_view keyword = NextWord(probe);
    if (keyword.empty() || keyword[0] == '#') continue;
    std::string_view rest = probe;
    if (keyword == "DIALOG") {
      if (haveDialog) return fail("a second DIALOG line");
      int values[3];
      for (int& v : values) {
        if (!ParseInt(NextWord(rest), &v)) return fail("DIALOG needs <number> <width> <height>");
      }
      if (!Trimmed(rest).empty()) return fail("unexpected text after DIALOG");
      if (values[1] <= 0 || values[2] <= 0) return fail("the dialog size must be positive");
      t.number = values[0];
      t.width = values[1];
      t.height = values[2];
      haveDialog = true;
    } else if (keyword == "FONT") {
      if (!ParseInt(NextWord(rest), &t.pointSize) || t.pointSize <= 0) return fail("FONT needs a point size");
      t.faceName = Trimmed(rest);
      if (t.faceName.empty()) return fail("FONT needs a face name");
    } else if (keyword == "STYLE") {
      for (std::string_view w = NextWord(rest); !w.empty(); w = NextWord(rest)) {
          if (!IsLowerWord(w)) return fail("style words are lowercase: " + std::string(w));
        const KnownWord* known = FindWord(w);
        if (known == nullptr || known->kinds != 0) return fail("unknown style '" + std::string(w) + "'");
        t.styles.emplace_back(w);
      }
    } else if (keyword == "CAPTION") {
      // One blank separates the keyword from the caption, which is kept as written.
      t.caption = rest.empty() ? std::string() : std::string(rest.substr(1));
    } else if (keyword == "CONTROL") {
      DialogControlTemplate c;
      if (!ParseInt(NextWord(rest), &c.id)) return fail("CONTROL needs a numeric id");
      c.kind = std::string(NextWord(rest));
      const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return k.name == c.kind; });
      if (kind == std::end(kKinds)) return fail("unknown control kind '" + c.kind + "'");
      int* geometry[4] = {&c.x, &c.y, &c.cx, &c.cy};
      for (int* v : geometry) {
        if (!ParseInt(NextWord(rest), v)) return fail("CONTROL needs <x> <y> <w> <h>");
      }
      if (c.cx < 0 || c.cy < 0) return fail("a control size cannot be negative");
      for (;;) {
        std::string_view before = rest;
        const std::string_view w = NextWord(rest);
        if (w.empty()) break;
        if (w == "TEXT") {
          // Everything after "TEXT " is the text.
          const size_t at = before.find("TEXT");
          std::string_view after = before.substr(at + 4);
          c.text = after.empty() ? std::string() : std::string(after.substr(1));
          break;
        }
        if (!IsLowerWord(w)) return fail("control flags are lowercase: " + std::string(w));
        const KnownWord* known = FindWord(w);
        if (known == nullptr || known->kinds == 0) return fail("unknown control flag '" + std::string(w) + "'");
        if ((known->kinds & kind->bit) == 0) {
          return fail("flag '" + std::string(w) + "' does not apply to a " + c.kind);
        }
        c.flags.emplace_back(w);
      }
      if (kind->bit == kListCtrl && !c.Has("report")) return fail("a listctrl needs the 'report' flag");
      t.controls.push_back(std::move(c));
    } else {
      return fail("unknown line '" + std::string(keyword) + "'");
    }
  }
  lineNo = 0;
  if (!haveDialog) return fail("no DIALOG line");
  if (t.HasStyle("skinscale") && !quandle::skin::SkinScaleOf(t.pointSize)) {
    return fail("the skin has no scale for " + std::to_string(t.pointSize) + " pt (platform/skin_scale.h)");
  }
  return t;
}

std::vector<std::string_view> KnownDialogTemplateWords(bool styles) {
  std::vector<std::string_view> words;
  for (const KnownWord& w : kKnownWords) {
    if ((w.kinds == 0) == styles) words.push_back(w.word);
  }
  return words;
}

std::optional<DialogTemplate> LoadDialogTemplate(UINT number, std::string* error) {
  QFile file(QStringLiteral(":/dialogs/%1.dlg").arg(number));
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) *error = "dialog template " + std::to_string(number) + " is not in this program";
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  return ParseDialogTemplate(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}
