// The programs' message boxes in the skin of their windows: a caption band with the program's
// name (the box is dragged by it), the skin's colours, a drawn icon that tells information,
// warning, error and question apart, and buttons with their words in the current language (OK,
// Cancel, Yes, No from JIEMIAN qd, qx, shi, fou) and no pictures. Right to left in Arabic, as Qt
// lays out every box of a right-to-left program.
//
// A box is a QMessageBox child of its owner's window, so EndMessageBoxes (platform/message_box.h)
// ends it as it ends a standard one. The programs install it at start-up, before their window
// exists (UseSkinnedMessageBoxes); tests install their own answers instead. User-interface thread.
#pragma once

#include <QImage>

#include "app/program.h"
#include "platform/message_box.h"

namespace quandle {

// Shows `request` as a skinned box of `program`; returns the button pressed (IDOK, IDYES, ...),
// the cancel or "no" answer when the box is closed or ended otherwise.
int ShowSkinnedMessageBox(const MessageBoxRequest& request, Program program);

// Makes the skinned box every message box of the program (SetMessageBoxHandler).
void UseSkinnedMessageBoxes(Program program);

// The icon drawn for `iconFlags` (MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR,
// MB_ICONQUESTION), `size` pixels square; a null image for none.
QImage MessageIcon(UINT iconFlags, int size);

}  // namespace quandle
