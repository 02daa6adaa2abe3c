// The output settings dialogs (cut and join) and the format catalogue, as the window uses them:
// the only place that calls them. Each dialog fills the settings the window owns for the life of
// the process; what it confirmed is handed on as a quandle::video::OutputChoice in the terms of the
// job record.
#include "video_ui/cut_settings_dlg.h"
#include "video_ui/join_settings_dlg.h"
#include "video_ui/main_dlg.h"
#include "video_ui/output_catalogue.h"

namespace {

// What `s` (cut or join settings) and the dialog's folder, name and extension confirmed, in the
// job request's terms; the direct copy only where it is allowed, the proposed name where the dialog
// gave none. The codecs are filled afresh for every job ("": a name this kind of job does not offer,
// which the job then refuses).
template <typename Settings>
bool ChoiceOf(const Settings& s, quandle::clip::JobKind kind, bool directAllowed, const std::string& folder,
              const std::string& fileName, const std::string& extension, const std::string& proposedName,
              quandle::video::OutputChoice* choice) {
  choice->direct = s.direct && directAllowed;
  choice->folder = folder;
  choice->fileName = fileName.empty() ? proposedName : fileName;
  choice->extension = extension.empty() ? quandle::clip::ExtensionOfCodecPair(s.videoCodecName, s.audioCodecName)
                                        : extension;
  quandle::EncodeSettings& encode = choice->settings;
  encode.videoCodec = quandle::clip::OffersVideoCodec(s.videoCodecName, kind) ? s.videoCodecName : "";
  encode.audioCodec = quandle::clip::OffersAudioCodec(s.audioCodecName, kind) ? s.audioCodecName : "";
  encode.frameRate = quandle::clip::FrameRateOfText(s.frameRateText);
  encode.videoBitRate = s.videoBitRate;
  encode.width = s.outWidth;
  encode.height = s.outHeight;
  encode.audioBitRate = s.audioBitRate;
  encode.sampleRate = s.sampleRate;
  encode.channels = s.channels;
  return !choice->folder.empty() && !choice->fileName.empty();
}

}  // namespace

bool CClipTrimmerDlg::AskCutSettings(bool directAllowed, const std::string& proposedName, uint64_t requiredBytes,
                                          quandle::video::OutputChoice* choice) {
  CFileInfomation dialog(m_cutSettings, this);
  dialog.m_directAllowed = directAllowed;
  dialog.m_requiredBytes = requiredBytes;
  dialog.m_fileName = proposedName;
  if (dialog.DoModal() != IDOK) return false;
  choice->exact = m_cutSettings.exact && directAllowed;
  return ChoiceOf(m_cutSettings, quandle::clip::JobKind::Cut, directAllowed, dialog.m_folder, dialog.m_fileName,
                  dialog.m_extension, proposedName, choice);
}

bool CClipTrimmerDlg::AskJoinSettings(const std::string& directRefusal, const std::string& proposedName,
                                      uint64_t requiredBytes, quandle::video::OutputChoice* choice) {
  const bool directAllowed = directRefusal.empty();
  CClipJoinSettings dialog(m_joinSettings, this);
  dialog.m_directAllowed = directAllowed;
  dialog.m_directRefusal = directRefusal;
  dialog.m_requiredBytes = requiredBytes;
  if (dialog.DoModal() != IDOK) return false;
  return ChoiceOf(m_joinSettings, quandle::clip::JobKind::Join, directAllowed, dialog.m_folder, dialog.m_fileName,
                  dialog.m_extension, proposedName, choice);
}
