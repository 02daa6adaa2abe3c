// Cut mode's points and Convert: Start Point, End Point, typed times, the clip length, the copy
// cut and the re-encoding cut offered when the copy fails in a way a re-encoding may mend.
#include <algorithm>
#include <cstdio>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "audio_ui/cut_settings_dlg.h"
#include "audio_ui/main_dlg.h"
#include "engine/mislabel.h"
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

void CSoundTrimmerDlg::ShowClipLength(int64_t ms) {
  SetText(IDC_CLIP_TIME, ms > 0 ? quandle::FormatTimeMs(ms) : kZeroTime);
}

void CSoundTrimmerDlg::ShowRange() {
  const int64_t start = m_playback.StartMs();
  const int64_t end = m_playback.EndMs();
  const int64_t length = std::max<int64_t>(m_playback.LengthMs(), 1);
  m_slider.SetSelStart(static_cast<int>(start * kSliderMax / length));
  m_slider.SetSelEnd(static_cast<int>(end * kSliderMax / length));
  SetText(IDC_START_TEXT, quandle::FormatTimeMs(start));
  SetText(IDC_END_TEXT, quandle::FormatTimeMs(end));
  ShowClipLength(end - start);
  if (m_startTimeMade) SetEditorMs(m_startTime, start);
  if (m_endTimeMade) SetEditorMs(m_endTime, end);
}

void CSoundTrimmerDlg::OnStartPoint() {
  if (!m_playback.HasFile()) return;
  // The start at the position; the end goes back to the file's end.
  m_playback.SetRange(m_playback.PositionMs(), m_playback.LengthMs());
  ShowRange();
  m_slider.SetSelMode(1);
}

void CSoundTrimmerDlg::OnEndPoint() {
  if (!m_playback.HasFile()) return;
  // The end at the position; a position at or before the start swaps the points.
  m_playback.SetRange(EditorMs(m_startTime), m_playback.PositionMs());
  ShowRange();
  m_slider.SetSelMode(2);
}

LRESULT CSoundTrimmerDlg::OnTimeChanged(WPARAM id, LPARAM) {
  if (!m_playback.HasFile()) return 0;
  const int64_t s = EditorMs(m_startTime);
  const int64_t e = EditorMs(m_endTime);
  // The editors keep what was typed (Convert refuses a start after the end); the marked range
  // and the position follow them.
  ShowClipLength(s < e ? e - s : 0);
  m_playback.SetRange(s, e);
  const bool start = static_cast<int>(id) == IDC_START_TIME;
  const int64_t t = start ? s : e;
  SeekTo(t);
  const int length = static_cast<int>(std::max<int64_t>(m_playback.LengthMs(), 1));
  const int pos = static_cast<int>(t * kSliderMax / length);
  if (start) {
    SetText(IDC_START_TEXT, quandle::FormatTimeMs(s));
    m_slider.SetSelStart(pos);
    m_slider.SetSelMode(1);
  } else {
    SetText(IDC_END_TEXT, quandle::FormatTimeMs(e));
    m_slider.SetSelEnd(pos);
    m_slider.SetSelMode(2);
  }
  return 0;
}

void CSoundTrimmerDlg::OnPointTextChanged() {
  const int64_t s = quandle::ParseTimeText(GetDlgItemText(IDC_START_TEXT));
  const int64_t e = quandle::ParseTimeText(GetDlgItemText(IDC_END_TEXT));
  ShowClipLength(e - s);
}

void CSoundTrimmerDlg::OnConvert() {
  UpdateData(TRUE);
  if (!ReadyForAction()) return;
  if (m_currentFile.empty()) {
    Message(Tishi("qxtjsp"));
    return;
  }
  if (EditorMs(m_startTime) >= EditorMs(m_endTime)) {
    Message(kBadRange);
    return;
  }
  StopPlayback();
  const std::string folder = OutputFolderFromBox();
  if (!CheckOutputFolder(folder, m_loadedBytes, FolderCheck::kJob)) return;
  m_outputFolder = folder;
  StartCut(false);
}

bool CSoundTrimmerDlg::StartCut(bool reencode) {
  if (JobRunning()) return false;
  const std::string base = quandle::BaseNameOf(m_currentFile);
  std::string extension = quandle::ExtensionOf(m_currentFile);
  if (extension.empty()) extension = m_loaded.sourceExtension;
  // A mislabelled ".mp3" is read and, for a copy, written in its real format under ".mp3".
  if (reencode) extension = ".mp3";
  if (extension.empty()) {
    Message(kNoExtension);
    return false;
  }
  const double start = static_cast<double>(EditorMs(m_startTime)) / 1000.0;
  const double end = static_cast<double>(EditorMs(m_endTime)) / 1000.0;

  const quandle::FormatOverride formats = quandle::MislabelledMp3Formats(m_loaded);
  m_outputPath = quandle::UniqueOutputPath(quandle::JoinPath(m_outputFolder, base + extension));
  quandle::JobRequest request;
  request.program = quandle::Program::Sound;
  request.inputs = {{m_currentFile, formats.demuxer, start, end}};
  request.outputPath = m_outputPath;
  request.muxer = reencode ? std::string() : formats.muxer;
  if (reencode) request.reencode = quandle::EncodeSettingsOf(m_cutSettings);
  return StartJob(request);
}

void CSoundTrimmerDlg::OfferReencoding() {
  // The help page, as the link under the title bar opens it (once per run), and the cut again as
  // a re-encoding to MP3 with settings to choose.
  OpenHelpPageOnce(m_helpLink.GetURL());
  UpdateData(TRUE);
  if (m_currentFile.empty()) {
    Message(Tishi("qxtjsp"));
    return;
  }
  const std::string folder = OutputFolderFromBox();
  if (!CheckOutputFolder(folder, m_loadedBytes, FolderCheck::kReencodingCut)) return;
  m_outputFolder = folder;
  CCutSettings settings(m_cutSettings, this);
  if (settings.DoModal() != IDOK) return;
  StartCut(true);
}
