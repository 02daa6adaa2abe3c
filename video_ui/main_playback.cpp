// Cut mode's file, preview and player: Open (and the large Add button), the loaded file, the
// still, the Play button's faces and the slider. The play state itself is the skeleton's
// PlaybackModel.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/time_text.h"
#include "shared_ui/open_files.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "video_ui/main_dlg.h"

using quandle::EditorMs;
using quandle::SetEditorMs;
using namespace quandle::clip;

void CClipTrimmerDlg::OnOpen() {
  if (!ReadyForAction()) return;
  // Cut mode looks at the chosen files in turn and keeps the last one it takes.
  if (const auto files = quandle::AskFilesToOpen(this, quandle::Program::Clip, m_texts)) AddFiles(*files);
}

void CClipTrimmerDlg::ShowLoadedFile() {
  // The preview stays black until the new file's still arrives (asked for below); a new file may
  // be copied again.
  m_still = QImage();
  m_stillSeconds = 0;
  m_preview.ShowStill(m_still);
  m_directAllowed = true;
  quandle::SetChildPath(*this, IDC_FILE_NAME, quandle::FileNameOf(m_currentFile));
  const int64_t e = m_playback.LengthMs();
  ShowLength();
  for (CTimeWnd* editor : {&m_startTime, &m_endTime}) {
    if (editor->GetSafeHwnd() == nullptr) continue;
    editor->EnableWindow(TRUE);
    editor->SetMinTimeZero();
    editor->SetMaxTime(static_cast<int>(e / 3600000), static_cast<int>(e / 60000 % 60),
                       static_cast<int>(e / 1000 % 60), static_cast<int>(e % 1000));
  }
  ShowRange();
  m_slider.Enable(TRUE);
  ShowKeyFrames();
  // Without an index of them, the key frames come from a scan of the whole file, off this thread;
  // a scan of the file loaded before is of no use any more.
  if (m_loaded.keyFrameSeconds.empty()) {
    m_keyFramesAsked = m_keyFrameScanner->Request(m_currentFile);
  } else {
    m_keyFrameScanner->Cancel();
    m_keyFramesAsked = 0;
  }
  ResetPlayFace();
  ShowModeControls();
  ShowPlayback();
  RequestStill(0);
}

void CClipTrimmerDlg::ShowKeyFrames() {
  // The key frames as ticks: where a direct cut can start.
  const double lengthMs = static_cast<double>(std::max<int64_t>(m_playback.LengthMs(), 1));
  std::vector<int> keyFrames;
  for (double seconds : m_loaded.keyFrameSeconds) {
    keyFrames.push_back(static_cast<int>(std::llround(seconds * 1000 * kSliderMax / lengthMs)));
  }
  m_slider.SetMarks(std::move(keyFrames));
}

LRESULT CClipTrimmerDlg::OnKeyFramesDone(WPARAM, LPARAM) {
  std::optional<quandle::video::KeyFrameScanDone> done = m_keyFrameScanner->Take();
  // A list of a file no longer loaded is dropped.
  if (!done.has_value() || done->request != m_keyFramesAsked) return 0;
  m_keyFramesAsked = 0;
  m_loaded.keyFrameSeconds = std::move(done->keyFrameSeconds);
  // The ticks, the line of the direct cut's real start; Ctrl+Left/Right and the slider's tool-tip
  // read the list when used.
  ShowKeyFrames();
  OnRangeShown(m_playback.StartMs(), m_playback.EndMs());
  return 0;
}

void CClipTrimmerDlg::FillTransport(quandle::TransportContext& context) const {
  if (m_loaded.sourceFrameRateNum > 0 && m_loaded.sourceFrameRateDen > 0) {
    context.stepMs = 1000.0 * m_loaded.sourceFrameRateDen / m_loaded.sourceFrameRateNum;
    context.byFrame = true;
  }
  context.keyFrameSeconds = m_loaded.keyFrameSeconds;
}

void CClipTrimmerDlg::RequestStill(double seconds) {
  if (m_currentFile.empty()) return;
  m_stillSeconds = seconds;
  m_worker->RequestStill(m_currentFile, seconds);
}

LRESULT CClipTrimmerDlg::OnStillDone(WPARAM, LPARAM) {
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

void CClipTrimmerDlg::StartPlayerRun(double startMs) {
  // The player takes the preview's window over until the run ends.
  m_preview.ClearStill();
  quandle::PlayerRunOptions options;
  options.path = m_currentFile;
  options.program = quandle::Program::Clip;
  options.previewWindow = m_preview.GetNativeWindow();
  options.startMs = startMs;
  m_player.Start(*this, options);
  m_preview.EnableWindow(TRUE);
  m_preview.ShowWindow(SW_SHOW);
}

void CClipTrimmerDlg::OnPlayerStopped() {
  // The picture shows the position the window shows: the start, whose still is made anew when
  // the last one was of another time (black until it comes).
  if (!m_currentFile.empty() && m_stillSeconds != 0) {
    m_still = QImage();
    RequestStill(0);
  }
  // The player has let go of the preview: the still comes back.
  m_preview.ShowStill(m_still);
}

void CClipTrimmerDlg::OnStoppedPositionChanged(int64_t ms) {
  // Stopped: the still of the chosen time. The worker keeps only the newest request, so only the
  // place where a drag rests is decoded.
  RequestStill(static_cast<double>(ms) / 1000.0);
}
