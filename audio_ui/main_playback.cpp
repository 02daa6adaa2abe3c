// Cut mode's file and player: Open (and the large Add File button), the loaded file, the Play
// button's faces, the slider and the position text. The play state itself is the skeleton's
// PlaybackModel.
#include "app/time_text.h"
#include "audio_ui/main_dlg.h"
#include "shared_ui/open_files.h"
#include "res/sound/resource_ids.h"

using quandle::SetEditorMs;
using namespace quandle::sound;

void CSoundTrimmerDlg::OnOpen() {
  if (!ReadyForAction()) return;
  if (const auto files = quandle::AskFilesToOpen(this, quandle::Program::Sound, m_texts)) AddFiles(*files);
}

void CSoundTrimmerDlg::ShowLoadedFile() {
  quandle::SetChildPath(*this, IDC_FILE_NAME, m_currentFile);
  m_btnAddFile.ShowWindow(SW_HIDE);
  if (m_mode == kCutMode) {
    m_slider.ShowWindow(SW_SHOW);
    ShowWaveform(true);
  }
  m_btnPlay.EnableWindow(TRUE);
  m_btnStop.EnableWindow(TRUE);
  ResetPlayFace();
  quandle::SetButtonFaces(m_btnStop, IDB_STOP_H, IDB_STOP, IDB_STOP, IDB_STOP_H);
  const int64_t end = m_playback.LengthMs();
  ShowLength();
  for (CTimeWnd* editor : {&m_startTime, &m_endTime}) {
    if (editor->GetSafeHwnd() == nullptr) continue;
    editor->EnableWindow(TRUE);
    editor->SetRange(0, static_cast<double>(end) / 1000.0);
  }
  m_slider.Enable(TRUE);
  ShowRange();
  ShowPlayback();
}

void CSoundTrimmerDlg::StartPlayerRun(double startMs) {
  quandle::PlayerRunOptions options;
  options.path = m_currentFile;
  options.program = quandle::Program::Sound;
  options.startMs = startMs;
  m_player.Start(*this, options);
}

LRESULT CSoundTrimmerDlg::OnStopMessage(WPARAM, LPARAM) {
  StopPlayback();
  return 0;
}
