// CClipTrimmerDlg: the one window of Quandle Clip Trimmer (template 102), a skinned,
// caption-less dialog that the application runs modally for the life of the process. Two modes
// share one client area: cut mode (one file with its preview, the player, start and end points,
// Convert) and join mode (a check-box list of files, Merge).
//
// What both programs' windows do alike (loading, the join list's rows, playback, the job and its
// messages, keys, closing) is the skeleton CMainWindowBase; this class is the Clip Trimmer's skin,
// its preview and its settings dialogs, split by concern:
//   main_dlg.cpp       start-up, skin, modes, colours, tool-tips, drops, language switch
//   main_playback.cpp  Open, the preview worker, the loaded file, the still, the Play button
//   main_cut.cpp       points, time editors, Convert (asked again, re-encoding, after a failure)
//   main_join.cpp      the join list's rows as shown, and Merge
//   main_settings.cpp  the two output settings dialogs and the format catalogue (the only place
//                      that calls them)
//
// Threads: handlers run on the user-interface thread. The preview worker probes files and
// decodes stills on its own thread and posts the results back (UM_PROBE_DONE, UM_STILL_DONE); the
// key-frame scanner reads a file without an index of its key frames on another (UM_KEY_FRAMES_DONE).
// The player draws into the preview's native window: the destructor stops it first.
#pragma once

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "controls/bitmap_slider.h"
#include "controls/check_list_ctrl.h"
#include "controls/control_button.h"
#include "controls/hyperlink.h"
#include "controls/time_wnd.h"
#include "engine/job_request.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/image.h"
#include "platform/picture_surface.h"
#include "shared_ui/main_window_kit.h"
#include "shared_ui/main_window_base.h"
#include "shared_ui/progress_dlg.h"
#include "video_ui/cut_settings_dlg.h"
#include "video_ui/join_settings_dlg.h"
#include "video_ui/key_frame_scanner.h"
#include "video_ui/preview_worker.h"

namespace quandle::video {

// What the chosen settings dialog confirmed, in the terms of the job request.
struct OutputChoice {
  bool direct = true;
  bool exact = false;  // a cut re-encoded only around its cut points (direct is then false)
  std::string folder, fileName;
  std::string extension;  // of the chosen format, point included
  quandle::EncodeSettings settings;  // used when not direct
};

}  // namespace quandle::video

class CClipTrimmerDlg : public CMainWindowBase {
 public:
  // Timers (ids).
  static constexpr UINT_PTR kJobTimer = 1;
  static constexpr UINT_PTR kPositionTimer = 100;
  // Window messages of its own.
  static constexpr UINT UM_STILL_DONE = WM_USER + 16;  // the preview worker finished a still
  static constexpr UINT UM_RECONVERT = WM_USER + 17;   // a failed cut: ask again, re-encoding
  static constexpr UINT UM_KEY_FRAMES_DONE = WM_USER + 18;  // the key-frame scanner has the list

  // `startFiles`: files named on the command line, handled as a drop once the window is up.
  explicit CClipTrimmerDlg(std::vector<std::string> startFiles = {}, CWnd* parent = nullptr);
  ~CClipTrimmerDlg() override;

  // ---- What tests and the screenshot tool read ----
  bool StillPending() const { return m_stillShown < m_worker->NewestStill(); }
  // The loaded file's key frames are still being looked for (its container has no index of them).
  bool KeyFramesPending() const { return m_keyFramesAsked != 0; }
  const QImage& Still() const { return m_still; }
  bool DirectAllowed() const { return m_directAllowed; }
  CCheckListCtrl& JoinList() { return m_joinList; }
  CBitmapSlider& Slider() { return m_slider; }
  CPictureSurface& Preview() { return m_preview; }
  CTimeWnd& StartEditor() { return m_startTime; }
  CTimeWnd& EndEditor() { return m_endTime; }
  quandle::clip::CutOutputSettings& CutSettings() { return m_cutSettings; }
  quandle::clip::JoinOutputSettings& JoinSettings() { return m_joinSettings; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDropFiles(HDROP drop) override;

  // ---- Skeleton hooks ----
  uint64_t RequestProbe(const std::string& path) override { return m_worker->RequestProbe(path); }
  std::optional<quandle::ProbedFile> TakeProbe() override { return m_worker->TakeProbe(); }
  void ShowLoadedFile() override;
  void ShowJoinRow(int row, bool inserted) override;
  void StartPlayerRun(double startMs) override;
  void OnPlayerStopped() override;
  void OnStoppedPositionChanged(int64_t ms) override;
  void OfferReencoding() override;
  // Left/Right step one frame; Ctrl+Left/Right and Shift+Start Point go to the key frames.
  void FillTransport(quandle::TransportContext& context) const override;
  // The line under the range: where a direct cut of it starts, when that is before its start.
  void OnRangeShown(int64_t startMs, int64_t endMs) override;
  void EnterJoinMode() override { SwitchToJoinMode(); }

  // ---- Window (main_dlg.cpp) ----
  void OnCloseButton() { RequestClose(); }
  void OnLanguageChange();
  void OnNothing() {}
  void OnListItemChanged(NMHDR*, LRESULT* result) { *result = 0; }
  void SwitchToCutMode();
  void SwitchToJoinMode();

  // ---- Playback (main_playback.cpp) ----
  void OnOpen();
  LRESULT OnStillDone(WPARAM, LPARAM);
  LRESULT OnKeyFramesDone(WPARAM, LPARAM);

  // ---- Cut (main_cut.cpp) ----
  void OnConvert();
  LRESULT OnReconvert(WPARAM, LPARAM);

  // ---- Join (main_join.cpp) ----
  void OnDelete() { DeleteSelectedRow(); }
  void OnRemoveAll() { RemoveAllRows(); }
  void OnUp() { MoveSelectedRow(-1); }
  void OnDown() { MoveSelectedRow(1); }
  void OnMerge();

  DECLARE_MESSAGE_MAP()

 private:
  // ---- Window ----
  void ApplyLanguage();
  void SkinButtons();
  void ShowModeControls();
  void SetText(int id, const std::string& text) { quandle::SetChildText(*this, id, text); }

  // ---- Playback ----
  void RequestStill(double seconds);
  // The loaded file's key frames (m_loaded.keyFrameSeconds) as the slider's ticks.
  void ShowKeyFrames();

  // ---- Cut ----
  void StartCut(const quandle::video::OutputChoice& choice, int64_t startMs, int64_t endMs);

  // ---- Settings (main_settings.cpp) ----
  bool AskCutSettings(bool directAllowed, const std::string& proposedName, uint64_t requiredBytes,
                      quandle::video::OutputChoice* choice);
  // `directRefusal`: why the direct join is not offered ("" when it is).
  bool AskJoinSettings(const std::string& directRefusal, const std::string& proposedName, uint64_t requiredBytes,
                       quandle::video::OutputChoice* choice);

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
  CBrush m_brushTitle, m_brushPanel, m_brushBar;

  // ---- State ----
  bool m_directAllowed = true;
  QImage m_still;              // the picture the preview shows when not playing
  uint64_t m_stillShown = 0;   // number of the newest still handled
  double m_stillSeconds = -1;  // time (s from the file's start) of the newest still asked for
  uint64_t m_keyFramesAsked = 0;  // number of the key-frame scan of the loaded file; 0: none waited for

  quandle::clip::CutOutputSettings m_cutSettings;
  quandle::clip::JoinOutputSettings m_joinSettings;

  // Owners of the preview worker's and the key-frame scanner's threads, last so that they stop
  // first.
  std::unique_ptr<quandle::video::PreviewWorker> m_worker;
  std::unique_ptr<quandle::video::KeyFrameScanner> m_keyFrameScanner;
};
