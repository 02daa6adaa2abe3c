// CWinApp: the application object. One per program, constructed as a global; AfxWinMain (called
// from main) makes the QApplication, runs InitInstance and, when that returns TRUE, the event
// loop until the program quits, then ExitInstance. A program whose InitInstance does all its work
// (a modal main dialog) returns FALSE and ends when it returns. The application does not quit by
// itself when its last window closes. User-interface thread only.
#pragma once

#include <string>

#include "platform/cursor.h"
#include "platform/message_map.h"
#include "platform/wnd.h"

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  // Runs the event loop; returns the exit code.
  virtual int Run();
  virtual int ExitInstance();

  // The window the program lives in (set by the program while its main window runs).
  CWnd* m_pMainWnd = nullptr;
  // The program's name: captions of message boxes without one of their own.
  std::string m_pszAppName;

  HCURSOR LoadStandardCursor(int id) const { return ::LoadCursor(nullptr, id); }
  HICON LoadIcon(UINT id) const { return LoadIconResource(id); }
  // Settings stay in setting.ini beside the program; there is no registry to name.
  void SetRegistryKey(const char*) {}
  // The standard help command: the programs ship no help file, so there is nothing to show.
  void OnHelp() {}

  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
std::string AfxGetAppName();

// The program's entry: QApplication, InitInstance, Run (when InitInstance returned TRUE),
// ExitInstance. Returns the process exit code.
int AfxWinMain(int argc, char** argv);
