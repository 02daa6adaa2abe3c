// CMainWindowBase: the one main-window skeleton of both programs. Each program's window derives
// from it and keeps only its skin, its settings dialogs and its preview; everything a user does
// alike in both lives here once:
//   - loading: files opened, dropped or named on the command line are probed in turn on the
//     program's probe worker (a few ahead); cut mode loads the last accepted file, join mode
//     lists every accepted one; refused files are named together in one message and leave what
//     was loaded loaded. An Open, Add, drop, Convert or Merge while files are being listed is
//     answered with a message; Remove All ends the listing.
//   - the join list: a JoinListModel whose rows the list control only shows (ShowJoinRow);
//     delete, remove all, up, down, ticks.
//   - playback: a PlaybackModel whose PlayerActions the skeleton carries out on the player; the
//     position timer feeds it the player's position.
//   - the job: StartJob fills the record from a JobRequest, runs it with the progress dialog and
//     reports its end when the conversion thread posts it (UM_JOB_DONE; no polling for the end);
//     the progress dialog closes at once and a question it asked ends with it. The messages say
//     what was kept of a stopped or failed job (name and length).
//   - keys and closing: Esc does nothing in the main window, Enter confirms the edit box it was
//     typed in (never closes the window); the window closes by its close button, Alt+F4 or the
//     window manager, and asks first when a job runs.
//   - the frameless window moves by exactly the pointer's movement when a free spot is dragged;
//     the hand cursor over the position slider and the I-beam over the time editors.
//
// Threads: user-interface thread, except SetPlayPosition and SetPlayEnded (player threads) and
// the conversion thread's end-of-job post (through the mailbox). The owners of the job's and the
// player's threads are members of this class: the conversion thread touches only the job record,
// the player's threads only the two atomics below (and, in the Clip Trimmer, the preview's native
// window, so that window's destructor stops the player first).
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "app/program.h"
#include "controls/bitmap_slider.h"
#include "controls/control_button.h"
#include "controls/time_wnd.h"
#include "engine/conversion_job.h"
#include "engine/conversion_runner.h"
#include "engine/job_request.h"
#include "platform/dialog.h"
#include "platform/image.h"
#include "platform/list_ctrl.h"
#include "platform/message_box.h"
#include "player/player.h"
#include "player/player_runner.h"
#include "shared_ui/end_signals.h"
#include "shared_ui/join_list_model.h"
#include "shared_ui/playback_model.h"
#include "shared_ui/transport_keys.h"
#include "shared_ui/probe_batch.h"
#include "shared_ui/progress_dlg.h"
#include "shared_ui/waveform_panel.h"

class CMainWindowBase : public CDialog, public quandle::ProgressOwner, public quandle::PlayerWindow {
 public:
  enum Mode { kCutMode = 0, kJoinMode = 1 };
  // The numbers the skeleton needs of a window.
  struct Ids {
    int slider;          // position slider: hand cursor
    int startEditor;     // time editors: I-beam cursor
    int endEditor;
    UINT_PTR positionTimer;
    UINT_PTR jobTimer;   // the progress dialog's lines and bars while a job runs
    int fileName;        // the loaded file's label: its whole path as its tool-tip
  };
  // Window messages of the skeleton (each program numbers its own from WM_USER + 16).
  static constexpr UINT UM_START_FILES = WM_USER + 2;  // the command line's files, once up
  static constexpr UINT UM_JOB_DONE = WM_USER + 3;     // the conversion thread ended the job
  static constexpr UINT UM_PROBE_DONE = WM_USER + 4;   // the probe worker has results
  static constexpr UINT UM_WAVEFORM_NEWS = WM_USER + 5;  // the waveform's worker has more to show
  static constexpr UINT UM_END_SIGNAL = WM_USER + 6;     // SIGTERM or SIGINT (EndSignals)
  static constexpr UINT UM_LANGUAGE_REPORT = WM_USER + 7;  // a language file is missing or damaged
  // Periods of the two timers, ms: the player's position, and the progress lines of a job.
  static constexpr UINT kPositionTimerMs = 100;
  static constexpr UINT kProgressTimerMs = 250;
  static constexpr int kSliderMax = 1000;  // the slider runs over thousandths of the file's length

  // A tool-tip of a control: its text's section and key in the language file.
  struct ToolTip {
    int id;
    const char* section;
    const char* key;
  };
  // A join list column: header key (JIEMIAN; "" none) and width in pixels.
  struct JoinColumn {
    const char* key;
    int width;
  };

  CMainWindowBase(UINT templateId, CWnd* parent, Ids ids, quandle::Program program,
                  std::vector<std::string> startFiles);
  ~CMainWindowBase() override;

  // ---- What tests and the screenshot tool read ----
  int GetMode() const { return m_mode; }
  const std::string& CurrentFile() const { return m_currentFile; }
  const std::string& LastOutputPath() const { return m_outputPath; }
  quandle::ConversionJob* Job() const { return m_job.get(); }
  bool JobRunning() const { return m_runner != nullptr && m_runner->Running(); }
  // Files opened, dropped or added are still being probed.
  bool Loading() const { return !m_pendingLoad.empty() || !m_probesAsked.Idle(); }
  bool PlayerActive() const { return m_player.Active(); }
  bool IsPlaying() const { return m_playback.ShowsPauseFace(); }
  const quandle::PlaybackModel& Playback() const { return m_playback; }
  const quandle::JoinListModel& JoinRows() const { return m_joinRows; }
  CAVConvertDlg& ProgressDialog() { return m_progress; }
  // The loaded file's waveform (control 1300 of both templates).
  CWaveformCtrl& Waveform() { return m_waveform->Control(); }
  double PlayPositionMs() const { return m_playPositionMs.load(); }

  // ---- ProgressOwner ----
  void CancelJob() override;
  void KillJobTimer() override { KillTimer(m_ids.jobTimer); }
  void SetOpenFolderWhenDone(bool open) override { m_openFolderWhenDone = open; }

  // ---- PlayerWindow (player threads) ----
  void SetPlayPosition(double ms) override { m_playPositionMs.store(ms, std::memory_order_relaxed); }
  void SetPlayEnded() override { m_playEnded.store(1, std::memory_order_release); }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // ---- What each program supplies ----
  // Queues a probe on the program's worker; returns its number. The worker posts UM_PROBE_DONE.
  virtual uint64_t RequestProbe(const std::string& path) = 0;
  virtual std::optional<quandle::ProbedFile> TakeProbe() = 0;
  // A file was loaded for cutting (m_currentFile, m_loaded; the playback model is reset): show it.
  virtual void ShowLoadedFile() = 0;
  // Row `row` of m_joinRows is new (`inserted`) or changed: write it into the list control.
  virtual void ShowJoinRow(int row, bool inserted) = 0;
  // Starts a player run of the loaded file at `startMs` (the program's run options).
  virtual void StartPlayerRun(double startMs) = 0;
  // The play state or the position changed: the Play button's face, the slider's thumb and the
  // position text (ShowCutControls), and whatever else a program shows.
  virtual void ShowPlayback() { ShowCutControls(); }
  // The player let go of a run (the Clip Trimmer shows its still again).
  virtual void OnPlayerStopped() {}
  // Stopped and the position moved to `ms` (the Clip Trimmer asks for the still there).
  virtual void OnStoppedPositionChanged(int64_t /*ms*/) {}
  // A cut failed in a way a re-encoding may mend (ReencodingMayMend): the program's offer.
  virtual void OfferReencoding() {}
  // What Left/Right step by and the key frames Ctrl+Left/Right and Shift+Start Point go to
  // (transport_keys.h); the position and length are filled in already.
  virtual void FillTransport(quandle::TransportContext& /*context*/) const {}
  // Several files named on the command line go to the join list: the window shows join mode.
  virtual void EnterJoinMode() { m_mode = kJoinMode; }
  // The status texts of a join row (the list's status column).
  std::string StatusText(const quandle::JoinRow& row) const;

  // ---- Loading ----
  // Probes `paths` in turn, then loads them for cutting (`forCut`: the last accepted one) or
  // lists them for joining. Answered with a message while a batch or a job runs.
  void LoadFiles(const std::vector<std::string>& paths, bool forCut);
  // The add handler of both modes (Open, Add, the large Add button): loads or lists the files.
  void AddFiles(const std::vector<std::string>& paths);
  // Drops and the command line: cut mode loads the first file, join mode lists them all.
  void HandleFiles(const std::vector<std::string>& paths);
  // False (after the "still listing" message) while files are being probed or a job runs.
  bool ReadyForAction();
  LRESULT OnProbeDone(WPARAM, LPARAM);
  LRESULT OnStartFiles(WPARAM, LPARAM);

  // ---- Join list ----
  void DeleteSelectedRow();
  void RemoveAllRows();
  void MoveSelectedRow(int step);
  // The ticked rows, in order, ready for a join (messages for fewer than two or too many).
  std::optional<std::vector<int>> RowsToJoin();

  // ---- Playback ----
  void OnPlay();
  void OnStop();
  void OnPlaySelection();
  // The slider moved (mouse or keys) to `permille`, or a time editor to `ms`.
  LRESULT OnSliderMoved(WPARAM id, LPARAM pos);
  void SeekTo(int64_t ms);
  // A key of transport_keys.h typed with `focus` (in an edit: `inEdit`): carried out, true; or left
  // to the focused control, false.
  bool TransportKeyTaken(unsigned key, CWnd* focus, bool inEdit);
  quandle::TransportContext Transport() const;
  // What a tool-tip adds to its text: the keys that do the same, in brackets; "" for none.
  std::string KeysOfToolTip(const ToolTip& tip) const;
  // Stops playback before a job, a mode switch or a closing window.
  void StopPlayback();
  // Carries out what a transition of the playback model asks of the player, then shows it.
  void Apply(const quandle::PlayerAction& action);

  // ---- The waveform ----
  // Shows the waveform where cut mode shows a loaded file, and hides it otherwise; a scan that a
  // join-list probe stopped is taken up again when it shows.
  void ShowWaveform(bool visible);
  // A click on the waveform: the position moves there (SeekTo).
  LRESULT OnWaveformSeek(WPARAM, LPARAM ms);
  // An edge dragged or a new range drawn on the waveform: the marked range follows.
  LRESULT OnWaveformRange(WPARAM, LPARAM);
  LRESULT OnWaveformNews(WPARAM, LPARAM);
  quandle::WaveformPanel& WaveformPanel() { return *m_waveform; }

  // ---- Cut mode's points ----
  // The cut-mode controls both programs have, each program's own ids and faces.
  struct CutControls {
    CBitmapSlider* slider;
    CTimeWnd* startEditor;  // may have no window (it could not be made)
    CTimeWnd* endEditor;
    CControlButton* play;
    UINT playFace, playHoverFace, pauseFace, pauseHoverFace;  // bitmap ids
    int playTimeId, startTextId, endTextId, clipTimeId, lengthId;  // their texts
  };
  void SetCutControls(const CutControls& controls) { m_cut = controls; }
  // The Play button's face, the slider's thumb and the position text, from the playback model.
  void ShowCutControls();
  // The Play button wears its play face (a newly loaded file).
  void ResetPlayFace();
  // The marked range: the point texts, the editors, the slider's selection and the clip length.
  void ShowRange();
  void ShowClipLength(int64_t startMs, int64_t endMs);
  // The loaded file's length in the label after the position: "/ 00:01:02.000"; right to left,
  // where that label sits left of the position, "00:01:02.000 /", so the slash stays between the
  // two times.
  void ShowLength();
  // The end of each program's language step, once its own texts are on: the join list's headers
  // and rows, the waveform's texts, the layout for the language's direction (right_to_left.h),
  // the times for it, and a repaint.
  void FinishLanguage();
  // A time as the position and clip length labels show it: right to left, behind a right-to-left
  // mark, so that the label (Qt aligns a label's text by the text's own direction) puts it at its
  // leading edge, beside the text it belongs to.
  std::string ShownTime(int64_t ms) const;
  // The marked range as shown (also while a time is typed): a program's own lines follow it.
  virtual void OnRangeShown(int64_t /*startMs*/, int64_t /*endMs*/) {}
  // Start Point: the start at the position (with Shift: at the key frame at or before it), the end
  // back at the file's end.
  void OnStartPoint();
  // End Point: the end at the position; a position at or before the start swaps the points.
  void OnEndPoint();
  // A time editor changed (typed, stepped, confirmed): the marked range and the position follow;
  // the editors keep what was typed (Convert refuses a start after the end).
  LRESULT OnTimeChanged(WPARAM id, LPARAM);
  // The point texts changed: the clip length follows them.
  void OnPointTextChanged();

  // ---- Job ----
  // Fills the job from `request` and runs it with the progress dialog; false (after a message)
  // when it could not start.
  bool StartJob(const quandle::JobRequest& request);
  LRESULT OnJobDone(WPARAM, LPARAM);

  // ---- Closing ----
  // The close button, Alt+F4, the window manager: asks first when a job runs.
  void RequestClose();
  // True when the window may close now: no job runs, or the user agreed to stop it.
  bool ConfirmClose();
  // Closes the window: a running job is stopped (and waited for as the window goes).
  void CloseNow();
  void OnClose() override { RequestClose(); }
  // From OnInitDialog: SIGTERM and SIGINT end the window as CloseNow does (end_signals.h).
  void WatchEndSignals();
  LRESULT OnEndSignal(WPARAM, LPARAM);
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;

  // ---- The frame both skins share ----
  // The window's background picture (images/bk.png beside the program), drawn by OnEraseBkgnd,
  // and the program's icon (icons/app-<size>.png compiled into it) on every window of the program.
  void LoadArtwork();
  BOOL OnEraseBkgnd(CDC* dc) override;
  // The system menu's product entry does nothing.
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnMinimize() { ShowWindow(SW_MINIMIZE); }
  // Tool-tips: the Play button's says what a press does now; the others come from `tips`.
  void SetToolTips(std::span<const ToolTip> tips) { m_tips = tips; }
  BOOL OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);
  // The two time editors beside their labels, `raisePx` above the labels' tops (after
  // SetCutControls); a message when one cannot be made.
  void CreateTimeEditors(int startLabelId, int endLabelId, int raisePx);
  // The join list's columns, inserted once; NameJoinColumns names them in the current language,
  // widens the status column to its words and gives the path column the width the others leave
  // (`scrollRoomPx` kept for the scroll bar).
  void SetUpJoinColumns(std::span<const JoinColumn> columns, int pathColumn, int statusColumn, int scrollRoomPx);
  // Names the columns in the current language and shows the rows listed so far in it.
  void NameJoinColumns();
  // Every column as wide as its header and its cells in the list's font (the status column also
  // as wide as this language's status words), at least as wide as the skin's table says; the
  // path column takes what the others leave.
  void FitColumns();
  // A row just shown: the columns (but the path's) its cells do not fit grow to them, and the
  // path column takes what they leave. A few cells a row, so that listing thousands of files
  // stays linear.
  void FitColumnsToRow(int row);

  // ---- Language ----
  // Loads the current language (LANGUAGE/file of setting.ini) into m_texts over the built-in
  // English, and gives Qt's own dialogs and the program's direction that language. A language file
  // that is missing or damaged is reported once per run (after the window is up); the English
  // texts show meanwhile. Each program's language step calls it first, which puts the window's
  // children back in their left-to-right places, then puts the texts on and ends with
  // FinishLanguage.
  void LoadLanguage();
  LRESULT OnLanguageReport(WPARAM, LPARAM);

 public:
  // The tool-tip text of control `id` now ("" when it has none).
  std::string ToolTipText(int id) const;

 protected:
  // ---- Standard messages ----
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  // The Enter key in an edit box of the window: confirms what was typed there.
  virtual void OnEditConfirmed(int /*id*/) {}

  // ---- Helpers ----
  std::string Tishi(const char* key) const { return m_texts.Text("TISHI", key); }
  // A message box with OK and `icon` (MB_ICONWARNING for a refusal, MB_ICONERROR for a failure,
  // MB_ICONINFORMATION for news).
  int Message(const std::string& text, UINT icon = MB_ICONWARNING);
  // The help page, opened at most once per program run.
  void OpenHelpPageOnce(const std::string& url);
  void SetJoinListControl(CListCtrl* list) { m_joinListCtrl = list; }

  DECLARE_MESSAGE_MAP()

  // ---- State ----
  const quandle::Program m_program;
  quandle::LanguageTable m_texts;
  quandle::PlaybackModel m_playback;
  quandle::JoinListModel m_joinRows;
  // The file loaded for cutting, as its probe found it; empty path when none.
  std::string m_currentFile;
  quandle::MediaProbeResult m_loaded;
  uint64_t m_loadedBytes = 0;
  std::string m_outputPath;    // output file of the last started job
  std::string m_outputFolder;  // output folder of the last started job
  int m_mode = kCutMode;
  bool m_closing = false;
  // DIR/open, and the progress dialog's check box.
  bool m_openFolderWhenDone = true;
  CAVConvertDlg m_progress;

  // Written by the player's threads, read by the position timer: ms from the file's start, and 1
  // once the file has played to its end (or cannot play).
  std::atomic<double> m_playPositionMs{0};
  std::atomic<int> m_playEnded{0};

 private:
  void ProbeNext();
  void SyncTicks();
  void EndLoad();
  void ShowProgress();
  void FollowJoinRows(int upTo);
  void ReportJob();
  // What was kept of an unfinished job: "\n<kept> <name> (<length>)", or "" when nothing was.
  std::string KeptOutputLine() const;
  void EnsureJob();

  void FitPathColumn();

  Ids m_ids;
  CImage m_background;
  std::span<const ToolTip> m_tips;
  std::span<const JoinColumn> m_columns;
  int m_pathColumn = 1;
  int m_statusColumn = 0;
  int m_scrollRoomPx = 0;
  CutControls m_cut{};
  bool m_pauseFaceShown = false;  // which face the Play button wears
  std::vector<std::string> m_startFiles;
  CListCtrl* m_joinListCtrl = nullptr;
  // Files waiting for their probe, the probes with the worker, and what the batch is for.
  std::deque<std::string> m_pendingLoad;
  quandle::ProbeBatch m_probesAsked;
  bool m_loadForCut = false;
  std::optional<quandle::ProbedFile> m_loadAccepted;  // the newest file accepted for cutting
  std::vector<std::string> m_refused;                 // files the batch refused
  int m_filesDone = 0;
  bool m_jobReported = true;
  bool m_helpPageOpened = false;
  // Language files already reported as missing or damaged, and the report still to show.
  std::set<std::string> m_reportedLanguageFiles;
  std::string m_languageReport;
  // A drag of the window by a free spot: the pointer's screen position and the window's place
  // when it began.
  bool m_dragging = false;
  CPoint m_dragPointer;
  CPoint m_dragWindow;

  // Owners of the worker threads, last so that they stop first.
  std::unique_ptr<quandle::WaveformPanel> m_waveform;
  std::unique_ptr<quandle::EndSignals> m_endSignals;
  std::unique_ptr<quandle::ConversionJob> m_job;
  std::unique_ptr<quandle::ConversionRunner> m_runner;

 protected:
  quandle::PlayerRunner m_player;
};
