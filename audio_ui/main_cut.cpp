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

void CSoundTrimmerDlg::OnConvert() {
  UpdateData(TRUE);
  if (!ReadyForAction()) return;
  if (m_currentFile.empty()) {
    Message(Tishi("qxtjsp"));
    return;
  }
  if (EditorMs(m_startTime) >= EditorMs(m_endTime)) {
    Message(Tishi("sjbd"));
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
  // A mislabelled ".mp3" is read, and for a copy written and named, as what it holds (".aac",
  // ".flac", ...).
  const quandle::FormatOverride formats = quandle::MislabelledMp3Formats(m_loaded);
  if (!formats.extension.empty()) extension = formats.extension;
  if (reencode) extension = ".mp3";
  if (extension.empty()) {
    Message(Tishi("wkzm"));
    return false;
  }
  const double start = static_cast<double>(EditorMs(m_startTime)) / 1000.0;
  const double end = static_cast<double>(EditorMs(m_endTime)) / 1000.0;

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
