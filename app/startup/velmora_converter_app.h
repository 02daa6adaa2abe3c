// The application object of both programs. Its start-up runs the program's main dialog modally;
// when that dialog ends, the program ends (no event loop of its own). Each program's main file
// declares the one global instance with its name and the function that makes its main dialog.
// User-interface thread only.
#pragma once

#include <memory>

#include "platform/dialog.h"
#include "platform/win_app.h"

// Registered with atexit by the start-up: stops every running job (ConversionRunner's
// StopEveryJob) and waits until each has finished and kept its file, so an exit() from the
// toolkit (the display gone away) leaves a playable partial output as the Stop button does.
void EndJobsAtExit();

class CVelmoraConverterApp : public CWinApp {
 public:
  using MainDialogFactory = std::unique_ptr<CDialog> (*)();
  CVelmoraConverterApp(const char* programName, MainDialogFactory makeMainDialog);

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The result of the main dialog's modal run (-1 when it could not be made).
  INT_PTR MainDialogResult() const { return mainResult_; }

  DECLARE_MESSAGE_MAP()

 private:
  MainDialogFactory makeMainDialog_;
  INT_PTR mainResult_ = -1;
};
