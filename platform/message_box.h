// Message boxes. Every box of the programs goes through one replaceable function: the standard
// one shows a modal Qt message box (the owner's timers keep running during it) and returns the
// button pressed; a test installs its own handler that records the request and answers at once.
// User-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/messages.h"
#include "platform/types.h"

class CWnd;

// Buttons.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button.
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_TOPMOST = 0x00040000;

struct MessageBoxRequest {
  HWND owner = nullptr;  // nullptr: no owner
  std::string text;      // UTF-8
  std::string caption;   // the program's name when the caller gave none
  UINT type = MB_OK;     // buttons | icon | default button
};

// Returns IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY or IDIGNORE.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs `handler` (nullptr: the standard box) and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Ends every standard box shown over `owner`'s window and still open, as if closed by the user (a
// question answered with its cancel or "no" answer): a question that has lost its reason (the
// job it asked about has ended) goes with it.
void EndMessageBoxes(CWnd* owner);
// Shows a box through the installed handler. An empty caption becomes the program's name.
int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
// A box owned by the program's main window, captioned with the program's name.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
// The warning / error sound that goes with a box.
BOOL MessageBeep(UINT type);
