// CAVConvertDlg: the progress dialog both programs show, modally, while a conversion job runs.
// It shows the current file with its bar and the whole job with a second bar, offers a stop and a
// close button, and holds the "open directory after finished" check box.
//
// The dialog does not read the job: the main window writes its two lines and two bars from its
// job timer (SetFileText, SetTotalText, SetFilePercent, SetTotalPercent) and calls JobEnded
// when the job is done. What the dialog does on its own is ask before a stop, raise the job's
// cancel flag and kill the job timer through its ProgressOwner, and keep the check box in
// setting.ini (DIR/open). Every run reads setting.ini and the current language file again.
//
// The main window owns one instance, sets itself as owner and runs it with DoModal whenever a job
// starts and the dialog has no window (IsRunning). User-interface thread only.
#pragma once

#include <array>
#include <string>

#include "app/language_table.h"
#include "app/program.h"
#include "controls/control_button.h"
#include "platform/dialog.h"
#include "platform/gdi_objects.h"
#include "platform/image.h"
#include "platform/tool_tip.h"

namespace quandle {

// What the progress dialog needs of the main window that runs it.
class ProgressOwner {
 public:
  // Asks the running job to stop (sets the job's cancelRequested).
  virtual void CancelJob() = 0;
  // Kills the main window's job timer (timer 1).
  virtual void KillJobTimer() = 0;
  // Whether the output folder is opened when the job is done (the check box).
  virtual void SetOpenFolderWhenDone(bool open) = 0;

 protected:
  ~ProgressOwner() = default;
};

// Where the two programs' progress dialogs differ.
struct ProgressDialogLook {
  int openFolderCaptionId = 0;     // the check box's clickable caption
  std::array<UINT, 4> closeFaces;  // SetBitmaps order: hover, normal, pressed, spare
  std::array<UINT, 4> stopFaces;
  bool storeCheckBeforeStop = false;  // a confirmed stop writes DIR/open first
};

ProgressDialogLook ProgressLookOf(Program program);

}  // namespace quandle

class CAVConvertDlg : public CDialog {
 public:
  explicit CAVConvertDlg(quandle::Program program);

  // The main window; it must outlive every run. Without one the stop and close do their dialog
  // part only.
  void SetOwner(quandle::ProgressOwner* owner) { m_owner = owner; }
  const quandle::ProgressDialogLook& Look() const { return m_look; }
  // The question asked before a stop, in the language of the dialog's last run.
  std::string StopQuestion() const { return m_texts.Text("TISHI", "sfqx"); }

  // Whether the dialog has a window (a run is going on).
  bool IsRunning() const { return GetSafeHwnd() != nullptr; }

  // Ends a run: stores the check box as DIR/open ("1" ticked, "0" not), asks the owner to cancel
  // the job, waits a little (keeping the program painting), kills the owner's job timer and ends
  // the dialog with IDOK. Called by the main window when the job is done and by the close message.
  // Without a window only the owner's part runs.
  void CloseRoutine();
  // The job has ended by itself: stores the check box, ends a stop question still open (it has
  // lost its reason) and ends the dialog at once. Nothing without a window.
  void JobEnded();

  // The two lines and the two bars (0..100). Each writes only when the value differs from what is
  // shown, and does nothing while the dialog has no window. The getters read what is shown (empty
  // or 0 without a window).
  void SetFileText(const std::string& text);
  void SetTotalText(const std::string& text);
  void SetFilePercent(int percent);
  void SetTotalPercent(int percent);
  std::string GetFileText() const;
  std::string GetTotalText() const;
  int GetFilePercent() const;
  int GetTotalPercent() const;
  bool IsOpenFolderChecked() const;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnClose() override;

 private:
  void OnStop();
  void OnOpenFolderChanged();
  void OnOpenFolderCaption();
  void StoreOpenFolder();
  // Cancels the job through the owner, lets it settle, kills the job timer and ends the dialog.
  void CancelAndEnd();
  void SetText(int id, const std::string& text);
  void SetPercent(int id, int percent);
  int Percent(int id) const;

  quandle::ProgressDialogLook m_look;
  quandle::LanguageTable m_texts;  // read again at every run
  quandle::ProgressOwner* m_owner = nullptr;
  CToolTipCtrl m_toolTip;
  CImage m_background;
  CBrush m_lineBrush;   // behind the two progress lines
  CBrush m_checkBrush;  // behind the check box
  CControlButton m_closeButton;
  CControlButton m_stopButton;
  bool m_ending = false;  // a stop or close is under way (its wait lets other handlers run)

  DECLARE_MESSAGE_MAP()
};
