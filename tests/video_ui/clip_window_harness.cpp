/*
 * Builds a Clip Trimmer dialog over a private copy of its resources and drives it as a user would.
 * The constructor fills programDir with the language files, images and setting.ini from the source
 * tree, points the program folder at it and writes the test's choices, and only then makes the
 * dialog, so the window reads the copies. The other methods send the messages that a click or a
 * typed time would, pump the event loop until background work ends, and choose how the settings
 * dialogs are answered.
 */
#include "tests/video_ui/clip_window_harness.h"

#include "res/clip/resource_ids.h"
#include "video_ui/cut_settings_dlg.h"
#include "video_ui/join_settings_dlg.h"
#include "video_ui/output_catalogue.h"

#include <filesystem>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "controls/control_messages.h"
#include "platform/wait.h"
#include "res/clip/resource_ids.h"
#include "tests/platform/qt_app.h"

namespace fs = std::filesystem;

namespace quandle::test {

ClipWindow::ClipWindow(std::vector<std::string> startFiles, const std::string& language,
                              const std::function<void(const fs::path&)>& prepare) {
  EnsureQtApp();
  const fs::path res = fs::path(QUANDLE_SOURCE_DIR) / "res";
  // programDir has no languages folder yet, so the recursive copy creates it and needs no
  // overwrite flag.
  fs::copy(res / "clip" / "languages", programDir.path() / "languages", fs::copy_options::recursive);
  fs::create_directories(programDir.path() / "images");
  // Common images are copied first and the clip's second, so with overwrite_existing a clip image
  // wins over a common one of the same name.
  for (const fs::path& images : {res / "common" / "images", res / "clip" / "images"}) {
    fs::copy(images, programDir.path() / "images", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  WriteFile(programDir.path() / "setting.ini", ReadFile(res / "clip" / "setting.ini"));
  SetProgramDirOverride(programDir.path().string());
  SettingsFile settings(programDir.file("setting.ini"));
  settings.WriteString("LANGUAGE", "file", language);
  settings.WriteString("PATH", "name", outDir.path().string());
  settings.WriteString("DIR", "open", "0");
  // prepare runs after the defaults are written, so a test's own files replace them.
  if (prepare) prepare(programDir.path());
  dlg = std::make_unique<CClipTrimmerDlg>(std::move(startFiles));
  EXPECT_TRUE(dlg->Create(quandle::clip::IDD_MAIN));
  dlg->ShowWindow(SW_SHOW);
  // A short pump lets the events from creating and showing the window be handled before the test
  // acts.
  Pump(50);
}

ClipWindow::~ClipWindow() {
  if (dlg != nullptr && dlg->GetSafeHwnd() != nullptr) dlg->DestroyWindow();
  dlg.reset();
  // Cleared after the dialog is destroyed, the reverse of the constructor's order.
  SetProgramDirOverride({});
}

void ClipWindow::Click(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

bool ClipWindow::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    // The deadline is checked before each 20 ms pump, so done is tested after every pump and a
    // timeout can come up to about 20 ms late.
    if (std::chrono::steady_clock::now() > end) return false;
    WaitPumping(20);
  }
  return true;
}

void ClipWindow::Pump(int ms) { WaitPumping(ms); }

std::string ClipWindow::Text(int id) const { return dlg->GetDlgItemText(id); }

bool ClipWindow::Visible(int id) const {
  CWnd* w = dlg->GetDlgItem(id);
  return w != nullptr && w->IsWindowVisible();
}

std::vector<std::string> ClipWindow::Messages() const {
  std::vector<std::string> texts;
  for (const MessageBoxRequest& r : boxes.shown) texts.push_back(r.text);
  return texts;
}

bool ClipWindow::Settle() {
  // All three pending flags must be clear in the same check.
  return PumpUntil([this] { return !dlg->Loading() && !dlg->StillPending() && !dlg->KeyFramesPending(); });
}

bool ClipWindow::Open(const std::vector<std::string>& paths) {
  files.Choose(paths);
  Click(quandle::clip::IDC_OPEN);
  return Settle();
}

void ClipWindow::TypeTime(int editorId, double seconds) {
  // Any id other than IDC_START_TIME picks the end editor.
  CTimeWnd& editor = editorId == quandle::clip::IDC_START_TIME ? dlg->StartEditor() : dlg->EndEditor();
  editor.SetValue(seconds);
  dlg->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(editorId), 0);
}

void ClipWindow::ChooseOutput(bool chooseDirect, const std::string& video, const std::string& audio) {
  direct = chooseDirect;
  SettingsFile settings(programDir.file("setting.ini"));
  settings.WriteString("PATH", "name", outDir.path().string());
  // Stores the index of the first entry matching both codecs for both cut and join; with no match
  // nothing is written and the earlier choice stays.
  for (size_t i = 0; i < clip::kOutputFormats.size(); ++i) {
    if (clip::kOutputFormats[i].videoCodec == video && clip::kOutputFormats[i].audioCodec == audio) {
      settings.WriteInt("CUT", "format", static_cast<int>(i));
      settings.WriteInt("JOIN", "format", static_cast<int>(i));
      break;
    }
  }
}

bool ClipWindow::ApplyChoice(CWnd* wnd) const {
  int indirectText = 0;
  if (dynamic_cast<CFileInfomation*>(wnd) != nullptr) {
    indirectText = clip::IDC_CS_INDIRECT_TEXT;
  } else if (dynamic_cast<CClipJoinSettings*>(wnd) != nullptr) {
    indirectText = clip::IDC_JS_INDIRECT_TEXT;
  } else {
    return false;
  }
  // Indirect mode is chosen by sending a click on the indirect label; direct mode sends nothing.
  if (!direct) wnd->SendMessage(WM_COMMAND, MAKEWPARAM(indirectText, STN_CLICKED), 0);
  return true;
}

std::unique_ptr<DialogAnswerer> ClipWindow::AnswerSettings() {
  // The lambda captures this, so the answerer must not outlive the ClipWindow.
  return std::make_unique<DialogAnswerer>([this](CWnd* wnd) { return ApplyChoice(wnd); }, IDOK);
}

}  // namespace quandle::test
