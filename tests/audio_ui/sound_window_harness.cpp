/*
 * Builds a throwaway program folder holding copies of the shipped languages, images and
 * setting.ini, points the program-folder override at it, and only then creates and shows the
 * trimmer dialog. The helpers drive the dialog by sending it the messages a user's clicks or edits
 * would, and let it run by pumping events for a set time or until a condition holds.
 */
#include "tests/audio_ui/sound_window_harness.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "controls/control_messages.h"
#include "platform/wait.h"
#include "res/sound/resource_ids.h"
#include "tests/platform/qt_app.h"

namespace fs = std::filesystem;

namespace quandle::test {

SoundWindow::SoundWindow(std::vector<std::string> startFiles, const std::string& language,
                               const std::function<void(const fs::path&)>& prepare) {
  EnsureQtApp();
  const fs::path res = fs::path(QUANDLE_SOURCE_DIR) / "res";
  fs::copy(res / "sound" / "languages", programDir.path() / "languages", fs::copy_options::recursive);
  fs::create_directories(programDir.path() / "images");
  for (const fs::path& images : {res / "common" / "images", res / "sound" / "images"}) {
    // The sound images are copied after the common ones, so a sound image with the same name
    // replaces the common one.
    fs::copy(images, programDir.path() / "images", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  std::string ini = ReadFile(res / "sound" / "setting.ini");
  WriteFile(programDir.path() / "setting.ini", ini);
  // Set before the dialog exists, so the dialog reads and writes this folder's setting.ini and
  // languages.
  SetProgramDirOverride(programDir.path().string());
  SettingsFile settings(programDir.file("setting.ini"));
  settings.WriteString("LANGUAGE", "file", language);
  settings.WriteString("PATH", "name", outDir.path().string());
  // The hook runs after the language and output path are written, so it can overwrite them or
  // replace setting.ini entirely.
  if (prepare) prepare(programDir.path());
  dlg = std::make_unique<CSoundTrimmerDlg>(std::move(startFiles));
  EXPECT_TRUE(dlg->Create(quandle::sound::IDD_MAIN));
  dlg->ShowWindow(SW_SHOW);
  Pump(50);
}

SoundWindow::~SoundWindow() {
  // Tests may already have destroyed the window, so it is only destroyed here if it still has a
  // handle.
  if (dlg->GetSafeHwnd() != nullptr) dlg->DestroyWindow();
  dlg.reset();
  SetProgramDirOverride({});
}

void SoundWindow::Click(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Checks `done` before every 20 ms wait, so it returns true at once if already met, and false only
// once the deadline has passed.
bool SoundWindow::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    WaitPumping(20);
  }
  return true;
}

void SoundWindow::Pump(int ms) { WaitPumping(ms); }

std::string SoundWindow::Text(int id) const { return dlg->GetDlgItemText(id); }

bool SoundWindow::Visible(int id) const {
  CWnd* w = dlg->GetDlgItem(id);
  return w != nullptr && w->IsWindowVisible();
}

std::vector<std::string> SoundWindow::Messages() const {
  std::vector<std::string> texts;
  for (const MessageBoxRequest& r : boxes.shown) texts.push_back(r.text);
  return texts;
}

// Rereads the file on each call, so it reports what the dialog last wrote to disk.
std::string SoundWindow::Setting(const char* section, const char* key) const {
  return SettingsFile(programDir.file("setting.ini")).ReadString(section, key);
}

void SoundWindow::TypeTime(int editorId, double seconds) {
  // Any id other than the start editor's selects the end editor.
  CTimeWnd& editor = editorId == quandle::sound::IDC_START_TIME ? dlg->StartEditor() : dlg->EndEditor();
  editor.SetValue(seconds);
  dlg->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(editorId), static_cast<LPARAM>(seconds));
}

bool SoundWindow::LoadAndPlay(const std::string& path) {
  files.Choose({path});
  Click(quandle::sound::IDC_OPEN);
  return PumpUntil([this] { return dlg->IsPlaying() && dlg->PlayPositionMs() > 0; });
}

void SoundWindow::AddToJoinList(const std::vector<std::string>& paths) {
  files.Choose(paths);
  Click(quandle::sound::IDC_ADD);
  EXPECT_TRUE(Settle());
}

bool SoundWindow::Settle() {
  return PumpUntil([this] { return !dlg->Loading(); });
}

}  // namespace quandle::test
