// CSoundTrimmerDlg: the one window of Quandle Sound Trimmer (template 102), a skinned,
// caption-less dialog that the application runs modally for the life of the process. It has two
// modes sharing one client area: cut mode (one file, the player, start and end points, Convert)
// and join mode (a check-box list of files, Merge); the output folder row serves both.
//
// What both programs' windows do alike (loading, the join list's rows, playback, the job and its
// messages, keys, closing) is the skeleton CMainWindowBase; this class is the Sound Trimmer's
// skin and its own parts, split by concern:
//   main_dlg.cpp       start-up, skin, modes, colours, tool-tips, drops, language switch
//   main_playback.cpp  Open, the probe worker, the loaded file, the Play button and slider
//   main_cut.cpp       points, time editors, Convert, the re-encoding cut offered after a failure
//   main_join.cpp      the join list's rows as shown, its settings and Merge
//   main_output.cpp    output folder checks, Browse, Find Target
//
// Threads: everything runs on the user-interface thread; the probe worker posts UM_PROBE_DONE.
#pragma once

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
#include "engine/job_request.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/static_ctrl.h"
#include "shared_ui/main_window_kit.h"
#include "shared_ui/main_window_base.h"
#include "shared_ui/progress_dlg.h"

class CSoundTrimmerDlg : public CMainWindowBase {
 public:
  // Timers (ids).
  static constexpr UINT_PTR kJobTimer = 1;
  static constexpr UINT_PTR kPositionTimer = 100;
  // A window message of its own: stop playback (anyone may post it).
  static constexpr UINT UM_STOP_PLAYBACK = WM_USER + 16;

  // `startFiles`: files named on the command line, handled as a drop once the window is up.
  explicit CSoundTrimmerDlg(std::vector<std::string> startFiles = {}, CWnd* parent = nullptr);
  ~CSoundTrimmerDlg() override;

  // ---- What tests and the screenshot tool read ----
  // The file loaded for cutting as its probe found it: its end and its length, ms.
  int64_t LoadedEndMs() const { return m_loaded.sourceDurationUs / 1000; }
  int64_t LoadedLengthMs() const { return m_loaded.sourceLengthUs / 1000; }
  CCheckListCtrl& JoinList() { return m_joinList; }
  CBitmapSlider& Slider() { return m_slider; }
  CTimeWnd& StartEditor() { return m_startTime; }
  CTimeWnd& EndEditor() { return m_endTime; }
  const quandle::AudioOutputSettings& JoinSettings() const { return m_joinSettings; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Standard messages.
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDropFiles(HDROP drop) override;
  void OnClose() override;
  void OnEditConfirmed(int id) override;

  // ---- Skeleton hooks ----
  uint64_t RequestProbe(const std::string& path) override { return m_probes->RequestProbe(path); }
  std::optional<quandle::ProbedFile> TakeProbe() override { return m_probes->TakeProbe(); }
  void ShowLoadedFile() override;
  void ShowJoinRow(int row, bool inserted) override;
  void StartPlayerRun(double startMs) override;
  void OfferReencoding() override;
  void EnterJoinMode() override { SwitchToJoinMode(); }

  // ---- Window (main_dlg.cpp) ----
  void OnCloseButton() { RequestClose(); }
  void OnAbout();
  void OnLanguageChange();
  void OnNothing() {}
  void OnListItemChanged(NMHDR*, LRESULT*) {}
  void SwitchToCutMode();
  void SwitchToJoinMode();

  // ---- Playback (main_playback.cpp) ----
  void OnOpen();
  LRESULT OnStopMessage(WPARAM, LPARAM);

  // ---- Cut (main_cut.cpp) ----
  void OnConvert();

  // ---- Join (main_join.cpp) ----
  void OnDeleteRow() { DeleteSelectedRow(); }
  void OnDelete();
  void OnRemoveAll() { RemoveAllRows(); }
  void OnUp() { MoveSelectedRow(-1); }
  void OnDown() { MoveSelectedRow(1); }
  void OnSetting();
  void OnMerge();

  // ---- Output folder (main_output.cpp) ----
  void OnBrowse();
  void OnFindTarget();

  DECLARE_MESSAGE_MAP()

 private:
  // ---- Window ----
  void ApplyLanguage();
  void SkinButtons();
  void ShowCutControls(bool show);
  void SetText(int id, const std::string& text) { quandle::SetChildText(*this, id, text); }

  // ---- Cut ----
  // Fills the job for a cut of the loaded file and starts it; `reencode`: to MP3 with the cut
  // settings. False when nothing was started (after a message, where one is due).
  bool StartCut(bool reencode);

  // ---- Output folder ----
  enum class FolderCheck { kJob, kReencodingCut };
  // The checks before a job writes into `folder`, needing `bytes` free; false after a message
  // (or silently for "\"). A relative folder is taken from the home folder (and shown so).
  bool CheckOutputFolder(const std::string& folder, uint64_t bytes, FolderCheck kind);
  // The output box's text as a folder: a relative one is resolved against the home folder and
  // the box shows the result.
  std::string OutputFolderFromBox();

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
  CFont m_linkFont;
  CBrush m_brushTitle, m_brushPanel, m_brushOutput, m_brushBar;

  // ---- State ----
  std::string m_outputBoxText;  // text of the output box as last exchanged

  quandle::AudioOutputSettings m_joinSettings;
  quandle::AudioOutputSettings m_cutSettings;

  // Owner of the probe worker's thread, last so that it stops first.
  std::unique_ptr<quandle::sound::ProbeWorker> m_probes;
};
