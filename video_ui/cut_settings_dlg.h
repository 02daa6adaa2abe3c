// CFileInfomation: the Clip Trimmer's cut settings, opened by Convert in cut mode. Chooses the
// direct cut (packets copied), the indirect cut (re-encoded with the format, bit rates, frame
// size, frame rate and sample rate of output_catalogue.h) or the exact cut (re-encoded only around
// the cut points, the rest copied; offered where the direct cut is), and the output folder and
// name.
//
// Start (also Enter) checks the name and the folder; once they pass it fills the caller's
// CutOutputSettings and m_folder, m_fileName, m_extension, stores the folder in PATH/name and ends
// with IDOK. The list positions are stored in setting.ini (CUT/...) at every Start, refused or
// not, and selected again at the next opening. Close and Esc end with IDCANCEL and change nothing
// but what Browse stored. Created on the stack by the main window and run with DoModal.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/control_button.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "shared_ui/skinned_dialog.h"
#include "video_ui/clip_output_settings.h"

class CFileInfomation : public CSkinnedDialog {
 public:
  // `cutSettings` receives the choice on Start and must outlive the dialog.
  explicit CFileInfomation(quandle::clip::CutOutputSettings& cutSettings, CWnd* parent = nullptr);

  // Set by the caller before DoModal.
  bool m_directAllowed = true;       // the input can be cut directly (or exactly)
  std::uint64_t m_requiredBytes = 0;  // free bytes the cut needs: the input file's size
  std::string m_fileName;            // proposed output name (no folder, no extension)

  // Read by the caller after IDOK.
  std::string m_folder;     // output folder
  // m_fileName: the typed name without / \ : * ? < > | @
  std::string m_extension;  // of the chosen format, with its dot (".mp4")

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter: the same as Start.
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void OnStart();

  std::string m_shownName;  // the name box as first shown (m_fileName as the box holds it)
  void OnBrowse();
  void OnDirect();
  void OnIndirect();
  void OnExact();
  void OnDirectText();
  void OnIndirectText();
  void OnExactText();
  // Checks one of the three choices (a radio button id) and shows its look.
  void Choose(int radio);
  void OnCloseButton();
  void ApplyLanguage();
  // Direct and exact look: the format and parameter lists disabled; indirect: enabled.
  void ApplyLook(bool direct);

  quandle::clip::CutOutputSettings& m_cutSettings;
  CButton m_direct;
  CButton m_indirect;
  CButton m_exact;
  CComboBox m_formatList;
  CComboBox m_videoBitRateList;
  CComboBox m_sizeList;
  CComboBox m_frameRateList;
  CComboBox m_audioBitRateList;
  CComboBox m_sampleRateList;
  CControlButton m_startButton;
  CControlButton m_browseButton;
  CControlButton m_closeButton;

  DECLARE_MESSAGE_MAP()
};
