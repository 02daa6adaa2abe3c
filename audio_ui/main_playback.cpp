// Cut mode's file and player: Open (and the large Add File button), dropped files, Play/Pause,
// Stop, Play Selection, the slider and the position timer.
#include <cmath>

#include "app/time_text.h"
#include "audio_ui/main_dlg.h"
#include "platform/file_dialog.h"
#include "platform/wait.h"
#include "res/sound/resource_ids.h"

using quandle::EditorMs;
using quandle::SetEditorMs;
using namespace quandle::sound;

namespace {
constexpr const char* kZeroTime = "00:00:00.000";
constexpr const char* kAudioPatterns =
    "*.aac;*.ac3;*.aiff;*.ape;*.cue;*.mpa;*.au;*.mp3;*.ogg;*.ra;*.ram;*.wav;*.cda;*.m4a;*.wma;*.mp2;"
    "*.flac;*.opus;*.oga;*.mka";
}  // namespace

void CVelmoraConverterDlg::EnsureJob() {
  if (m_job != nullptr) return;
  m_job = std::make_unique<quandle::ConversionJob>();
  m_job->program = quandle::Program::Sound;
  m_runner = std::make_unique<quandle::ConversionRunner>(*m_job);
}

int64_t CVelmoraConverterDlg::LengthMs() const { return m_loaded.lengthMs; }

void CVelmoraConverterDlg::OnOpen() {
  if (JobRunning() || Loading()) return;
  const std::string filter = m_texts.Text("JIEMIAN", "symtwj") + "|" + kAudioPatterns + "|" +
                             m_texts.Text("JIEMIAN", "mp3wj") + "(*.mp3)|*.mp3|" +
                             m_texts.Text("JIEMIAN", "sywj") + "(*.*)|*.*|";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  AddFiles(dialog.GetPathNames());
}

void CVelmoraConverterDlg::AddFiles(const std::vector<std::string>& paths) {
  LoadFiles(paths, m_mode == kCutMode);
}

void CVelmoraConverterDlg::PlayLoadedFile() {
  if (m_currentFile.empty()) return;
  const std::string loaded = m_currentFile;
  StopPlayback();
  WaitPumping(kReloadPauseMs);
  // Something else may have happened meanwhile (another file, join mode, a closing window).
  if (m_closing || m_currentFile != loaded || m_mode != kCutMode) return;
  OnPlay();
}

void CVelmoraConverterDlg::ShowLoadedFile() {
  SetText(IDC_FILE_NAME, m_currentFile);
  m_btnAddFile.ShowWindow(SW_HIDE);
  if (m_mode == kCutMode) {
    m_slider.ShowWindow(SW_SHOW);
    m_waveform.Control().ShowWindow(SW_SHOW);
  }
  m_btnPlay.EnableWindow(TRUE);
  m_btnStop.EnableWindow(TRUE);
  quandle::SetButtonFaces(m_btnPlay, IDB_PLAY_H, IDB_PLAY, IDB_PLAY, IDB_PLAY_H);
  quandle::SetButtonFaces(m_btnStop, IDB_STOP_H, IDB_STOP, IDB_STOP, IDB_STOP_H);
}

void CVelmoraConverterDlg::SetPlayFaces(bool playing) {
  if (playing) {
    quandle::SetButtonFaces(m_btnPlay, IDB_PAUSE_H, IDB_PAUSE, IDB_PAUSE, IDB_PAUSE_H);
  } else {
    quandle::SetButtonFaces(m_btnPlay, IDB_PLAY_H, IDB_PLAY, IDB_PLAY, IDB_PLAY_H);
  }
}

void CVelmoraConverterDlg::OnPlay() {
  m_playingSelection = false;
  if (m_currentFile.empty()) return;
  if (m_playState == kPauseState) {
    m_paused = true;
    quandle::PlayerTogglePause();
    m_playState = kPlayState;
    SetPlayFaces(false);
    // Nothing moves while paused: no ticks until playing resumes.
    if (m_playTimer != 0) {
      KillTimer(m_playTimer);
      m_playTimer = 0;
    }
    return;
  }
  m_stopped = false;
  if (m_paused) {
    m_paused = false;
    quandle::PlayerTogglePause();
    m_playState = kPauseState;
    SetPlayFaces(true);
    SetTimer(kPositionTimer, kPositionTimerMs);
    m_playTimer = kPositionTimer;
    return;
  }
  StartPlayback();
}

void CVelmoraConverterDlg::StartPlayback() {
  m_playEnded = 0;
  m_playPositionMs = 0;
  quandle::PlayerRunOptions options;
  options.path = m_currentFile;
  options.program = quandle::Program::Sound;
  m_player.Start(*this, options);

  // A new run resets the points to the whole file.
  const int64_t length = std::max<int64_t>(LengthMs(), 1);
  const int64_t start = m_loaded.startMs;
  const int64_t end = m_loaded.endMs;
  m_slider.SetSelStart(static_cast<int>(start * kSliderMax / length));
  m_slider.SetSelEnd(static_cast<int>(end * kSliderMax / length));
  SetText(IDC_START_TEXT, quandle::FormatTimeMs(start));
  SetText(IDC_END_TEXT, quandle::FormatTimeMs(end));
  ShowClipLength(end - start);
  SetText(IDC_LENGTH, "/ " + quandle::FormatTimeMs(end));
  for (CTimeWnd* editor : {&m_startTime, &m_endTime}) {
    if (editor->GetSafeHwnd() == nullptr) continue;
    editor->EnableWindow(TRUE);
    editor->SetRange(0, static_cast<double>(end) / 1000.0);
  }
  if (m_startTimeMade) SetEditorMs(m_startTime, start);
  if (m_endTimeMade) SetEditorMs(m_endTime, end);
  ShowRangeOnWaveform();
  SetTimer(kPositionTimer, kPositionTimerMs);
  m_playTimer = kPositionTimer;
  m_slider.Enable(TRUE);
  m_playState = kPauseState;
  SetPlayFaces(true);
}

void CVelmoraConverterDlg::StopPlayback() {
  m_paused = false;
  m_stopped = true;
  m_playingSelection = false;
  if (m_playTimer != 0) {
    KillTimer(m_playTimer);
    m_playTimer = 0;
  }
  m_player.Stop();
  m_slider.Enable(FALSE);
  if (m_playState == kPauseState) m_playState = kPlayState;
  if (!m_currentFile.empty()) SetPlayFaces(false);
  m_slider.SetPos(0);
  m_playPositionMs = 0;
  m_waveform.SetPosition(0);
  SetText(IDC_PLAY_TIME, kZeroTime);
}

void CVelmoraConverterDlg::OnStop() { StopPlayback(); }

LRESULT CVelmoraConverterDlg::OnStopMessage(WPARAM, LPARAM) {
  StopPlayback();
  return 0;
}

void CVelmoraConverterDlg::OnPlaySelection() {
  if (m_currentFile.empty()) return;
  const int64_t start = EditorMs(m_startTime);
  if (m_playTimer != 0) {
    KillTimer(m_playTimer);
    m_playTimer = 0;
  }
  m_playPositionMs = static_cast<double>(start);
  if (m_stopped || !m_player.Active()) {
    m_playEnded = 0;
    quandle::PlayerRunOptions options;
    options.path = m_currentFile;
    options.program = quandle::Program::Sound;
    m_player.Start(*this, options);
    const std::string loaded = m_currentFile;
    WaitPumping(kRunSettleMs);
    if (m_closing || m_currentFile != loaded) return;
    m_stopped = false;
    m_paused = false;
  } else if (m_paused) {
    m_paused = false;
  }
  quandle::PlayerSeekMs(static_cast<double>(start));
  m_settleUntilMs = NowMs() + kSeekSettleMs;
  m_playingSelection = true;
  m_slider.Enable(TRUE);
  m_playState = kPauseState;
  SetPlayFaces(true);
  SetTimer(kPositionTimer, kPositionTimerMs);
  m_playTimer = kPositionTimer;
}

LRESULT CVelmoraConverterDlg::OnWaveformSeek(WPARAM, LPARAM ms) {
  // The point clicked is the position from now on: played from there while a run plays or is
  // paused (the player goes on playing after a seek), and where Start Point and End Point take it
  // from while stopped.
  if (m_currentFile.empty()) return 0;
  m_playingSelection = false;
  m_playPositionMs = static_cast<double>(ms);
  SetText(IDC_PLAY_TIME, quandle::FormatTimeMs(static_cast<int64_t>(ms)));
  const int64_t length = LengthMs();
  if (length > 0) m_slider.SetPos(static_cast<int>(static_cast<int64_t>(ms) * kSliderMax / length));
  m_waveform.SetPosition(static_cast<int64_t>(ms));
  if (!m_stopped && m_player.Active()) {
    quandle::PlayerSeekMs(static_cast<double>(ms));
    m_settleUntilMs = NowMs() + kSeekSettleMs;
    if (m_paused) {
      m_paused = false;
      m_playState = kPauseState;
      SetPlayFaces(true);
      SetTimer(kPositionTimer, kPositionTimerMs);
      m_playTimer = kPositionTimer;
    }
  }
  return 0;
}

LRESULT CVelmoraConverterDlg::OnSliderMoving(WPARAM, LPARAM pos) {
  m_playingSelection = false;
  quandle::PlayerSeekPermille(static_cast<int>(pos));
  // The seek takes a moment to land: until then the position timer leaves the slider where the
  // user put it instead of pulling it back to the old position. No wait on this thread, so a
  // drag stays smooth however many steps it makes.
  m_settleUntilMs = NowMs() + kSeekSettleMs;
  return 0;
}

void CVelmoraConverterDlg::OnPositionTimer() {
  if (m_currentFile.empty()) return;
  const bool settling = NowMs() < m_settleUntilMs;
  const double position = m_playPositionMs.load();
  if (!settling) {
    SetText(IDC_PLAY_TIME, quandle::FormatTimeMs(static_cast<int64_t>(position)));
    m_waveform.SetPosition(static_cast<int64_t>(position));
    const int64_t length = LengthMs();
    if (length > 0) {
      const int value = static_cast<int>(position * kSliderMax / static_cast<double>(length));
      if (value != m_slider.GetPos() && !m_slider.IsDragging()) m_slider.SetPos(value);
    }
  }
  if (m_playEnded.load(std::memory_order_acquire) == 1) {
    StopPlayback();
    return;
  }
  if (m_playingSelection && !settling) {
    const int64_t end = EditorMs(m_endTime);
    if (static_cast<double>(end) <= position) {
      StopPlayback();
      m_playPositionMs = 0;
      SetText(IDC_PLAY_TIME, kZeroTime);
      SetText(IDC_LENGTH, " / 00:00:00.000");
      m_slider.SetPos(0);
    }
  }
}
