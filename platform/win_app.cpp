/*
 * g_app holds the most recently constructed CWinApp, and the Afx functions read it. AfxWinMain
 * builds the QApplication and then runs InitInstance, Run and ExitInstance on that object.
 */
#include "platform/win_app.h"

#include <QApplication>

namespace {
CWinApp* g_app = nullptr;
}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName != nullptr ? appName : "") { g_app = this; }

CWinApp::~CWinApp() {
  // Another application object may have been constructed since; clear the pointer only while it is
  // still this one.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() { return QApplication::exec(); }

int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }

std::string AfxGetAppName() {
  // An empty name falls back to Qt's application name.
  if (g_app != nullptr && !g_app->m_pszAppName.empty()) return g_app->m_pszAppName;
  return QApplication::applicationName().toStdString();
}

int AfxWinMain(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  CWinApp* app = AfxGetApp();
  // No application object: exit code 1, nothing is run.
  if (app == nullptr) return 1;
  // Only the name: a display name would be appended to every window title.
  if (!app->m_pszAppName.empty()) QApplication::setApplicationName(QString::fromStdString(app->m_pszAppName));
  int code = 0;
  if (app->InitInstance()) code = app->Run();
  const int exitCode = app->ExitInstance();
  // A nonzero code from Run wins; for example Run 0 and ExitInstance 3 give 3.
  return code != 0 ? code : exitCode;
}
