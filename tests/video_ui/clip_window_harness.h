// Test support for the Clip Trimmer window: a program folder of its own (setting.ini, the
// language files, the skin images) that the window reads instead of the test executable's folder,
// the window made from its template and shown (offscreen, or on the X display of a DISPLAY
// test), answers for every desktop dialog, and helpers that pump the event loop while the
// preview worker, the player and the conversion thread work.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/test_answers.h"
#include "tests/platform/dialog_answerer.h"
#include "tests/support/temp_dir.h"
#include "video_ui/main_dlg.h"

namespace quandle::test {

struct ClipWindow {
  // `prepare` runs on the program folder once its files are in place, before the window is made
  // (a test's own setting.ini or language file).
  explicit ClipWindow(std::vector<std::string> startFiles = {}, const std::string& language = "english.ini",
                  const std::function<void(const std::filesystem::path&)>& prepare = {});
  ~ClipWindow();

  void Click(int id);
  // Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000);
  void Pump(int ms);
  std::string Text(int id) const;
  bool Visible(int id) const;
  std::vector<std::string> Messages() const;
  // Waits until no probe, no still and no key-frame scan is outstanding.
  bool Settle();
  // Opens `paths` through the open-file dialog (cut mode: loads; join mode: lists) and waits.
  bool Open(const std::vector<std::string>& paths);
  // Sets a time editor as a user's typing would, and tells the window.
  void TypeTime(int editorId, double seconds);
  // What the cut and join settings dialogs will offer when they open: the folder `outDir` and the
  // format of the codec pair (as stored choices in setting.ini), and the direct or indirect mode.
  void ChooseOutput(bool direct, const std::string& video = "H.264", const std::string& audio = "AAC");
  // While it lives, confirms every settings dialog that opens with the choice above (Start).
  std::unique_ptr<DialogAnswerer> AnswerSettings();
  // Applies the chosen mode to an open settings dialog; false when `wnd` is none.
  bool ApplyChoice(CWnd* wnd) const;
  bool direct = true;

  TempDir programDir;
  TempDir outDir;
  MessageBoxAnswers boxes;
  FileDialogAnswers files;
  ShellOpenRecorder shell;
  std::unique_ptr<CClipTrimmerDlg> dlg;
};

}  // namespace quandle::test
