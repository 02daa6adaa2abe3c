// The reasons the hyperlink control gives when the desktop cannot open its address, by the
// shell-open result code (32 or less is a failure; see platform/shell.h).
#pragma once

#include <string>

// The reason shown for `code`; "Unknown Error (<code>) occurred." for codes without one.
std::string HyperlinkErrorReason(int code);
// The whole warning text: "Unable to open hyperlink:\n\n" and the reason.
std::string HyperlinkWarningText(int code);
