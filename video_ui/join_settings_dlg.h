// STUB: stands in for the join settings dialog (template 167) until it lands: it confirms what
// its caller put in the settings. Every use goes through video_ui/main_settings.cpp.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace quandle::video {

// What the join settings dialog confirmed; the window owns one for the life of the process.
struct JoinOutputSettings {
  std::string videoCodecName, audioCodecName, frameRateText;
  int videoBitRate = 0, outWidth = 0, outHeight = 0, audioBitRate = 0, sampleRate = 0, channels = 2;
  bool direct = true;
  std::string folder, fileName;  // what Start confirmed
};

}  // namespace quandle::video

class CClipJoinSettings : public CDialog {
 public:
  static constexpr UINT kTemplate = 167;
  CClipJoinSettings(quandle::video::JoinOutputSettings& settings, bool directAllowed, CWnd* parent = nullptr)
      : CDialog(kTemplate, parent), m_settings(settings), m_directAllowed(directAllowed) {}
  bool DirectAllowed() const { return m_directAllowed; }

 protected:
  void OnOK() override {
    if (!m_directAllowed) m_settings.direct = false;
    CDialog::OnOK();
  }

 private:
  quandle::video::JoinOutputSettings& m_settings;
  bool m_directAllowed;
};
