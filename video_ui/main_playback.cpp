// Cut mode's file, preview and player: Open (and the large Add button), loading through the
// preview worker, the still, Play/Pause, Stop, the slider and the position timer.
#include "app/time_text.h"
#include "platform/file_dialog.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "video_ui/main_dlg.h"

using quandle::EditorMs;
using quandle::SetEditorMs;
using namespace quandle::clip;

namespace {
constexpr const char* kZeroTime = "00:00:00.000";
constexpr const char* kVideoPatterns =
    "*.rm;*.rmvb;*.flv;*.swf;*.f4v;*.mov;*.qt;*.avi;*.mpg;*.mpeg;*.mod;*.tod;*.mts;*.ts;*.nut;*.h264;*.nsv;"
    "*.dv;*.m2t;*.vob;*.dat;*.mkv;*.mp4;*.m4v;*.3gp;*.3g2;*.3gpp;*.asf;*.wmv;*.wm";
}  // namespace

void CVelmoraConverterDlg::OnOpen() {
  if (JobRunning() || Loading()) return;
  const std::string filter = m_texts.Text("JIEMIAN", "symtwj") + "|" + kVideoPatterns + "|" +
                             m_texts.Text("JIEMIAN", "sywj") + "|*.*|";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  HandleFiles(dialog.GetPathNames(), false);
}

void CVelmoraConverterDlg::LoadFiles(const std::vector<std::string>& paths, bool forCut) {
  if (Loading() || paths.empty()) return;
  m_pendingLoad.assign(paths.begin(), paths.end());
  m_loadForCut = forCut;
  m_loadAccepted = false;
  // Join-list probes want the disk and the cores; the waveform goes on when cut mode comes back.
  if (!forCut) m_waveform.Cancel();
  ProbeNext();
}

void CVelmoraConverterDlg::ProbeNext() {
  if (m_closing) m_pendingLoad.clear();
  if (m_probesAsked.Idle() && m_pendingLoad.empty()) {
    if (m_loadForCut && m_loadAccepted && !m_closing) LoadedForCut(m_loaded);
    m_loadAccepted = false;
    return;
  }
  while (!m_pendingLoad.empty() && m_probesAsked.Room()) {
    m_probesAsked.Asked(m_worker->RequestProbe(m_pendingLoad.front()));
    m_pendingLoad.pop_front();
  }
}

LRESULT CVelmoraConverterDlg::OnProbeDone(WPARAM, LPARAM) {
  // Every result ready by now is taken at once, so the join list lays out once for the batch.
  bool took = false;
  while (std::optional<quandle::video::ProbeInfo> info = m_worker->TakeProbe()) {
    // A result of a batch that has ended (a refused file before it, a closing window) is dropped.
    if (m_closing || !m_probesAsked.Take(info->request)) continue;
    took = true;
    if (!info->accepted) {
      // The first file the program does not take ends the batch; what came before stays.
      m_pendingLoad.clear();
      m_probesAsked.Clear();
      Message(quandle::UnopenableFileMessage(m_texts, info->path));
      ProbeNext();
      return 0;
    }
    m_directAllowed = true;
    if (m_loadForCut) {
      m_loaded = *info;
      m_currentFile = info->path;
      m_loadAccepted = true;
      SetText(IDC_FILE_NAME, quandle::FileNameOf(info->path));
    } else {
      if (m_btnAdd.GetSafeHwnd() != nullptr) m_btnAdd.ShowWindow(SW_HIDE);
      AppendJoinRow(*info);
    }
  }
  if (took) ProbeNext();
  return 0;
}

void CVelmoraConverterDlg::LoadedForCut(const quandle::video::ProbeInfo& info) {
  // The preview stays black until the new file's still arrives (asked for below).
  m_still = QImage();
  m_stillSeconds = 0;
  StopPlayback();
  const int64_t length = std::max<int64_t>(info.lengthUs / 1000, 1);
  const int64_t s = info.startUs / 1000;
  const int64_t e = info.durationUs / 1000;
  m_slider.SetSelStart(static_cast<int>(s * kSliderMax / length));
  m_slider.SetSelEnd(static_cast<int>(e * kSliderMax / length));
  SetText(IDC_START_TEXT, quandle::FormatTimeMs(s));
  SetText(IDC_END_TEXT, quandle::FormatTimeMs(e));
  ShowClipLength(s, e);
  SetText(IDC_LENGTH, " / " + quandle::FormatTimeMs(e));
  for (CTimeWnd* editor : {&m_startTime, &m_endTime}) {
    if (editor->GetSafeHwnd() == nullptr) continue;
    editor->EnableWindow(TRUE);
    editor->SetMinTimeZero();
    editor->SetMaxTime(static_cast<int>(e / 3600000), static_cast<int>(e / 60000 % 60),
                       static_cast<int>(e / 1000 % 60), static_cast<int>(e % 1000));
  }
  SetEditorMs(m_startTime, s);
  SetEditorMs(m_endTime, e);
  m_slider.Enable(TRUE);
  m_playPositionMs = 0;
  m_waveform.Open(info.path);
  m_waveform.SetPosition(0);
  ShowRangeOnWaveform();
  ShowModeControls();
  RequestStill(0);
}

void CVelmoraConverterDlg::RequestStill(double seconds) {
  if (m_currentFile.empty()) return;
  m_stillSeconds = seconds;
  m_worker->RequestStill(m_currentFile, seconds);
}

LRESULT CVelmoraConverterDlg::OnStillDone(WPARAM, LPARAM) {
  std::optional<quandle::video::StillResult> result = m_worker->TakeStill();
  if (!result.has_value()) return 0;
  // A still overtaken by a newer request is of no use any more.
  if (result->request < m_worker->NewestStill() || result->request <= m_stillShown) return 0;
  const quandle::video::SnapshotPicture& p = result->picture;
  // The key frame's picture stands in until the exact frame's comes.
  if (p.exact) m_stillShown = result->request;
  if (!p.Valid()) return 0;  // the preview keeps the previous still
  m_still = QImage(p.rgb.data(), p.width, p.height, p.width * 3, QImage::Format_RGB888).copy();
  if (!m_player.Active()) m_preview.ShowStill(m_still);
  return 0;
}

void CVelmoraConverterDlg::SetPlayState(const char* state) {
  m_playState = state;
  if (m_playState == kPauseState) {
    quandle::SetButtonFaces(m_btnPlay, IDB_PAUSE_H, IDB_PAUSE, IDB_PAUSE, IDB_PAUSE_H);
  } else {
    quandle::SetButtonFaces(m_btnPlay, IDB_PLAY_H, IDB_PLAY, IDB_PLAY, IDB_PLAY_H);
  }
}

void CVelmoraConverterDlg::OnPlay() {
  m_playEnded = 0;
  if (m_currentFile.empty()) return;
  if (m_playState == kPauseState) {
    quandle::PlayerTogglePause();
    SetPlayState(kPlayState);
  } else if (m_playState == kPlayState) {
    quandle::PlayerTogglePause();
    SetPlayState(kPauseState);
  } else {
    // The player takes the preview's window over until the run ends.
    m_preview.ClearStill();
    quandle::PlayerRunOptions options;
    options.path = m_currentFile;
    options.program = quandle::Program::Clip;
    options.previewWindow = m_preview.GetNativeWindow();
    // Playback starts at the position last shown, with its picture.
    options.startMs = static_cast<double>(quandle::ParseTimeText(GetDlgItemText(IDC_PLAY_TIME)));
    m_player.Start(*this, options);
    SetPlayState(kPauseState);
    SetTimer(kPositionTimer, kPositionTimerMs);
    m_playTimer = kPositionTimer;
  }
  m_preview.EnableWindow(TRUE);
  m_preview.ShowWindow(SW_SHOW);
}

void CVelmoraConverterDlg::StopPlayback() {
  if (m_playTimer != 0) {
    KillTimer(m_playTimer);
    m_playTimer = 0;
  }
  const bool wasActive = m_player.Active() || m_playState != kReadyState;
  m_player.Stop();
  SetPlayState(kReadyState);
  m_slider.SetPos(0);
  m_playPositionMs = 0;
  m_waveform.SetPosition(0);
  SetText(IDC_PLAY_TIME, kZeroTime);
  // The picture shows the position the window shows: the start, whose still is made anew when
  // the last one was of another time (black until it comes).
  if (!m_currentFile.empty() && m_stillSeconds != 0) {
    m_still = QImage();
    RequestStill(0);
  }
  // The player has let go of the preview: the still comes back.
  if (wasActive || !m_preview.IsShowingStill()) m_preview.ShowStill(m_still);
}

void CVelmoraConverterDlg::OnStop() { StopPlayback(); }

LRESULT CVelmoraConverterDlg::OnWaveformSeek(WPARAM, LPARAM ms) {
  // Playing or paused: the player goes on from the point clicked. Stopped: the still of that time,
  // and the position Start Point and End Point take.
  if (m_currentFile.empty()) return 0;
  const int64_t t = static_cast<int64_t>(ms);
  m_playPositionMs = static_cast<double>(t);
  SetText(IDC_PLAY_TIME, quandle::FormatTimeMs(t));
  const int64_t length = LengthMs();
  if (length > 0) m_slider.SetPos(static_cast<int>(t * kSliderMax / length));
  m_waveform.SetPosition(t);
  if (m_playState != kReadyState) {
    // As a slider seek: the player plays on from there, and the position timer leaves the
    // position alone until the seek has landed.
    quandle::PlayerSeekMs(static_cast<double>(t));
    SetPlayState(kPauseState);
    return 0;
  }
  RequestStill(static_cast<double>(t) / 1000.0);
  return 0;
}

LRESULT CVelmoraConverterDlg::OnSliderMoving(WPARAM, LPARAM pos) {
  if (m_currentFile.empty()) return 0;
  const int permille = static_cast<int>(pos);
  if (m_playState != kReadyState) {
    quandle::PlayerSeekPermille(permille);
    // No wait here: the position timer leaves the slider where the user put it until the player
    // plays from the new place, so a drag stays smooth however many steps it makes.
    SetPlayState(kPauseState);
    return 0;
  }
  // Stopped: the still of the chosen time. The worker keeps only the newest request, so only
  // the place where the drag rests is decoded.
  const double lengthSeconds = static_cast<double>(m_loaded.lengthUs) / 1e6;
  m_playPositionMs = permille * lengthSeconds;
  SetText(IDC_PLAY_TIME, quandle::FormatTimeMs(static_cast<int64_t>(m_playPositionMs.load())));
  m_waveform.SetPosition(static_cast<int64_t>(m_playPositionMs.load()));
  RequestStill(permille / 1000.0 * lengthSeconds);
  return 0;
}

void CVelmoraConverterDlg::OnPositionTimer() {
  if (m_currentFile.empty()) return;
  const double position = m_playPositionMs.load();
  if (!quandle::PlayerSeekLanding()) {
    SetText(IDC_PLAY_TIME, quandle::FormatTimeMs(static_cast<int64_t>(position)));
    m_waveform.SetPosition(static_cast<int64_t>(position));
    if (m_loaded.lengthUs > 0) {
      const int value = static_cast<int>(position * 1000000.0 / static_cast<double>(m_loaded.lengthUs));
      if (value != m_slider.GetPos() && !m_slider.IsDragging()) m_slider.SetPos(value);
    }
  }
  if (m_playEnded.load(std::memory_order_acquire) == 1) StopPlayback();
}
