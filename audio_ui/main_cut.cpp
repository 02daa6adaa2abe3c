// Cut mode's points and Convert: Start Point, End Point, typed times, the clip length, the copy
// cut and the re-encoding cut offered when the copy fails.
#include <chrono>
#include <cstdio>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "audio_ui/cut_settings_dlg.h"
#include "audio_ui/main_dlg.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/job_progress_text.h"

using quandle::EditorMs;
using quandle::SetEditorMs;
using namespace quandle::sound;

namespace {

constexpr const char* kZeroTime = "00:00:00.000";
constexpr const char* kBadRange =
    "Set clip time is not correct! End Point must more than Start Point, please reset clip time!";
constexpr const char* kNoExtension =
    "This file's name has no extension and its format has no usual one, so the cut output "
    "cannot be named. Please rename the file with its extension and try again.";

}  // namespace

int64_t CVelmoraConverterDlg::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CVelmoraConverterDlg::ShowClipLength(int64_t ms) {
  SetText(IDC_CLIP_TIME, ms > 0 ? quandle::FormatTimeMs(ms) : kZeroTime);
}

void CVelmoraConverterDlg::ShowRangeOnWaveform() { m_waveform.SetRange(EditorMs(m_startTime), EditorMs(m_endTime)); }

LRESULT CVelmoraConverterDlg::OnWaveformRange(WPARAM, LPARAM) {
  // An edge dragged or a new range drawn on the waveform: the points, the editors, the clip
  // length and the slider's shading follow.
  if (m_currentFile.empty()) return 0;
  const int64_t s = m_waveform.Control().SelectionStartMs();
  const int64_t e = m_waveform.Control().SelectionEndMs();
  m_playingSelection = false;
  quandle::ShowPoints({*this, m_startTime, m_endTime, IDC_START_TEXT, IDC_END_TEXT, m_slider, kSliderMax}, s, e,
                      LengthMs());
  ShowClipLength(e - s);
  return 0;
}

void CVelmoraConverterDlg::OnStartPoint() {
  if (m_currentFile.empty()) return;
  m_playingSelection = false;
  const int pos = m_slider.GetPos();
  UpdateData(TRUE);
  m_slider.SetSelStart(pos);
  m_slider.SetSelMode(1);
  const int64_t length = LengthMs();
  const int64_t t = static_cast<int64_t>(m_playPositionMs.load());
  SetText(IDC_START_TEXT, quandle::FormatTimeMs(t));
  SetText(IDC_END_TEXT, quandle::FormatTimeMs(length));
  ShowClipLength(length - t);
  SetEditorMs(m_startTime, t);
  SetEditorMs(m_endTime, length);
  ShowRangeOnWaveform();
}

void CVelmoraConverterDlg::OnEndPoint() {
  if (m_currentFile.empty()) return;
  m_playingSelection = false;
  const int pos = m_slider.GetPos();
  UpdateData(TRUE);
  m_slider.SetSelEnd(pos);
  m_slider.SetSelMode(2);
  const int64_t s = EditorMs(m_startTime);
  const int64_t t = static_cast<int64_t>(m_playPositionMs.load());
  if (s < t) {
    SetText(IDC_END_TEXT, quandle::FormatTimeMs(t));
    ShowClipLength(t - s);
    SetEditorMs(m_endTime, t);
  } else {
    // The position is at or before the start: the points swap.
    SetText(IDC_START_TEXT, quandle::FormatTimeMs(t));
    SetText(IDC_END_TEXT, quandle::FormatTimeMs(s));
    ShowClipLength(s - t);
    SetEditorMs(m_startTime, t);
    SetEditorMs(m_endTime, s);
  }
  ShowRangeOnWaveform();
}

LRESULT CVelmoraConverterDlg::OnTimeChanged(WPARAM id, LPARAM) {
  const int64_t s = EditorMs(m_startTime);
  const int64_t e = EditorMs(m_endTime);
  ShowClipLength(s < e ? e - s : 0);
  const bool start = static_cast<int>(id) == IDC_START_TIME;
  const int64_t t = start ? s : e;
  m_playPositionMs = static_cast<double>(t);
  m_slider.Enable(TRUE);
  const int64_t length = LengthMs();
  const int pos = length > 0 ? static_cast<int>(static_cast<double>(t) / static_cast<double>(length) * kSliderMax) : 0;
  m_slider.SetPos(pos);
  UpdateData(TRUE);
  if (start) {
    SetText(IDC_START_TEXT, quandle::FormatTimeMs(s));
    m_slider.SetSelStart(pos);
    m_slider.SetSelMode(1);
  } else {
    SetText(IDC_END_TEXT, quandle::FormatTimeMs(e));
    m_slider.SetSelEnd(pos);
    m_slider.SetSelMode(2);
  }
  ShowRangeOnWaveform();
  m_waveform.SetPosition(t);
  return 0;
}

void CVelmoraConverterDlg::OnPointTextChanged() {
  const int64_t s = quandle::ParseTimeText(GetDlgItemText(IDC_START_TEXT));
  const int64_t e = quandle::ParseTimeText(GetDlgItemText(IDC_END_TEXT));
  ShowClipLength(e - s);
}

void CVelmoraConverterDlg::OnConvert() {
  UpdateData(TRUE);
  if (JobRunning() || Loading()) return;
  if (m_currentFile.empty()) {
    Message(Tishi("qxtjsp"));
    return;
  }
  if (EditorMs(m_startTime) >= EditorMs(m_endTime)) {
    Message(kBadRange);
    return;
  }
  StopPlayback();
  if (!CheckOutputFolder(m_outputBoxText, m_loaded.bytes, FolderCheck::kJob)) return;
  m_outputFolder = m_outputBoxText;
  StartCut(false);
}

bool CVelmoraConverterDlg::StartCut(bool reencode) {
  EnsureJob();
  if (JobRunning()) return false;
  const std::string base = quandle::BaseNameOf(m_currentFile);
  std::string extension = quandle::ExtensionOf(m_currentFile);
  if (extension.empty()) extension = m_loaded.extension;
  // A mislabelled ".mp3" is read and, for a copy, written in its real format under ".mp3".
  if (reencode) extension = ".mp3";
  if (extension.empty()) {
    Message(kNoExtension);
    return false;
  }
  const double start = static_cast<double>(EditorMs(m_startTime)) / 1000.0;
  const double end = static_cast<double>(EditorMs(m_endTime)) / 1000.0;

  m_filesDone = 0;
  m_outputPath = quandle::UniqueOutputPath(quandle::JoinPath(m_outputFolder, base + extension));
  quandle::JobRequest request;
  request.program = quandle::Program::Sound;
  request.inputs = {{m_currentFile, m_loaded.formats.demuxer, start, end}};
  request.outputPath = m_outputPath;
  request.muxer = reencode ? std::string() : m_loaded.formats.muxer;
  if (reencode) request.reencode = quandle::EncodeSettingsOf(m_cutSettings);
  return StartJob(request);
}

void CVelmoraConverterDlg::OfferReencodingCut() {
  UpdateData(TRUE);
  StopPlayback();
  if (m_currentFile.empty()) {
    Message(Tishi("qxtjsp"));
    return;
  }
  if (!CheckOutputFolder(m_outputBoxText, m_loaded.bytes, FolderCheck::kReencodingCut)) return;
  m_outputFolder = m_outputBoxText;
  CCutSettings settings(m_cutSettings, this);
  if (settings.DoModal() != IDOK) return;
  StartCut(true);
}
