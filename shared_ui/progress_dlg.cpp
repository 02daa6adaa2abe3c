/*
 * Builds each program's progress-dialog look and runs the dialog. OnInitDialog dresses the
 * buttons, bars and texts for one run; the main window then feeds the two lines and bars through
 * the setters. A run ends through JobEnded, a confirmed OnStop or OnClose. OnStop and CloseRoutine
 * go through CancelAndEnd, whose pumped wait lets other handlers in, so m_ending shuts both out
 * until it returns. IsRunning (whether a window exists) guards each step that touches controls,
 * since the main window may call in after a run has ended.
 */
#include "shared_ui/progress_dlg.h"

#include "shared_ui/right_to_left.h"
#include "shared_ui/skinned_dialog.h"

#include "app/join_output_defaults.h"
#include "app/language_table.h"
#include "app/settings_file.h"
#include "platform/dc.h"
#include "platform/message_box.h"
#include "platform/progress_ctrl.h"
#include "platform/wait.h"
#include "res/common_ids.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/skin_palette.h"

namespace quandle {

// Sound gets its own bitmaps and keeps the check box unstored on a stop; any other program gets
// the clip bitmaps and stores it first. Each face array repeats the hover bitmap in the spare
// slot.
ProgressDialogLook ProgressLookOf(Program program) {
  ProgressDialogLook look;
  if (program == Program::Sound) {
    look.openFolderCaptionId = common::IDC_PG_OPEN_FOLDER_CAPTION_SOUND;
    look.closeFaces = {sound::IDB_CLOSE_H, sound::IDB_CLOSE, sound::IDB_CLOSE, sound::IDB_CLOSE_H};
    look.stopFaces = {sound::IDB_PROGRESS_STOP_H, sound::IDB_PROGRESS_STOP, sound::IDB_PROGRESS_STOP,
                      sound::IDB_PROGRESS_STOP_H};
    look.storeCheckBeforeStop = false;
  } else {
    look.openFolderCaptionId = common::IDC_PG_OPEN_FOLDER_CAPTION_CLIP;
    look.closeFaces = {common::IDB_PG_CLOSE_CLIP_H, common::IDB_PG_CLOSE_CLIP, common::IDB_PG_CLOSE_CLIP,
                       common::IDB_PG_CLOSE_CLIP_H};
    look.stopFaces = {common::IDB_PG_STOP_CLIP_H, common::IDB_PG_STOP_CLIP, common::IDB_PG_STOP_CLIP,
                      common::IDB_PG_STOP_CLIP_H};
    look.storeCheckBeforeStop = true;
  }
  return look;
}

}  // namespace quandle

namespace {

using namespace quandle::common;

// White text for the title and for every control OnCtlColor colours.
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr COLORREF kLineBackColour = RGB(51, 59, 70);   // behind the file and total lines
constexpr COLORREF kCheckBackColour = RGB(64, 74, 87);  // behind the check box
// After raising the cancel flag: time for the conversion thread to notice it before the job
// timer that would report its end is killed.
constexpr int kCancelSettleMs = 100;
// Loaded again at each OnInitDialog; a failed load leaves the image null, and DrawSkinBackground
// then draws nothing.
constexpr const char* kBackgroundImage = "images/converter_bk.png";
// The bars in the skin's colours: the accent on a dark groove.
constexpr COLORREF kBarColour = RGB(255, 156, 0);
constexpr COLORREF kGrooveColour = RGB(38, 44, 52);
// The title drawn on the background's title band (pixels), beside the logo.
constexpr int kTitleX = 30;
constexpr int kTitleY = 5;

}  // namespace

// Both buttons lead to OnStop, so either one asks before a running job is stopped. Both programs'
// caption ids toggle the check box through the same handler.
BEGIN_MESSAGE_MAP(CAVConvertDlg, CDialog)
  ON_BN_CLICKED(IDC_PG_STOP, &CAVConvertDlg::OnStop)
  ON_BN_CLICKED(IDC_PG_CLOSE, &CAVConvertDlg::OnStop)
  ON_BN_CLICKED(IDC_PG_OPEN_FOLDER, &CAVConvertDlg::OnOpenFolderChanged)
  ON_STN_CLICKED(IDC_PG_OPEN_FOLDER_CAPTION_SOUND, &CAVConvertDlg::OnOpenFolderCaption)
  ON_STN_CLICKED(IDC_PG_OPEN_FOLDER_CAPTION_CLIP, &CAVConvertDlg::OnOpenFolderCaption)
END_MESSAGE_MAP()

CAVConvertDlg::CAVConvertDlg(quandle::Program program)
    : CDialog(IDD_PROGRESS), m_look(quandle::ProgressLookOf(program)), m_texts(program) {
  // Made once and kept for the object's life, because OnCtlColor hands them out on every repaint
  // of their controls.
  m_lineBrush.CreateSolidBrush(kLineBackColour);
  m_checkBrush.CreateSolidBrush(kCheckBackColour);
}

void CAVConvertDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PG_CLOSE, m_closeButton);
  DDX_Control(dx, IDC_PG_STOP, m_stopButton);
}

BOOL CAVConvertDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The same instance is run again for each job, so a flag left from a previous run is cleared
  // here.
  m_ending = false;
  const auto& c = m_look.closeFaces;
  const auto& s = m_look.stopFaces;
  // Argument order follows the look's arrays: hover, normal, pressed, spare.
  m_closeButton.SetBitmaps(c[0], c[1], c[2], c[3]);
  m_stopButton.SetBitmaps(s[0], s[1], s[2], s[3]);
  m_closeButton.Invalidate();
  m_stopButton.Invalidate();
  m_background.Load(kBackgroundImage);
  // An id that is not a progress bar is skipped and keeps its default colours.
  for (int id : {IDC_PG_FILE_BAR, IDC_PG_TOTAL_BAR}) {
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(id))) {
      bar->SetBarColor(kBarColour);
      bar->SetBkColor(kGrooveColour);
    }
  }

  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  // The box starts from the stored setting, not from the previous run's state.
  CheckDlgButton(IDC_PG_OPEN_FOLDER, quandle::LoadOpenFolderWhenDone(settings) ? BST_CHECKED : BST_UNCHECKED);

  // Reading the language again picks up a language changed since the last run; StopQuestion then
  // uses the same table.
  m_texts.Load(quandle::CurrentLanguageFilePath(settings));
  const std::string stopText = m_texts.Text("JIEMIAN", "tz");
  SetDlgItemText(m_look.openFolderCaptionId, m_texts.Text("JIEMIAN", "dkml"));
  SetDlgItemText(IDC_PG_FILE_LABEL, m_texts.Text("JIEMIAN", "dqwj"));
  SetDlgItemText(IDC_PG_TOTAL_LABEL, m_texts.Text("JIEMIAN", "zgwj"));
  m_stopButton.SetWindowText(stopText);
  m_stopButton.SetCaption(stopText, kCaptionOnGrey);
  SetWindowText(m_texts.Text("APPLICATION", "name"));
  // Mirroring runs last, once every child is placed from the template and has its text.
  quandle::LayOutForDirection(*this);

  m_toolTip.Create(this);
  EnableToolTips(TRUE);
  m_toolTip.AddTool(&m_stopButton, stopText);
  return TRUE;
}

BOOL CAVConvertDlg::PreTranslateMessage(MSG* msg) {
  // Tool-tips only see mouse moves relayed here, and only after the control is created.
  if (m_toolTip.GetSafeHwnd() != nullptr) m_toolTip.RelayEvent(msg);
  // Neither key ends the dialog: only the job's end or a confirmed stop does.
  if (msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) {
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CAVConvertDlg::OnStop() {
  // A stop clicked during CancelAndEnd's wait is ignored rather than asking a second time.
  if (m_ending) return;
  const int answer = ShowMessageBox(this, StopQuestion(), m_texts.Text("APPLICATION", "name"), MB_YESNO | MB_ICONQUESTION);
  // The question box runs its own message loop, so the job may end meanwhile; JobEnded closes the
  // box and the dialog, and this check then stops a second cancel.
  if (answer != IDYES || !IsRunning()) return;
  // With storeCheckBeforeStop false (Sound), a confirmed stop leaves DIR/open as it was.
  if (m_look.storeCheckBeforeStop) StoreOpenFolder();
  CancelAndEnd();
}

void CAVConvertDlg::OnClose() { CloseRoutine(); }

void CAVConvertDlg::CloseRoutine() {
  if (m_ending) return;
  // Without a window there is no check box to read, so only the owner's cancel and timer kill run.
  if (IsRunning()) StoreOpenFolder();
  CancelAndEnd();
}

void CAVConvertDlg::JobEnded() {
  if (!IsRunning()) return;
  StoreOpenFolder();
  // Closes the stop question if it is open, so that OnStop returns and finds no window.
  EndMessageBoxes(this);
  EndDialog(IDOK);
}

void CAVConvertDlg::CancelAndEnd() {
  // With no window left, the owner is still told to cancel and stop its timer, but nothing waits.
  if (!IsRunning()) {
    if (m_owner != nullptr) {
      m_owner->CancelJob();
      m_owner->KillJobTimer();
    }
    return;
  }
  // Set before the pumped wait so that OnStop and CloseRoutine, reached from handlers run during
  // it, return at once.
  m_ending = true;
  if (m_owner != nullptr) m_owner->CancelJob();
  WaitPumping(kCancelSettleMs);
  if (m_owner != nullptr) m_owner->KillJobTimer();
  // The wait let other handlers run; the window may have been taken down meanwhile.
  if (IsRunning()) EndDialog(IDOK);
  m_ending = false;
}

void CAVConvertDlg::StoreOpenFolder() {
  quandle::SettingsFile::ForProgram().WriteString("DIR", "open", IsOpenFolderChecked() ? "1" : "0");
}

bool CAVConvertDlg::IsOpenFolderChecked() const { return IsDlgButtonChecked(IDC_PG_OPEN_FOLDER) == BST_CHECKED; }

void CAVConvertDlg::OnOpenFolderChanged() {
  if (m_owner != nullptr) m_owner->SetOpenFolderWhenDone(IsOpenFolderChecked());
}

void CAVConvertDlg::OnOpenFolderCaption() {
  // A click on the caption flips the box and tells the owner, just as a click on the box itself
  // would.
  CheckDlgButton(IDC_PG_OPEN_FOLDER, IsOpenFolderChecked() ? BST_UNCHECKED : BST_CHECKED);
  OnOpenFolderChanged();
}

BOOL CAVConvertDlg::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const bool mirrored = quandle::IsMirrored(*this);
  quandle::DrawSkinBackground(dc, m_background, client, mirrored);
  // The window has no caption bar: its title goes on the picture's title band, beside the logo.
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kTextColour);
  CFont* old = dc->SelectObject(GetFont());
  const std::string title = GetWindowText();
  // Mirrored, the title ends kTitleX pixels from the right edge: for a width of 400 and a title
  // 100 wide, x = 400 - 30 - 100 = 270.
  const int x = mirrored ? client.Width() - kTitleX - dc->GetTextExtent(title).cx : kTitleX;
  dc->TextOut(x, kTitleY, title);
  dc->SelectObject(old);
  return CDialog::OnEraseBkgnd(dc);
}

HBRUSH CAVConvertDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Progress bars keep their own look.
  const bool coloured = (ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_STATIC) &&
                        dynamic_cast<CProgressCtrl*>(wnd) == nullptr;
  if (!coloured) return CDialog::OnCtlColor(dc, wnd, ctlColor);
  dc->SetTextColor(kTextColour);
  dc->SetBkMode(TRANSPARENT);
  // The dialog itself and a null window get id 0 and fall through to the hollow brush.
  const int id = wnd != nullptr && wnd != this ? wnd->GetDlgCtrlID() : 0;
  if (id == IDC_PG_FILE || id == IDC_PG_TOTAL) return &m_lineBrush;
  if (id == IDC_PG_OPEN_FOLDER) return &m_checkBrush;
  // Hollow: the background image shows through (for the dialog itself it keeps the default erase
  // from painting over the image).
  return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

void CAVConvertDlg::OnLButtonDown(UINT flags, CPoint point) {
  DragByBody(*this);
  CDialog::OnLButtonDown(flags, point);
}

void CAVConvertDlg::SetText(int id, const std::string& text) {
  if (!IsRunning()) return;
  // Writing only on a change means a timer tick that repeats the shown text leaves the control
  // untouched.
  if (GetDlgItemText(id) != text) SetDlgItemText(id, text);
}

void CAVConvertDlg::SetPercent(int id, int percent) {
  // The cast yields null for an id that is not a progress bar; the value is then dropped, as it is
  // without a window.
  auto* bar = IsRunning() ? dynamic_cast<CProgressCtrl*>(GetDlgItem(id)) : nullptr;
  if (bar != nullptr && bar->GetPos() != percent) bar->SetPos(percent);
}

int CAVConvertDlg::Percent(int id) const {
  auto* bar = IsRunning() ? dynamic_cast<CProgressCtrl*>(GetDlgItem(id)) : nullptr;
  return bar != nullptr ? bar->GetPos() : 0;
}

// Thin wrappers that pick the control id; the guards live in SetText, SetPercent and Percent.
void CAVConvertDlg::SetFileText(const std::string& text) { SetText(IDC_PG_FILE, text); }
void CAVConvertDlg::SetTotalText(const std::string& text) { SetText(IDC_PG_TOTAL, text); }
void CAVConvertDlg::SetFilePercent(int percent) { SetPercent(IDC_PG_FILE_BAR, percent); }
void CAVConvertDlg::SetTotalPercent(int percent) { SetPercent(IDC_PG_TOTAL_BAR, percent); }
std::string CAVConvertDlg::GetFileText() const { return IsRunning() ? GetDlgItemText(IDC_PG_FILE) : std::string(); }
std::string CAVConvertDlg::GetTotalText() const { return IsRunning() ? GetDlgItemText(IDC_PG_TOTAL) : std::string(); }
int CAVConvertDlg::GetFilePercent() const { return Percent(IDC_PG_FILE_BAR); }
int CAVConvertDlg::GetTotalPercent() const { return Percent(IDC_PG_TOTAL_BAR); }
