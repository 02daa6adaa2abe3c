// The output settings dialogs (cut and join) and the format catalogue, as the window uses them:
// the only place that calls them. Each dialog fills the process-wide settings the window owns;
// what it confirmed is handed on as an OutputChoice in the terms of the job record.
#include "app/settings_file.h"
#include "video_ui/cut_settings_dlg.h"
#include "video_ui/join_settings_dlg.h"
#include "video_ui/main_dlg.h"
#include "video_ui/output_catalogue.h"

namespace {

template <typename Settings>
void ChoiceOf(const Settings& s, bool directAllowed, bool* direct, std::string* folder, std::string* fileName,
              std::string* extension, int32_t* videoCodecId, int32_t* audioCodecId, double* frameRate) {
  *direct = s.direct && directAllowed;
  *folder = s.folder;
  *fileName = s.fileName;
  *extension = quandle::video::ExtensionOfFormat(s.videoCodecName, s.audioCodecName);
  *videoCodecId = quandle::video::VideoCodecIdOf(s.videoCodecName);
  *audioCodecId = quandle::video::AudioCodecIdOf(s.audioCodecName);
  *frameRate = quandle::video::FrameRateOfText(s.frameRateText);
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

bool CVelmoraConverterDlg::AskCutSettings(bool directAllowed, const std::string& proposedName, OutputChoice* choice) {
  m_cutSettings.fileName.clear();
  CFileInfomation dialog(m_cutSettings, directAllowed, proposedName, this);
  if (dialog.DoModal() != IDOK) return false;
  const quandle::video::CutOutputSettings& s = m_cutSettings;
  ChoiceOf(s, directAllowed, &choice->direct, &choice->folder, &choice->fileName, &choice->extension,
           &choice->videoCodecId, &choice->audioCodecId, &choice->outFrameRate);
  if (choice->fileName.empty()) choice->fileName = proposedName;
  choice->videoBitRate = s.videoBitRate;
  choice->outWidth = s.outWidth;
  choice->outHeight = s.outHeight;
  choice->audioBitRate = s.audioBitRate;
  choice->sampleRate = s.sampleRate;
  choice->channels = s.channels;
  return !choice->folder.empty() && !choice->fileName.empty();
}

bool CVelmoraConverterDlg::AskJoinSettings(bool directAllowed, const std::string& proposedName, OutputChoice* choice) {
  CClipJoinSettings dialog(m_joinSettings, directAllowed, this);
  if (dialog.DoModal() != IDOK) return false;
  const quandle::video::JoinOutputSettings& s = m_joinSettings;
  ChoiceOf(s, directAllowed, &choice->direct, &choice->folder, &choice->fileName, &choice->extension,
           &choice->videoCodecId, &choice->audioCodecId, &choice->outFrameRate);
  if (choice->fileName.empty()) choice->fileName = proposedName;
  choice->videoBitRate = s.videoBitRate;
  choice->outWidth = s.outWidth;
  choice->outHeight = s.outHeight;
  choice->audioBitRate = s.audioBitRate;
  choice->sampleRate = s.sampleRate;
  choice->channels = s.channels;
  return !choice->folder.empty() && !choice->fileName.empty();
}
