// The output settings dialogs (cut and join) and the format catalogue, as the window uses them:
// the only place that calls them. Each dialog fills the process-wide settings the window owns;
// what it confirmed is handed on as an quandle::video::OutputChoice in the terms of the job record.
#include "app/settings_file.h"
#include "video_ui/cut_settings_dlg.h"
#include "video_ui/join_settings_dlg.h"
#include "video_ui/main_dlg.h"
#include "video_ui/output_catalogue.h"

namespace {

// What `s` (cut or join settings) confirmed, in the job record's terms; the direct copy only
// where it is allowed, the proposed name where the dialog gave none.
template <typename Settings>
bool ChoiceOf(const Settings& s, bool directAllowed, const std::string& proposedName, quandle::video::OutputChoice* choice) {
  choice->direct = s.direct && directAllowed;
  choice->folder = s.folder;
  choice->fileName = s.fileName.empty() ? proposedName : s.fileName;
  choice->extension = quandle::video::ExtensionOfFormat(s.videoCodecName, s.audioCodecName);
  choice->videoCodecId = quandle::video::VideoCodecIdOf(s.videoCodecName);
  choice->audioCodecId = quandle::video::AudioCodecIdOf(s.audioCodecName);
  choice->outFrameRate = quandle::video::FrameRateOfText(s.frameRateText);
  choice->videoBitRate = s.videoBitRate;
  choice->outWidth = s.outWidth;
  choice->outHeight = s.outHeight;
  choice->audioBitRate = s.audioBitRate;
  choice->sampleRate = s.sampleRate;
  choice->channels = s.channels;
  return !choice->folder.empty() && !choice->fileName.empty();
}

}  // namespace

void CVelmoraConverterDlg::InitJoinSettings() {
  // Until the settings dialogs land with their own defaults: H.264 with AAC into the Videos
  // folder the settings name.
  m_cutSettings.videoCodecName = m_joinSettings.videoCodecName = "H.264";
  m_cutSettings.audioCodecName = m_joinSettings.audioCodecName = "AAC";
  m_cutSettings.audioBitRate = m_joinSettings.audioBitRate = 128000;
  m_cutSettings.sampleRate = m_joinSettings.sampleRate = 44100;
  const std::string folder = quandle::SettingsFile::ForProgram().ReadString("PATH", "name");
  if (m_cutSettings.folder.empty()) m_cutSettings.folder = folder;
  if (m_joinSettings.folder.empty()) m_joinSettings.folder = folder;
}

bool CVelmoraConverterDlg::AskCutSettings(bool directAllowed, const std::string& proposedName, quandle::video::OutputChoice* choice) {
  m_cutSettings.fileName.clear();
  CFileInfomation dialog(m_cutSettings, directAllowed, proposedName, this);
  return dialog.DoModal() == IDOK && ChoiceOf(m_cutSettings, directAllowed, proposedName, choice);
}

bool CVelmoraConverterDlg::AskJoinSettings(bool directAllowed, const std::string& proposedName, quandle::video::OutputChoice* choice) {
  CClipJoinSettings dialog(m_joinSettings, directAllowed, this);
  return dialog.DoModal() == IDOK && ChoiceOf(m_joinSettings, directAllowed, proposedName, choice);
}
