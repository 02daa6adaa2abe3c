// CClipJoinSettings: the Clip Trimmer's join settings, opened by Merge in join mode. Chooses the
// direct join (packets copied; only for files of one type, frame size and profile) or the
// indirect join (re-encoded with the format, bit rates, frame size, frame rate and sample rate of
// output_catalogue.h), and the output folder and name.
//
// Start join (also Enter) checks the name and the folder; once they pass it fills the caller's
// JoinOutputSettings and m_folder, m_fileName, m_extension, stores the folder in PATH/name and
// ends with IDOK. The list positions are stored in setting.ini (JOIN/...) at every Start join
// whose name is not empty, refused by the folder checks or not, and selected again at the next
// opening. Close and Esc end with IDCANCEL and change nothing but what Browse stored. Created on
// the stack by the main window and run with DoModal. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/control_button.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/tool_tip.h"
#include "shared_ui/skinned_dialog.h"
#include "video_ui/clip_output_settings.h"

class CClipJoinSettings : public CSkinnedDialog {
 public:
  // `joinSettings` receives the choice on Start join and must outlive the dialog.
  explicit CClipJoinSettings(quandle::clip::JoinOutputSettings& joinSettings, CWnd* parent = nullptr);

  // Set by the caller before DoModal.
  bool m_directAllowed = true;        // the ticked files can be joined directly
  // When they cannot: why, naming the file and the difference (shown when the greyed direct join
  // is clicked, under the language's TISHI/bnzjhb).
  std::string m_directRefusal;
  std::uint64_t m_requiredBytes = 0;  // free bytes the join needs: the ticked files' sizes summed

  // Read by the caller after IDOK.
  std::string m_folder;     // output folder
  std::string m_fileName;   // the typed name without / \ : * ? < > | @ (no folder, no extension)
  std::string m_extension;  // of the chosen format, with its dot (".mp4")

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Start join (the default button, so also Enter).
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void OnBrowse();
  void OnDirect();
  void OnIndirect();
  void OnDirectText();
  void OnIndirectText();
  void OnCloseButton();
  void ApplyLanguage();
  // Direct look: the format and parameter lists disabled; indirect: enabled.
  void ApplyLook(bool direct);

  quandle::clip::JoinOutputSettings& m_joinSettings;
  CButton m_direct;
  CButton m_indirect;
  CComboBox m_formatList;
  CComboBox m_videoBitRateList;
  CComboBox m_sizeList;
  CComboBox m_frameRateList;
  CComboBox m_audioBitRateList;
  CComboBox m_sampleRateList;
  CComboBox m_channelList;
  CControlButton m_startButton;
  CControlButton m_browseButton;
  CControlButton m_closeButton;
  CToolTipCtrl m_toolTip;

  DECLARE_MESSAGE_MAP()
};
