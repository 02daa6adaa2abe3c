// CCutSettings: the Sound Trimmer's settings for a re-encoding cut, offered when copying the
// range failed; a line at its top says so. Chooses bit rate and sample rate of the MP3; Begin Cut
// puts them (always two channels) into the caller's settings and ends with IDOK; Close and Esc
// cancel. Nothing is stored; its texts are the current language's. Created on the stack by its
// caller and run with DoModal. User-interface thread only.
#pragma once

#include <string>

#include "audio_ui/audio_output_settings.h"
#include "controls/control_button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "shared_ui/skinned_dialog.h"
#include "platform/gdi_objects.h"

class CCutSettings : public CSkinnedDialog {
 public:
  // `cutSettings` receives the choice on Begin Cut and must outlive the dialog.
  explicit CCutSettings(quandle::AudioOutputSettings& cutSettings, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void OnBeginCut();
  void OnCloseButton();

  quandle::AudioOutputSettings& m_cutSettings;
  // Texts of the lists' selected entries (data exchange).
  std::string m_encoder;
  std::string m_bitRate;
  std::string m_sampleRate;
  std::string m_channels;
  CComboBox m_encoderList;
  CComboBox m_bitRateList;
  CComboBox m_sampleRateList;
  CComboBox m_channelList;
  CControlButton m_beginCutButton;
  CControlButton m_closeButton;

  DECLARE_MESSAGE_MAP()
};
