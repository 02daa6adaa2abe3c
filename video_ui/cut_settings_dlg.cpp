/*
 * Runs the Clip Trimmer's cut settings dialog. OnInitDialog fills the six lists from the
 * output_catalogue.h tables, each at the position stored in the CUT section of the program's
 * settings file, and shows the stored output folder and the proposed name. It then checks direct
 * or indirect according to m_directAllowed. The three mode choices go through Choose, which keeps
 * one of them checked and enables the lists only for the indirect cut. OnStart runs on the Start
 * button and on Enter; it reads every list into a copy of the caller's CutOutputSettings, writes
 * each selected position back as it goes, then checks the name, the sample rate and the folder,
 * and only when all of them pass does it hand the result to the caller and end with IDOK.
 */
#include "video_ui/cut_settings_dlg.h"

#include "app/settings_file.h"
#include "platform/dc.h"
#include "platform/message_box.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/right_to_left.h"
#include "video_ui/output_catalogue.h"
#include "shared_ui/skin_palette.h"
#include "video_ui/output_folder.h"
#include "video_ui/settings_dialog_parts.h"

namespace {

using namespace quandle::clip;

// Settings-file section for the list positions, with one integer key per list: format, quality,
// size, framerate, audioquality and samplerate.
constexpr const char* kCutSection = "CUT";


// The selected entry's position and text; nothing when no entry is selected.
struct Choice {
  int index;
  std::string text;
};
// GetCurSel is negative when nothing is selected, for example after a stored position 7 was handed
// to a list of five entries; callers then keep their earlier value. The entry's text goes through
// quandle::ValueFromList, and that result, not the raw entry, is what the parsers receive.
std::optional<Choice> ChoiceOf(const CComboBox& list) {
  const int index = list.GetCurSel();
  if (index < 0) return std::nullopt;
  return Choice{index, quandle::ValueFromList(list.GetLBText(index))};
}

}  // namespace

// Each radio button's label is a separate static with its own STN_CLICKED entry, because clicking
// the label does not click the button.
BEGIN_MESSAGE_MAP(CFileInfomation, CSkinnedDialog)
  ON_BN_CLICKED(IDC_CS_START, &CFileInfomation::OnStart)
  ON_BN_CLICKED(IDC_CS_BROWSE, &CFileInfomation::OnBrowse)
  ON_BN_CLICKED(IDC_CS_DIRECT, &CFileInfomation::OnDirect)
  ON_BN_CLICKED(IDC_CS_INDIRECT, &CFileInfomation::OnIndirect)
  ON_STN_CLICKED(IDC_CS_DIRECT_TEXT, &CFileInfomation::OnDirectText)
  ON_STN_CLICKED(IDC_CS_INDIRECT_TEXT, &CFileInfomation::OnIndirectText)
  ON_BN_CLICKED(IDC_CS_EXACT, &CFileInfomation::OnExact)
  ON_STN_CLICKED(IDC_CS_EXACT_TEXT, &CFileInfomation::OnExactText)
  ON_BN_CLICKED(IDC_CS_CLOSE, &CFileInfomation::OnCloseButton)
END_MESSAGE_MAP()

CFileInfomation::CFileInfomation(CutOutputSettings& cutSettings, CWnd* parent)
    : CSkinnedDialog(IDD_CUT_SETTINGS, parent, kCutSettingsSkin), m_cutSettings(cutSettings) {}

// Binds each member control to its template id; every later use of the buttons and lists depends
// on this binding.
void CFileInfomation::DoDataExchange(CDataExchange* dx) {
  CSkinnedDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CS_DIRECT, m_direct);
  DDX_Control(dx, IDC_CS_INDIRECT, m_indirect);
  DDX_Control(dx, IDC_CS_EXACT, m_exact);
  DDX_Control(dx, IDC_CS_FORMAT, m_formatList);
  DDX_Control(dx, IDC_CS_VIDEO_BITRATE, m_videoBitRateList);
  DDX_Control(dx, IDC_CS_SIZE, m_sizeList);
  DDX_Control(dx, IDC_CS_FRAME_RATE, m_frameRateList);
  DDX_Control(dx, IDC_CS_AUDIO_BITRATE, m_audioBitRateList);
  DDX_Control(dx, IDC_CS_SAMPLE_RATE, m_sampleRateList);
  DDX_Control(dx, IDC_CS_START, m_startButton);
  DDX_Control(dx, IDC_CS_BROWSE, m_browseButton);
  DDX_Control(dx, IDC_CS_CLOSE, m_closeButton);
}

BOOL CFileInfomation::OnInitDialog() {
  CSkinnedDialog::OnInitDialog();
  m_closeButton.SetBitmaps(IDB_SETTINGS_CLOSE_H, IDB_SETTINGS_CLOSE, IDB_SETTINGS_CLOSE, IDB_SETTINGS_CLOSE_H);
  m_startButton.SetBitmaps(IDB_SETTINGS_START_H, IDB_SETTINGS_START, IDB_SETTINGS_START, IDB_SETTINGS_START_H);
  m_browseButton.SetBitmaps(IDB_SETTINGS_BROWSE_H, IDB_SETTINGS_BROWSE, IDB_SETTINGS_BROWSE, IDB_SETTINGS_BROWSE_H);
  // Captions are set before the lists are filled; the keep text below comes from the same language
  // file.
  ApplyLanguage();

  // Each list opens at its stored position, which is 0 when the key is missing.
  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  const auto stored = [&settings](const char* key) { return settings.ReadInt(kCutSection, key, 0); };
  std::vector<std::string_view> formats;
  for (const OutputFormat& format : kOutputFormats) formats.push_back(format.text);
  const std::string keep = Text("JIEMIAN", "ywjyy");  // keeps the source's value
  FillList(m_formatList, formats, stored("format"));
  // Only the video bit rate, size and frame rate lists get the keep entry; the two sound lists
  // offer listed values only.
  FillList(m_videoBitRateList, kCutVideoBitRates, stored("quality"), keep);
  FillList(m_sizeList, kCutFrameSizes, stored("size"), keep);
  FillList(m_frameRateList, kCutFrameRates, stored("framerate"), keep);
  FillList(m_audioBitRateList, kCutAudioBitRates, stored("audioquality"));
  FillList(m_sampleRateList, kCutSampleRates, stored("samplerate"));
  SetDlgItemText(IDC_CS_FOLDER, StoredOutputFolder());
  SetDlgItemText(IDC_CS_NAME, m_fileName);
  // Read back from the box rather than copied from m_fileName, because the box may hold a
  // different string (a name that is not UTF-8 gets replacement marks), and OnStart compares the
  // typed text with exactly this string.
  m_shownName = GetDlgItemText(IDC_CS_NAME);

  // Without a direct cut, the direct and exact buttons are disabled and indirect is checked; with
  // one, direct is the default. Exact always opens unchecked.
  m_direct.EnableWindow(m_directAllowed);
  m_direct.SetCheck(m_directAllowed ? BST_CHECKED : BST_UNCHECKED);
  m_indirect.SetCheck(m_directAllowed ? BST_UNCHECKED : BST_CHECKED);
  m_exact.EnableWindow(m_directAllowed);
  m_exact.SetCheck(BST_UNCHECKED);
  // Enables the lists only when indirect is checked, matching the check state just set.
  ApplyLook(m_directAllowed);
  // TRUE lets the system give focus to the first control.
  return TRUE;
}

// Every caption comes from the loaded language file through Text(section, key); the start button
// gets its text both as window text and as the caption it draws on its accent.
void CFileInfomation::ApplyLanguage() {
  const auto text = [this](const char* key) { return Text("JIEMIAN", key); };
  SetWindowText(Text("APPLICATION", "name"));
  SetDlgItemText(IDC_CS_MODE_LABEL, text("yzfa"));
  SetDlgItemText(IDC_CS_DIRECT_TEXT, text("zjjq"));
  SetDlgItemText(IDC_CS_INDIRECT_TEXT, text("jjjq"));
  SetDlgItemText(IDC_CS_EXACT_TEXT, text("jzjq"));
  SetDlgItemText(IDC_CS_FORMAT_LABEL, text("spgs"));
  SetDlgItemText(IDC_CS_VIDEO_BITRATE_LABEL, text("spzl"));
  SetDlgItemText(IDC_CS_SIZE_LABEL, text("spdx"));
  SetDlgItemText(IDC_CS_FRAME_RATE_LABEL, text("zl"));
  SetDlgItemText(IDC_CS_AUDIO_BITRATE_LABEL, text("ypzl"));
  SetDlgItemText(IDC_CS_SAMPLE_RATE_LABEL, text("ypcyl"));
  SetDlgItemText(IDC_CS_ADVICE, text("zyzjjq"));
  SetDlgItemText(IDC_CS_FOLDER_LABEL, text("scml"));
  m_browseButton.SetWindowText(text("ll"));
  SetDlgItemText(IDC_CS_NAME_LABEL, text("wjm"));
  m_startButton.SetWindowText(text("ksjq1"));
  m_startButton.SetCaption(text("ksjq1"), kCaptionOnAccent);
}

// Called with true for the direct and exact cuts and false for the indirect one; the folder and
// name boxes stay editable either way.
void CFileInfomation::ApplyLook(bool direct) {
  for (CComboBox* list : {&m_formatList, &m_videoBitRateList, &m_audioBitRateList, &m_sizeList, &m_sampleRateList,
                          &m_frameRateList}) {
    list->EnableWindow(!direct);
  }
}

// The direct and exact buttons are disabled when m_directAllowed is false, so only indirect can
// arrive from a button click then.
void CFileInfomation::OnDirect() { Choose(IDC_CS_DIRECT); }
void CFileInfomation::OnIndirect() { Choose(IDC_CS_INDIRECT); }
void CFileInfomation::OnExact() { Choose(IDC_CS_EXACT); }

// A disabled button does not block clicks on its label, so the direct and exact label handlers
// check m_directAllowed themselves; the indirect label is always available.
void CFileInfomation::OnDirectText() {
  if (m_directAllowed) Choose(IDC_CS_DIRECT);
}

void CFileInfomation::OnIndirectText() { Choose(IDC_CS_INDIRECT); }

void CFileInfomation::OnExactText() {
  if (m_directAllowed) Choose(IDC_CS_EXACT);
}

// Sets all three check states by hand so that one is checked. When direct is not allowed, only
// indirect is touched and the other two stay as OnInitDialog left them. For example, IDC_CS_EXACT
// with direct allowed gives direct off, exact on, indirect off and the lists disabled.
void CFileInfomation::Choose(int radio) {
  if (m_directAllowed) m_direct.SetCheck(radio == IDC_CS_DIRECT ? BST_CHECKED : BST_UNCHECKED);
  if (m_directAllowed) m_exact.SetCheck(radio == IDC_CS_EXACT ? BST_CHECKED : BST_UNCHECKED);
  m_indirect.SetCheck(radio == IDC_CS_INDIRECT ? BST_CHECKED : BST_UNCHECKED);
  ApplyLook(radio != IDC_CS_INDIRECT);
}

// Keeps the base brush and changes only the text colour: the advice line always, and the direct
// and exact labels when those cuts are not offered, because a disabled button does not grey its
// separate static.
HBRUSH CFileInfomation::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CSkinnedDialog::OnCtlColor(dc, wnd, ctlColor);
  const int id = wnd != nullptr ? wnd->GetDlgCtrlID() : 0;
  if (id == IDC_CS_ADVICE) dc->SetTextColor(kAdviceColour);
  if ((id == IDC_CS_DIRECT_TEXT || id == IDC_CS_EXACT_TEXT) && !m_directAllowed) dc->SetTextColor(kUnavailableColour);
  return brush;
}

// Enter runs the same checks as Start instead of closing the dialog.
void CFileInfomation::OnOK() { OnStart(); }

void CFileInfomation::OnStart() {
  // A name that cleaning leaves empty would make a file of nothing but an extension.
  // A name left as shown keeps the proposed bytes: a file name that is not UTF-8 is shown with
  // replacement marks, and the output must not take those over.
  const std::string typed = GetDlgItemText(IDC_CS_NAME);
  // For example, if the user leaves the proposed name untouched, m_fileName's own bytes are
  // trimmed, not the box text.
  const std::string name = TrimmedOutputName(typed == m_shownName ? m_fileName : typed);
  if (name.empty()) {
    // A refused start returns without ending the dialog, so the user can correct the entry.
    MessageBox(Text("TISHI", "xsrwjm"), nullptr, MB_OK | MB_ICONWARNING);
    return;
  }

  // The choice goes into a copy: the caller's settings change only when the cut can start. A list
  // without a selection (a stored position past its end) keeps its value and stores nothing.
  CutOutputSettings chosen = m_cutSettings;
  // Both flags also require m_directAllowed, so the check state of a disabled button cannot select
  // direct or exact.
  chosen.direct = m_directAllowed && m_direct.GetCheck() == BST_CHECKED;
  chosen.exact = m_directAllowed && m_exact.GetCheck() == BST_CHECKED;
  quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  // The default extension comes from the codec pair already in the settings; a selected format
  // replaces it below.
  std::string extension = ExtensionOfCodecPair(chosen.videoCodecName, chosen.audioCodecName);
  if (const std::optional<Choice> format = ChoiceOf(m_formatList)) {
    settings.WriteInt(kCutSection, "format", format->index);
    // The format list was filled from kOutputFormats in order, so its position indexes that table
    // directly.
    const OutputFormat& entry = kOutputFormats[static_cast<size_t>(format->index)];
    chosen.videoCodecName = std::string(entry.videoCodec);
    chosen.audioCodecName = std::string(entry.audioCodec);
    extension = ExtensionOfFormatText(format->text);
  }
  if (const std::optional<Choice> bitRate = ChoiceOf(m_videoBitRateList)) {
    settings.WriteInt(kCutSection, "quality", bitRate->index);
    // Position 0 is parsed as kKeepBitRateText rather than its shown text, so the result does not
    // depend on the language's wording.
    chosen.videoBitRate = BitRateOfText(bitRate->index == 0 ? std::string(kKeepBitRateText) : bitRate->text);
  }
  if (const std::optional<Choice> size = ChoiceOf(m_sizeList)) {
    settings.WriteInt(kCutSection, "size", size->index);
    // A size text that does not parse leaves the earlier width and height.
    if (const std::optional<FrameSize> frame =
            FrameSizeOfText(size->index == 0 ? std::string(kKeepFrameSizeText) : size->text)) {
      chosen.outWidth = frame->width;
      chosen.outHeight = frame->height;
    }
  }
  if (const std::optional<Choice> rate = ChoiceOf(m_frameRateList)) {
    settings.WriteInt(kCutSection, "framerate", rate->index);
    // The frame rate is stored as the entry's text, including the keep entry.
    chosen.frameRateText = rate->text;
  }
  if (const std::optional<Choice> bitRate = ChoiceOf(m_audioBitRateList)) {
    settings.WriteInt(kCutSection, "audioquality", bitRate->index);
    chosen.audioBitRate = BitRateOfText(bitRate->text);
  }
  if (const std::optional<Choice> rate = ChoiceOf(m_sampleRateList)) {
    settings.WriteInt(kCutSection, "samplerate", rate->index);
    chosen.sampleRate = SampleRateOfText(rate->text);
  }
  // Cuts always use the fixed channel count, whatever the settings held before.
  chosen.channels = kCutChannels;

  // The container of the chosen format must take the chosen sound, or the job would fail.
  if (!chosen.direct && !chosen.exact) {
    // This check runs only for the indirect cut, where the format list is enabled.
    if (const std::optional<Choice> format = ChoiceOf(m_formatList);
        format.has_value() && !FormatTakesSampleRate(kOutputFormats[static_cast<size_t>(format->index)],
                                                     chosen.sampleRate)) {
      MessageBox(Text("TISHI", "cylbzc"), nullptr, MB_OK | MB_ICONWARNING);
      return;
    }
  }

  // A relative folder is taken from the home folder; the box shows which.
  const std::string folder = quandle::FolderFromTypedText(GetDlgItemText(IDC_CS_FOLDER));
  // The resolved folder is written back before the check, so the box shows it even when the start
  // is refused.
  SetDlgItemText(IDC_CS_FOLDER, folder);
  // m_requiredBytes is passed on as the free space the folder must offer; a refusal leaves the
  // dialog open, but the list positions above are already written.
  if (!FolderAcceptedForStart(*this, Texts(), folder, m_requiredBytes)) return;

  // Only here, after every check has passed, do the caller's settings and the output fields
  // change; the folder is stored for the next opening before EndDialog(IDOK).
  m_cutSettings = chosen;
  m_folder = folder;
  m_fileName = name;
  m_extension = extension;
  StoreOutputFolder(folder);
  EndDialog(IDOK);
}

// A cancelled browse leaves the box as it was; a chosen folder is stored at once and stays stored
// even if the dialog is then closed.
void CFileInfomation::OnBrowse() {
  const std::optional<std::string> folder = BrowseOutputFolder(this, Texts(), GetDlgItemText(IDC_CS_FOLDER));
  if (!folder.has_value()) return;
  SetDlgItemText(IDC_CS_FOLDER, *folder);
  StoreOutputFolder(*folder);
}

// Ends with IDCANCEL; m_cutSettings and the output fields are left untouched.
void CFileInfomation::OnCloseButton() { OnCancel(); }
