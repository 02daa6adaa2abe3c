// CVelmoraConverterDlg: the one window of Quandle Sound Trimmer (template 102), a skinned,
// caption-less dialog that the application runs modally for the life of the process. It has two
// modes sharing one client area: cut mode (one file, the player, start and end points, Convert)
// and join mode (a check-box list of files, Merge); the output folder row serves both.
//
// The class is split by concern:
//   main_dlg.cpp       skeleton: start-up, skin, modes, colours, cursors, tool-tips, keys,
//                      drops, language switch, closing
//   main_playback.cpp  the player: Open, Play/Pause, Stop, Play Selection, position timer
//   main_load.cpp      files opened, dropped or added: probed in turn by the probe worker
//   main_cut.cpp       points, time editors, Convert, the re-encoding fallback
//   main_join.cpp      the join list and Merge
//   main_output.cpp    output folder checks, Browse, Find Target
//   main_job.cpp       the running job: progress timer, finish, failure, cancel
//
// Threads: everything runs on the user-interface thread. The player reports through
// PlayerWindow into two atomics the position timer reads; the conversion thread publishes
// through the job record, which the progress timer reads; the probe worker posts UM_PROBE_DONE.
// The threads belong to owners that stop and join them before the window goes away.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "audio_ui/audio_output_settings.h"
#include "audio_ui/probe_worker.h"
#include "controls/bitmap_slider.h"
#include "controls/check_list_ctrl.h"
#include "controls/control_button.h"
#include "controls/hyperlink.h"
#include "controls/time_wnd.h"
#include "engine/conversion_job.h"
#include "engine/conversion_runner.h"
#include "engine/job_request.h"
#include "engine/mislabel.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/static_ctrl.h"
#include "player/player.h"
#include "player/player_runner.h"
#include "shared_ui/main_window_kit.h"
#include "shared_ui/main_window_base.h"
#include "shared_ui/probe_batch.h"
#include "shared_ui/progress_dlg.h"
#include "shared_ui/waveform_panel.h"

class CVelmoraConverterDlg : public CMainWindowBase {
 public:
  // Timers (ids and periods in ms).
  static constexpr UINT_PTR kJobTimer = 1;
  static constexpr UINT kJobTimerMs = 500;
  static constexpr UINT_PTR kPositionTimer = 100;
  static constexpr UINT kPositionTimerMs = 100;
  // Pauses of the cut workflow, kept because the player needs them to settle: between stopping
  // a run and starting the next one on a newly loaded file, after starting a run before seeking
  // into it, after a seek asked for by the slider.
  static constexpr int kReloadPauseMs = 1000;
  static constexpr int kRunSettleMs = 500;
  static constexpr int kSeekSettleMs = 500;
  // The slider runs over thousandths of the file's length.
  static constexpr int kSliderMax = 1000;
  enum Mode { kCutMode = 0, kJoinMode = 1 };
  // Window messages of its own: stop playback (anyone may post it), and the files named on the
  // command line (posted to itself once the window is up).
  static constexpr UINT UM_STOP_PLAYBACK = WM_USER + 1;
  static constexpr UINT UM_START_FILES = WM_USER + 2;
  // The job timer saw the job end: the outcome is reported once the progress dialog is gone.
  static constexpr UINT UM_JOB_DONE = WM_USER + 3;
  // The probe worker finished a probe (wParam: its number).
  static constexpr UINT UM_PROBE_DONE = WM_USER + 4;
  // The waveform's worker has something new to show.
  static constexpr UINT UM_WAVEFORM_NEWS = WM_USER + 5;

  // `startFiles`: files named on the command line, handled as a drop once the window is up.
  explicit CVelmoraConverterDlg(std::vector<std::string> startFiles = {}, CWnd* parent = nullptr);
  ~CVelmoraConverterDlg() override;

  // ---- What tests and the screenshot tool read ----
  int GetMode() const { return m_mode; }
  const std::string& CurrentFile() const { return m_currentFile; }
  const std::string& LastOutputPath() const { return m_outputPath; }
  quandle::ConversionJob* Job() const { return m_job.get(); }
  // The file loaded for cutting as its probe found it: its end and its length, ms.
  int64_t LoadedEndMs() const { return m_loaded.endMs; }
  int64_t LoadedLengthMs() const { return m_loaded.lengthMs; }
  bool JobRunning() const { return m_runner != nullptr && m_runner->Running(); }
  bool PlayerActive() const { return m_player.Active(); }
  bool IsPlaying() const { return m_playState == kPauseState; }
  // Files opened, dropped or added are still being probed.
  bool Loading() const { return !m_pendingLoad.empty() || !m_probesAsked.Idle(); }
  CAVConvertDlg& ProgressDialog() { return m_progress; }
  CCheckListCtrl& JoinList() { return m_joinList; }
  CBitmapSlider& Slider() { return m_slider; }
  CTimeWnd& StartEditor() { return m_startTime; }
  CTimeWnd& EndEditor() { return m_endTime; }
  CWaveformCtrl& Waveform() { return m_waveform.Control(); }
  const quandle::AudioOutputSettings& JoinSettings() const { return m_joinSettings; }
  // The tool-tip text of control `id` now ("" when it has none).
  std::string ToolTipText(int id) const;

  // ---- ProgressOwner ----
  void CancelJob() override;



 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

  // Standard messages.
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDropFiles(HDROP drop) override;
  void OnClose() override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnDestroy() override;

  // ---- Skeleton (main_dlg.cpp) ----
  void OnCloseButton();
  void OnMinimize();
  void OnAbout();
  void OnLanguageChange();
  void OnNothing() {}
  void OnListItemChanged(NMHDR*, LRESULT*) {}
  BOOL OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);
  void SwitchToCutMode();
  void SwitchToJoinMode();
  LRESULT OnStartFiles(WPARAM, LPARAM);

  // ---- Loading (main_load.cpp) ----
  LRESULT OnProbeDone(WPARAM, LPARAM);

  // ---- Playback (main_playback.cpp) ----
  void OnOpen();
  void OnPlay();
  void OnStop();
  LRESULT OnStopMessage(WPARAM, LPARAM);
  void OnPlaySelection();
  LRESULT OnSliderMoving(WPARAM id, LPARAM pos);
  LRESULT OnWaveformSeek(WPARAM id, LPARAM ms);
  LRESULT OnWaveformNews(WPARAM, LPARAM) {
    m_waveform.OnNews();
    return 0;
  }
  void OnPositionTimer() override;
  void OnDeleteKey() override { OnDeleteRow(); }

  // ---- Cut (main_cut.cpp) ----
  void OnStartPoint();
  void OnEndPoint();
  LRESULT OnTimeChanged(WPARAM id, LPARAM seconds);
  LRESULT OnWaveformRange(WPARAM id, LPARAM moved);
  void OnPointTextChanged();
  void OnConvert();

  // ---- Join (main_join.cpp) ----
  void OnDeleteRow();
  void OnDelete();
  void OnRemoveAll();
  void OnUp();
  void OnDown();
  void OnSetting();
  void OnMerge();

  // ---- Output folder (main_output.cpp) ----
  void OnBrowse();
  void OnFindTarget();

  DECLARE_MESSAGE_MAP()

 private:
  static constexpr const char* kPlayState = "PLAY";    // pressing Play starts or resumes
  static constexpr const char* kPauseState = "PAUSE";  // pressing Play pauses

  // ---- Skeleton ----
  // Ends the window: a running job is asked to stop (OnDestroy waits for it) and the progress
  // dialog goes first.
  void EndMain(int result);
  void ApplyLanguage();
  void FitPathColumn();
  void SkinButtons();
  void CreateTimeEditors();
  void ShowCutControls(bool show);
  void HandleFiles(const std::vector<std::string>& paths);
  void SetText(int id, const std::string& text) { quandle::SetChildText(*this, id, text); }
  std::string Tishi(const char* key) const { return m_texts.Text("TISHI", key); }
  int Message(const std::string& text);

  // ---- Loading ----
  // Probes `paths` in turn on the probe worker, then loads them for cutting (`forCut`: each
  // accepted one replaces the one before; the last is played) or lists them for joining. The
  // first file the program does not take ends the batch with a message; what came before stays.
  // Ignored while a batch or a job runs.
  void LoadFiles(const std::vector<std::string>& paths, bool forCut);
  void ProbeNext();
  // The batch has ended; `forCut` and a file was taken: play it.
  void EndLoad();

  // ---- Playback ----
  // The add handler of both modes: loads (cut) or lists (join) the files.
  void AddFiles(const std::vector<std::string>& paths);
  void PlayLoadedFile();
  void ShowLoadedFile();
  void StartPlayback();
  void StopPlayback();
  void SetPlayFaces(bool playing);
  int64_t LengthMs() const;
  static int64_t NowMs();

  // ---- Cut ----
  void ShowClipLength(int64_t ms);
  // The waveform shades the range the time editors hold.
  void ShowRangeOnWaveform();
  // Fills the job for a cut of the loaded file and starts it; `reencode`: to MP3 with the cut
  // settings. False when nothing was started (after a message, where one is due).
  bool StartCut(bool reencode);
  void OfferReencodingCut();

  // ---- Join ----
  void AppendJoinRow(const quandle::sound::ProbeInfo& info);

  // ---- Output folder ----
  enum class FolderCheck { kJob, kReencodingCut };
  // The checks before a job writes into `folder`, needing `bytes` free; false after a message
  // (or silently for "\"). 
  bool CheckOutputFolder(const std::string& folder, uint64_t bytes, FolderCheck kind);

  // ---- Job ----
  // Fills the job from `request` and runs it with the progress dialog; false (after a message)
  // when it could not start.
  bool StartJob(const quandle::JobRequest& request);
  void OnJobTimer() override;
  LRESULT OnJobDone(WPARAM, LPARAM);
  void FinishJoin();
  void OpenOutputFolder(const std::string& folder);
  void EnsureJob();

  // ---- Controls ----
  CControlButton m_btnAdd, m_btnOpen, m_btnAddFile, m_btnDelete, m_btnBrowse, m_btnFindTarget,
      m_btnSetting, m_btnAbout, m_btnConvert, m_btnMerge, m_btnPlay, m_btnStop, m_btnStartPoint,
      m_btnEndPoint, m_btnPlaySelection, m_btnRemoveAll, m_btnUp, m_btnDown, m_btnClose,
      m_btnMinimize, m_btnCutMode, m_btnJoinMode;
  CBitmapSlider m_slider;
  CCheckListCtrl m_joinList;
  CHyperLink m_helpLink;
  CComboBox m_language;
  CComboBox m_format;
  CTimeWnd m_startTime;
  CTimeWnd m_endTime;
  bool m_startTimeMade = false;
  bool m_endTimeMade = false;
  CFont m_linkFont;
  CBrush m_brushTitle, m_brushPanel, m_brushOutput, m_brushBar;
  CImage m_background;

  // ---- State ----
  // The file loaded for cutting as its probe found it (the job's probe fields belong to whichever
  // file was probed last).
  struct LoadedFile {
    int64_t lengthMs = 0;  // length, ms
    int64_t startMs = 0;   // first and last moment of the whole file, ms
    int64_t endMs = 0;
    quandle::FormatOverride formats;  // demuxer and muxer for a mislabelled ".mp3"
    std::string extension;            // the container's usual extension, point included
    uint64_t bytes = 0;               // size when probed
  } m_loaded;
  // Monotonic ms until which a seek is still landing: the position timer leaves the slider and
  // the position text alone meanwhile.
  int64_t m_settleUntilMs = 0;
  std::vector<std::string> m_startFiles;
  quandle::LanguageTable m_texts;
  std::string m_currentFile;   // file loaded for cutting; empty when none
  std::string m_outputPath;    // output file of the last started job
  std::string m_outputFolder;  // output folder of the last started job / confirmed by Browse
  std::string m_outputBoxText; // text of the output box as last exchanged
  int m_mode = kCutMode;
  std::string m_playState = kPlayState;
  bool m_paused = false;
  bool m_stopped = true;
  UINT_PTR m_playTimer = 0;
  bool m_playingSelection = false;
  // Written by the player's threads, read by the position timer.
  int m_filesDone = 0;
  std::vector<int> m_entryRow;  // list row of each ticked join entry in job order
  int m_lastTickedRow = -1;
  bool m_failureHandled = false;
  bool m_closing = false;

  // Files waiting for their probe, the probes with the worker, and what the batch is for.
  std::deque<std::string> m_pendingLoad;
  quandle::ProbeBatch m_probesAsked;
  bool m_loadForCut = false;
  bool m_loadAccepted = false;

  quandle::AudioOutputSettings m_joinSettings;
  quandle::AudioOutputSettings m_cutSettings;
  CAVConvertDlg m_progress;

  // Owners of the worker threads, declared after everything those threads touch so that they
  // are stopped and joined first when the window goes away.
  std::unique_ptr<quandle::ConversionJob> m_job;
  std::unique_ptr<quandle::ConversionRunner> m_runner;
  quandle::PlayerRunner m_player;
  std::unique_ptr<quandle::sound::ProbeWorker> m_probes;
  quandle::WaveformPanel m_waveform;
};
