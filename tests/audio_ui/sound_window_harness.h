// Test support for the Sound Trimmer window: a program folder of its own (setting.ini, the
// language files, the skin images) that the window reads instead of the test executable's folder,
// the window made from its template and shown offscreen, answers for every desktop dialog, and
// helpers that pump the event loop while the player and the conversion thread work.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio_ui/main_dlg.h"
#include "platform/test_answers.h"
#include "tests/platform/dialog_answerer.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {

struct SoundWindow {
  // `prepare` runs on the program folder once its files are in place, before the window is made
  // (a test's own setting.ini or language file).
  explicit SoundWindow(std::vector<std::string> startFiles = {}, const std::string& language = "english.ini",
                  const std::function<void(const std::filesystem::path&)>& prepare = {});
  ~SoundWindow();

  // Sends a button command as a click would.
  void Click(int id);
  // Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);
  void Pump(int ms);
  // The text of control `id`.
  std::string Text(int id) const;
  bool Visible(int id) const;
  // The texts of every message box shown so far.
  std::vector<std::string> Messages() const;
  std::string Setting(const char* section, const char* key) const;
  // Sets a time editor as a user's typing would, and tells the window.
  void TypeTime(int editorId, double seconds);
  // Loads `path` for cutting through the open-file dialog and waits until it plays.
  bool LoadAndPlay(const std::string& path);
  // Waits until every file opened, dropped or added has been probed.
  bool Settle();
  // Lists `paths` in join mode through the open-file dialog and waits until they are probed.
  void AddToJoinList(const std::vector<std::string>& paths);

  TempDir programDir;
  TempDir outDir;
  MessageBoxAnswers boxes;
  FileDialogAnswers files;
  FolderDialogAnswers folders;
  ShellOpenRecorder shell;
  std::unique_ptr<CSoundTrimmerDlg> dlg;
};

}  // namespace quandle::test
