// STUB: stands in for the cut settings dialog (template 165) until it lands: it confirms what
// its caller put in the settings. Every use goes through video_ui/main_settings.cpp.
#pragma once

#include <string>
#include <utility>

#include "platform/dialog.h"

namespace quandle::video {

// What the cut settings dialog confirmed; the window owns one for the life of the process.
struct CutOutputSettings {
  std::string videoCodecName, audioCodecName, frameRateText;
  int videoBitRate = 0, outWidth = 0, outHeight = 0, audioBitRate = 0, sampleRate = 0, channels = 2;
  bool direct = true;
  std::string folder, fileName;  // what Start confirmed
};

}  // namespace quandle::video

class CFileInfomation : public CDialog {
 public:
  static constexpr UINT kTemplate = 165;
  CFileInfomation(quandle::video::CutOutputSettings& settings, bool directAllowed, std::string proposedFileName,
                  CWnd* parent = nullptr)
      : CDialog(kTemplate, parent), m_settings(settings), m_directAllowed(directAllowed),
        m_proposedFileName(std::move(proposedFileName)) {}
  bool DirectAllowed() const { return m_directAllowed; }

 protected:
  void OnOK() override {
    if (!m_directAllowed) m_settings.direct = false;
    if (m_settings.fileName.empty()) m_settings.fileName = m_proposedFileName;
    CDialog::OnOK();
  }

 private:
  quandle::video::CutOutputSettings& m_settings;
  bool m_directAllowed;
  std::string m_proposedFileName;
};
