// Cut mode's points and Convert: Start Point, End Point, typed times, the clip length, and the
// cut job with its settings dialog (reopened offering only the indirect cut after a failure).
#include <cstdio>
#include <strings.h>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "video_ui/main_dlg.h"

using quandle::EditorMs;
using quandle::SetEditorMs;
using namespace quandle::clip;

namespace {
constexpr const char* kZeroTime = "00:00:00.000";
constexpr const char* kBadRange =
    "Set clip time is not correct! End Point must more than Start Point, please reset clip time!";
// RealMedia cannot be copied into a new file: its cut is always re-encoded.
constexpr const char* kRealMediaExtension = ".rmvb";
constexpr const char* kMovFormat = "mov";
}  // namespace

void CVelmoraConverterDlg::ShowClipLength(int64_t s, int64_t e) {
  SetText(IDC_CLIP_TIME, s < e ? quandle::FormatTimeMs(e - s) : kZeroTime);
}

void CVelmoraConverterDlg::ShowRangeOnWaveform() { m_waveform.SetRange(EditorMs(m_startTime), EditorMs(m_endTime)); }

LRESULT CVelmoraConverterDlg::OnWaveformRange(WPARAM, LPARAM) {
  // An edge dragged or a new range drawn on the waveform: the points, the editors, the clip
  // length and the slider's shading follow.
  if (m_currentFile.empty()) return 0;
  const int64_t s = m_waveform.Control().SelectionStartMs();
  const int64_t e = m_waveform.Control().SelectionEndMs();
  quandle::ShowPoints({*this, m_startTime, m_endTime, IDC_START_TEXT, IDC_END_TEXT, m_slider, kSliderMax}, s, e,
                      LengthMs());
  ShowClipLength(s, e);
  return 0;
}

void CVelmoraConverterDlg::OnStartPoint() {
  if (m_currentFile.empty()) return;
  UpdateData(TRUE);
  m_slider.SetSelStart(m_slider.GetPos());
  m_slider.SetSelMode(1);
  const int64_t length = LengthMs();
  const int64_t t = static_cast<int64_t>(m_playPositionMs.load());
  SetText(IDC_CLIP_TIME, quandle::FormatTimeMs(length - t));
  SetEditorMs(m_startTime, t);
  SetEditorMs(m_endTime, length);
  ShowRangeOnWaveform();
}

void CVelmoraConverterDlg::OnEndPoint() {
  if (m_currentFile.empty()) return;
  UpdateData(TRUE);
  m_slider.SetSelEnd(m_slider.GetPos());
  m_slider.SetSelMode(2);
  const int64_t s = EditorMs(m_startTime);
  const int64_t c = static_cast<int64_t>(m_playPositionMs.load());
  if (s < c) {
    SetText(IDC_END_TEXT, quandle::FormatTimeMs(c));
    SetText(IDC_CLIP_TIME, quandle::FormatTimeMs(c - s));
    SetEditorMs(m_endTime, c);
  } else {
    // The end lies at or before the start: the points swap.
    SetText(IDC_START_TEXT, quandle::FormatTimeMs(c));
    SetText(IDC_END_TEXT, quandle::FormatTimeMs(s));
    SetText(IDC_CLIP_TIME, quandle::FormatTimeMs(s - c));
    SetEditorMs(m_startTime, c);
    SetEditorMs(m_endTime, s);
  }
  ShowRangeOnWaveform();
}

LRESULT CVelmoraConverterDlg::OnTimeChanged(WPARAM id, LPARAM) {
  if (m_currentFile.empty()) return 0;
  StopPlayback();
  const int64_t s = EditorMs(m_startTime);
  const int64_t e = EditorMs(m_endTime);
  ShowClipLength(s, e);
  const bool start = static_cast<int>(id) == IDC_START_TIME;
  const int64_t t = start ? s : e;
  m_playPositionMs = static_cast<double>(t);
  m_slider.Enable(TRUE);
  const float lengthSeconds = static_cast<float>(m_loaded.lengthUs) / 1e6f;
  const int pos = lengthSeconds > 0 ? static_cast<int>(static_cast<float>(t) / 1000.0f / lengthSeconds * kSliderMax) : 0;
  m_slider.SetPos(pos);
  if (start) {
    m_slider.SetSelStart(pos);
    m_slider.SetSelMode(1);
  } else {
    m_slider.SetSelEnd(pos);
    m_slider.SetSelMode(2);
  }
  SetText(IDC_PLAY_TIME, quandle::FormatTimeMs(t));
  ShowRangeOnWaveform();
  m_waveform.SetPosition(t);
  RequestStill(static_cast<double>(t) / 1000.0);
  return 0;
}

void CVelmoraConverterDlg::OnPointTextChanged() {
  ShowClipLength(quandle::ParseTimeText(GetDlgItemText(IDC_START_TEXT)),
                 quandle::ParseTimeText(GetDlgItemText(IDC_END_TEXT)));
}

void CVelmoraConverterDlg::OnConvert() {
  UpdateData(TRUE);
  if (JobRunning() || Loading()) return;
  if (m_currentFile.empty()) {
    Message(Tishi("qxtjsp"));
    return;
  }
  StopPlayback();
  const int64_t s = EditorMs(m_startTime);
  const int64_t e = EditorMs(m_endTime);
  if (e <= s) {
    Message(kBadRange);
    return;
  }
  const bool realMedia = strcasecmp(quandle::ExtensionOf(m_currentFile).c_str(), kRealMediaExtension) == 0;
  // A name without an extension is proposed whole.
  quandle::video::OutputChoice choice;
  if (!AskCutSettings(m_directAllowed && !realMedia, quandle::BaseNameOf(m_currentFile),
                      m_loaded.bytes, &choice)) {
    return;
  }
  StartCut(choice, s, e);
}

LRESULT CVelmoraConverterDlg::OnReconvert(WPARAM, LPARAM) {
  if (!m_closing) OnConvert();
  return 0;
}

void CVelmoraConverterDlg::StartCut(const quandle::video::OutputChoice& choice, int64_t startMs, int64_t endMs) {
  if (JobRunning()) return;
  const bool reencode = !choice.direct;
  // A copy keeps the input's container: its own extension, else the container's usual one.
  std::string extension = choice.extension;
  if (!reencode) {
    extension = quandle::ExtensionOf(m_currentFile);
    if (extension.empty()) extension = m_loaded.sourceExtension;
    if (extension.empty()) extension = choice.extension;
  }
  // PCM sound in an MP4: read and, for a copy, written by the QuickTime muxer under the ".mp4"
  // name; the user's file keeps its name.
  const bool pcmInMp4 = m_loaded.pcmInMp4;
  m_filesDone = 0;
  m_outputFolder = choice.folder;
  m_outputPath = quandle::UniqueOutputPath(quandle::JoinPath(choice.folder, choice.fileName + extension));
  quandle::JobRequest request;
  request.program = quandle::Program::Clip;
  request.inputs = {{m_currentFile, pcmInMp4 ? kMovFormat : "", static_cast<double>(startMs) / 1000.0,
                     static_cast<double>(endMs) / 1000.0}};
  request.outputPath = m_outputPath;
  request.muxer = !reencode && pcmInMp4 ? kMovFormat : "";
  // Every job gets the values of its own confirmation, never those of an earlier job.
  if (reencode) request.reencode = choice.settings;
  StartJob(request);
}
