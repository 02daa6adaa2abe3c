// Dialog templates: the text form of a dialog (size in dialog units, font, styles, caption and
// one row per control) compiled into each program as ":/dialogs/<number>.dlg". Lines:
//   # comment                      (whole line; blank lines are ignored too)
//   DIALOG <number> <width> <height>
//   FONT <points> <face name: rest of line>
//   STYLE <word> <word> ...        (lowercase)
//   CAPTION <rest of line>         (optional)
//   CONTROL <id> <kind> <x> <y> <w> <h> [<flag> ...] [TEXT <rest of line, verbatim>]
// Kinds: static, button, defbutton, checkbox, radio, groupbox, edit, combobox, listctrl,
// progress, slider, custom, picture. Flags and styles are lowercase words, kept as written
// (unknown ones too). Plain data; any thread may parse.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct DialogControlTemplate {
  int id = -1;
  std::string kind;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::vector<std::string> flags;
  std::string text;  // UTF-8, verbatim
  bool Has(std::string_view flag) const;
};

struct DialogTemplate {
  int number = 0;
  int width = 0;   // dialog units
  int height = 0;  // dialog units
  int pointSize = 8;
  std::string faceName = "MS Shell Dlg";
  std::vector<std::string> styles;
  std::optional<std::string> caption;
  std::vector<DialogControlTemplate> controls;
  bool HasStyle(std::string_view style) const;
  const DialogControlTemplate* Control(int id) const;
};

// Parses a template. On malformed input returns nothing and, when `error` is given, a message
// naming the line and the fault.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error = nullptr);
// Template `number` of this program (":/dialogs/<number>.dlg"); nothing when missing or
// malformed (with the reason in `error`).
std::optional<DialogTemplate> LoadDialogTemplate(UINT number, std::string* error = nullptr);
