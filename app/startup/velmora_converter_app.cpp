#include "app/startup/velmora_converter_app.h"

#include <chrono>
#include <cstdlib>

#include "engine/conversion_runner.h"

BEGIN_MESSAGE_MAP(CVelmoraConverterApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CVelmoraConverterApp::CVelmoraConverterApp(const char* programName, MainDialogFactory makeMainDialog)
    : CWinApp(programName), makeMainDialog_(makeMainDialog) {}

void EndJobsAtExit() {
  // The toolkit ends the process with exit() when the display goes away (or a library gives up):
  // a running job is stopped there as by the Stop button, so its file is finished and kept under
  // its name instead of a broken one left behind. Normal ends find no job running.
  constexpr auto kLongestFinish = std::chrono::seconds(60);  // a trailer of a long MP4 is written in seconds
  quandle::StopEveryJob(kLongestFinish);
}

BOOL CVelmoraConverterApp::InitInstance() {
  CWinApp::InitInstance();
  std::atexit(EndJobsAtExit);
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
