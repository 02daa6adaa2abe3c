// CVelmoraConverterDlg: the one window of Quandle Clip Trimmer (template 102), a skinned,
// caption-less dialog that the application runs modally for the life of the process. Two modes
// share one client area: cut mode (one file with its preview, the player, start and end points,
// Convert) and join mode (a check-box list of files, Merge).
//
// The class is split by concern:
//   main_dlg.cpp       skeleton: start-up, skin, modes, colours, cursors, tool-tips, keys,
//                      drops, language switch, closing
//   main_playback.cpp  loading files (through the preview worker), the still, Play/Pause, Stop,
//                      the slider and the position timer
//   main_cut.cpp       points, time editors, Convert
//   main_join.cpp      the join list and Merge
//   main_settings.cpp  the two output settings dialogs and the format catalogue (the only place
//                      that calls them)
//   main_job.cpp       the running job: job timer, finish, failure
//
// Threads: handlers run on the user-interface thread. The preview worker probes files and
// decodes stills on its own thread and posts the results back (UM_PROBE_DONE, UM_STILL_DONE).
// The player reports through PlayerWindow into two atomics the position timer reads; the
// conversion thread publishes through the job record, which the job timer reads. Every thread
// belongs to an owner member that stops and joins it before the window goes away.
#pragma once

#include <QImage>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "controls/bitmap_slider.h"
#include "controls/check_list_ctrl.h"
#include "controls/control_button.h"
#include "controls/hyperlink.h"
#include "controls/time_wnd.h"
#include "engine/conversion_job.h"
#include "engine/conversion_runner.h"
#include "engine/job_request.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/image.h"
#include "platform/picture_surface.h"
#include "player/player.h"
#include "player/player_runner.h"
#include "shared_ui/main_window_kit.h"
#include "shared_ui/main_window_base.h"
#include "shared_ui/probe_batch.h"
#include "shared_ui/progress_dlg.h"
#include "shared_ui/waveform_panel.h"
#include "video_ui/cut_settings_dlg.h"
#include "video_ui/join_settings_dlg.h"
#include "video_ui/preview_worker.h"

namespace quandle::video {

// What the chosen settings dialog confirmed, in the terms of the job request.
struct OutputChoice {
  bool direct = true;
  std::string folder, fileName;
  std::string extension;  // of the chosen format, point included
  quandle::EncodeSettings settings;  // used when not direct
};

}  // namespace quandle::video

class CVelmoraConverterDlg : public CMainWindowBase {
 public:
  // Timers (ids and periods in ms).
  static constexpr UINT_PTR kJobTimer = 1;
  static constexpr UINT kJobTimerMs = 2000;
  static constexpr UINT_PTR kPositionTimer = 100;
  static constexpr UINT kPositionTimerMs = 300;
  static constexpr int kSliderMax = 1000;  // thousandths of the file's length
  enum Mode { kCutMode = 0, kJoinMode = 1 };
  // Window messages of its own.
  static constexpr UINT UM_START_FILES = WM_USER + 2;  // the command line's files, once up
  static constexpr UINT UM_JOB_DONE = WM_USER + 3;     // the job ended; report it
  static constexpr UINT UM_PROBE_DONE = WM_USER + 4;   // the preview worker finished a probe
  static constexpr UINT UM_STILL_DONE = WM_USER + 5;   // ... a still (wParam: its number)
  static constexpr UINT UM_RECONVERT = WM_USER + 6;    // a failed cut: ask again, re-encoding
  static constexpr UINT UM_WAVEFORM_NEWS = WM_USER + 7;  // the waveform has something new to show

  // `startFiles`: files named on the command line, handled as a drop once the window is up.
  explicit CVelmoraConverterDlg(std::vector<std::string> startFiles = {}, CWnd* parent = nullptr);
  ~CVelmoraConverterDlg() override;

  // ---- What tests and the screenshot tool read ----
  int GetMode() const { return m_mode; }
  const std::string& CurrentFile() const { return m_currentFile; }
  const std::string& LastOutputPath() const { return m_outputPath; }
  quandle::ConversionJob* Job() const { return m_job.get(); }
  bool JobRunning() const { return m_runner != nullptr && m_runner->Running(); }
  bool PlayerActive() const { return m_player.Active(); }
  bool IsPlaying() const { return m_playState == kPauseState; }
  const std::string& PlayState() const { return m_playState; }
  // True while files are being probed or a still is awaited.
  bool Loading() const { return !m_pendingLoad.empty() || !m_probesAsked.Idle(); }
  bool StillPending() const { return m_stillShown < m_worker->NewestStill(); }
  const QImage& Still() const { return m_still; }
  bool DirectAllowed() const { return m_directAllowed; }
  CAVConvertDlg& ProgressDialog() { return m_progress; }
  CCheckListCtrl& JoinList() { return m_joinList; }
  CBitmapSlider& Slider() { return m_slider; }
  CPictureSurface& Preview() { return m_preview; }
  CWaveformCtrl& Waveform() { return m_waveform.Control(); }
  CTimeWnd& StartEditor() { return m_startTime; }
  CTimeWnd& EndEditor() { return m_endTime; }
  quandle::clip::CutOutputSettings& CutSettings() { return m_cutSettings; }
  quandle::clip::JoinOutputSettings& JoinSettings() { return m_joinSettings; }
  std::string ToolTipText(int id) const;

  // ---- ProgressOwner ----
  void CancelJob() override;



 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}

  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDropFiles(HDROP drop) override;
  void OnClose() override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnDestroy() override;

  // ---- Skeleton (main_dlg.cpp) ----
  void OnCloseButton();
  void OnMinimize();
  void OnLanguageChange();
  void OnNothing() {}
  void OnListItemChanged(NMHDR*, LRESULT* result) { *result = 0; }
  BOOL OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);
  void SwitchToCutMode();
  void SwitchToJoinMode();
  LRESULT OnStartFiles(WPARAM, LPARAM);

  // ---- Playback (main_playback.cpp) ----
  void OnOpen();
  void OnPlay();
  void OnStop();
  LRESULT OnSliderMoving(WPARAM id, LPARAM pos);
  LRESULT OnWaveformSeek(WPARAM id, LPARAM ms);
  LRESULT OnWaveformNews(WPARAM, LPARAM) {
    m_waveform.OnNews();
    return 0;
  }
  LRESULT OnProbeDone(WPARAM, LPARAM);
  LRESULT OnStillDone(WPARAM, LPARAM);
  void OnPositionTimer() override;
  void OnDeleteKey() override { OnDelete(); }

  // ---- Cut (main_cut.cpp) ----
  void OnStartPoint();
  void OnEndPoint();
  LRESULT OnTimeChanged(WPARAM id, LPARAM);
  LRESULT OnWaveformRange(WPARAM id, LPARAM moved);
  void OnPointTextChanged();
  void OnConvert();
  LRESULT OnReconvert(WPARAM, LPARAM);

  // ---- Join (main_join.cpp) ----
  void OnDelete();
  void OnRemoveAll();
  void OnUp();
  void OnDown();
  void OnMerge();

  DECLARE_MESSAGE_MAP()

 private:
  static constexpr const char* kReadyState = "READY_PLAY";  // stopped: Play starts a run
  static constexpr const char* kPauseState = "PAUSE";       // playing: Play pauses
  static constexpr const char* kPlayState = "PLAY";         // paused: Play resumes

  // ---- Skeleton ----
  void EndMain(int result);
  void ApplyLanguage();
  void FitPathColumn();
  void SkinButtons();
  void CreateTimeEditors();
  void ShowModeControls();
  void HandleFiles(const std::vector<std::string>& paths, bool dropped);
  void SetText(int id, const std::string& text) { quandle::SetChildText(*this, id, text); }
  std::string Tishi(const char* key) const { return m_texts.Text("TISHI", key); }
  int Message(const std::string& text);

  // ---- Playback ----
  // Queues `paths` for probing; in cut mode the last accepted one is loaded, in join mode each
  // accepted one is listed. The first refused file ends the batch with a message.
  void LoadFiles(const std::vector<std::string>& paths, bool forCut);
  void ProbeNext();
  void LoadedForCut(const quandle::video::ProbeInfo& info);
  void RequestStill(double seconds);
  void SetPlayState(const char* state);
  void StopPlayback();
  int64_t LengthMs() const { return m_loaded.lengthUs / 1000; }

  // ---- Cut ----
  void ShowClipLength(int64_t s, int64_t e);
  // The waveform shades the range the time editors hold.
  void ShowRangeOnWaveform();
  void StartCut(const quandle::video::OutputChoice& choice, int64_t startMs, int64_t endMs);

  // ---- Join ----
  void AppendJoinRow(const quandle::video::ProbeInfo& info);

  // ---- Settings (main_settings.cpp) ----
  bool AskCutSettings(bool directAllowed, const std::string& proposedName, uint64_t requiredBytes,
                      quandle::video::OutputChoice* choice);
  bool AskJoinSettings(bool directAllowed, const std::string& proposedName, uint64_t requiredBytes,
                       quandle::video::OutputChoice* choice);

  // ---- Job ----
  void EnsureJob();
  // Fills the job from `request` and runs it with the progress dialog; false (after a message)
  // when it could not start.
  bool StartJob(const quandle::JobRequest& request);
  void OnJobTimer() override;
  LRESULT OnJobDone(WPARAM, LPARAM);

  // ---- Controls ----
  CControlButton m_btnConvert, m_btnAdd, m_btnMerge, m_btnOpen, m_btnPlay, m_btnStop, m_btnStartPoint,
      m_btnEndPoint, m_btnAddFile, m_btnDelete, m_btnRemoveAll, m_btnUp, m_btnDown, m_btnCutMode,
      m_btnJoinMode, m_btnMinimize, m_btnClose;
  CBitmapSlider m_slider;
  CCheckListCtrl m_joinList;
  CPictureSurface m_preview;
  CHyperLink m_helpLink;
  CComboBox m_language;
  CTimeWnd m_startTime;
  CTimeWnd m_endTime;
  bool m_startTimeMade = false;
  bool m_endTimeMade = false;
  CBrush m_brushTitle, m_brushPanel, m_brushBar;
  CImage m_background;

  // ---- State ----
  quandle::video::ProbeInfo m_loaded;  // the file loaded for cutting, as its probe found it
  std::vector<std::string> m_startFiles;
  quandle::LanguageTable m_texts;
  std::string m_currentFile;   // file loaded for cutting; empty when none
  std::string m_outputPath;    // output file of the last started job
  std::string m_outputFolder;  // output folder of the last started job
  int m_mode = kCutMode;
  std::string m_playState = kReadyState;
  UINT_PTR m_playTimer = 0;
  // Written by the player's threads, read by the position timer.
  bool m_directAllowed = true;
  int m_filesDone = 0;
  std::vector<int> m_entryRow;  // list row of each ticked join entry in job order
  bool m_jobReported = false;
  bool m_closing = false;
  // Files waiting for their probe, and the probes asked of the worker and not yet taken.
  std::deque<std::string> m_pendingLoad;
  quandle::ProbeBatch m_probesAsked;
  bool m_loadForCut = true;
  bool m_loadAccepted = false;  // a file of the running batch was loaded for cutting
  QImage m_still;              // the picture the preview shows when not playing
  uint64_t m_stillShown = 0;   // number of the newest still handled
  double m_stillSeconds = -1;  // time (s from the file's start) of the newest still asked for

  quandle::clip::CutOutputSettings m_cutSettings;
  quandle::clip::JoinOutputSettings m_joinSettings;
  CAVConvertDlg m_progress;

  // Owners of the worker threads, declared after everything those threads touch so that they
  // are stopped and joined first when the window goes away.
  std::unique_ptr<quandle::ConversionJob> m_job;
  std::unique_ptr<quandle::ConversionRunner> m_runner;
  quandle::PlayerRunner m_player;
  std::unique_ptr<quandle::video::PreviewWorker> m_worker;
  quandle::WaveformPanel m_waveform;
};
