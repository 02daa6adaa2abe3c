// Dialog templates: the text form of a dialog (size in dialog units, font, styles, caption and
// one row per control) compiled into each program as ":/dialogs/<number>.dlg". Lines:
//   # comment                      (whole line; blank lines are ignored too)
//   DIALOG <number> <width> <height>
//   FONT <points> <face name: rest of line>
//   STYLE <word> <word> ...        (lowercase)
//   CAPTION <rest of line>         (optional)
//   CONTROL <id> <kind> <x> <y> <w> <h> [<flag> ...] [TEXT <rest of line, verbatim>]
// Kinds: static, button, defbutton, checkbox, radio, groupbox, edit, combobox, listctrl,
// progress, slider, custom, picture.
// STYLE words: popup (no overlapped frame: frameless unless caption), caption, sysmenu,
// minimizebox, visible, appwindow, acceptfiles, and skinscale: the window is skinned and lays out
// at the scale its artwork was drawn for (platform/skin_scale.h, by the FONT line's point size)
// instead of the base units of the installed font, so the controls stay on the pictures whatever
// fonts the machine has.
// CONTROL flags, and the kinds they apply to: hidden, disabled, tabstop, group (any kind);
// notify (static, picture, custom); centerimage, sunken (static, picture); center, right
// (static, edit); ownerdraw (button, defbutton); checked (checkbox, radio); readonly, number,
// password, multiline (edit); dropdown, dropdownlist, vscroll (combobox); report (required),
// singlesel, noheader (listctrl). The one table of these words is in dialog_template.cpp.
// The parser refuses any other kind, style or flag (and a flag on a kind it does not apply to)
// with a message naming the line and the word: every word written is honoured. Single-line edits
// always scroll their text horizontally. Plain data; any thread may parse.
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
// The words the parser knows: the STYLE words (`styles`) or the CONTROL flags.
std::vector<std::string_view> KnownDialogTemplateWords(bool styles);
