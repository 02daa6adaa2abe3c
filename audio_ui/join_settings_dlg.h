// CSettings: the Sound Trimmer's join settings, opened by Setting in join mode. Chooses bit rate,
// sample rate and channels of the joined MP3; OK puts them into the caller's settings and stores
// the chosen list positions in setting.ini (JOIN/audioquality, samplerate, channel), whose order is
// the one of the lists in audio_output_settings.h at every moment, so a stored position always
// means what the main window's start-up reading makes of it.
//
// Opening selects the stored positions; once an OK has happened in this run, the texts confirmed
// then are selected instead (remembered for the whole process). Enter does not close the dialog;
// Esc and Cancel end it without a change. Created on the stack by its caller and run with DoModal.
// User-interface thread only.
#pragma once

#include <string>

#include "audio_ui/audio_output_settings.h"
#include "controls/control_button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "shared_ui/skinned_dialog.h"
#include "platform/gdi_objects.h"

class CSettings : public CSkinnedDialog {
 public:
  // `joinSettings` receives the choice on OK and must outlive the dialog.
  explicit CSettings(quandle::AudioOutputSettings& joinSettings, CWnd* parent = nullptr);

  // Forgets the texts confirmed by earlier OKs, as at program start (for tests).
  static void ForgetConfirmedChoice();

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnPaint() override;

 private:
  void OnEncoderChanged();
  // Refills the sample rate, bit rate and channel lists in their stored order (no selection).
  void FillValueLists();
  void ApplyLanguage();

  quandle::AudioOutputSettings& m_joinSettings;
  // Texts of the lists' selected entries (data exchange).
  std::string m_encoder;
  std::string m_bitRate;
  std::string m_sampleRate;
  std::string m_channels;
  CComboBox m_encoderList;
  CComboBox m_bitRateList;
  CComboBox m_sampleRateList;
  CComboBox m_channelList;
  CControlButton m_okButton;
  CControlButton m_cancelButton;

  DECLARE_MESSAGE_MAP()
};
