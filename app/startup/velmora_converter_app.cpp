#include "app/startup/velmora_converter_app.h"

BEGIN_MESSAGE_MAP(CVelmoraConverterApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CVelmoraConverterApp::CVelmoraConverterApp(const char* programName, MainDialogFactory makeMainDialog)
    : CWinApp(programName), makeMainDialog_(makeMainDialog) {}

BOOL CVelmoraConverterApp::InitInstance() {
  CWinApp::InitInstance();
  // The player's SDL start-up goes after this point and must first set
  // SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1") before any SDL_Init, so that SDL leaves
  // SIGINT and SIGTERM to the program.
  std::unique_ptr<CDialog> dialog = makeMainDialog_ != nullptr ? makeMainDialog_() : nullptr;
  if (dialog != nullptr) {
    m_pMainWnd = dialog.get();
    mainResult_ = dialog->DoModal();
    m_pMainWnd = nullptr;
  }
  // The whole program ran inside the modal run: end now instead of starting an event loop.
  return FALSE;
}

int CVelmoraConverterApp::ExitInstance() { return CWinApp::ExitInstance(); }
