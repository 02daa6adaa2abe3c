/*
 * Runs the Clip Trimmer's join settings dialog, which offers a direct/indirect choice and adds a
 * channel list. OnInitDialog fills the lists at the positions stored in the JOIN section of the
 * program's settings file and sets the mode from m_directAllowed. It then puts the language's
 * captions and default output name into the dialog. OnOK runs on Enter; it reads each list into a
 * copy of the caller's JoinOutputSettings while writing positions back, then checks the name, the
 * sample rate and the folder. Only when all of them pass does it copy the result to the caller,
 * set m_folder, m_fileName and m_extension, and end with IDOK.
 */
#include "video_ui/join_settings_dlg.h"

#include "app/settings_file.h"
#include "platform/dc.h"
#include "platform/message_box.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/right_to_left.h"
#include "shared_ui/skin_palette.h"
#include "video_ui/output_catalogue.h"
#include "video_ui/output_folder.h"
#include "video_ui/settings_dialog_parts.h"

namespace {

using namespace quandle::clip;

// Uses the same keys as the cut dialog in its own section, so the two dialogs remember separate
// choices.
constexpr const char* kJoinSection = "JOIN";

struct Choice {
  int index;
  std::string text;
};
// A negative GetCurSel means no entry is selected; for example, a stored position 9 in a list of
// six leaves none, and the caller then keeps its earlier value.
std::optional<Choice> ChoiceOf(const CComboBox& list) {
  const int index = list.GetCurSel();
  if (index < 0) return std::nullopt;
  return Choice{index, quandle::ValueFromList(list.GetLBText(index))};
}

}  // namespace

// The direct and indirect labels have their own STN_CLICKED entries, because clicking a label does
// not click its button.
BEGIN_MESSAGE_MAP(CClipJoinSettings, CSkinnedDialog)
  ON_BN_CLICKED(IDC_JS_BROWSE, &CClipJoinSettings::OnBrowse)
  ON_BN_CLICKED(IDC_JS_DIRECT, &CClipJoinSettings::OnDirect)
  ON_BN_CLICKED(IDC_JS_INDIRECT, &CClipJoinSettings::OnIndirect)
  ON_STN_CLICKED(IDC_JS_DIRECT_TEXT, &CClipJoinSettings::OnDirectText)
  ON_STN_CLICKED(IDC_JS_INDIRECT_TEXT, &CClipJoinSettings::OnIndirectText)
  ON_BN_CLICKED(IDC_JS_CLOSE, &CClipJoinSettings::OnCloseButton)
END_MESSAGE_MAP()

CClipJoinSettings::CClipJoinSettings(JoinOutputSettings& joinSettings, CWnd* parent)
    : CSkinnedDialog(IDD_JOIN_SETTINGS, parent, kJoinSettingsSkin), m_joinSettings(joinSettings) {}

// Binds one more list than the cut dialog, the channel list, and has no exact button.
void CClipJoinSettings::DoDataExchange(CDataExchange* dx) {
  CSkinnedDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_JS_DIRECT, m_direct);
  DDX_Control(dx, IDC_JS_INDIRECT, m_indirect);
  DDX_Control(dx, IDC_JS_FORMAT, m_formatList);
  DDX_Control(dx, IDC_JS_VIDEO_BITRATE, m_videoBitRateList);
  DDX_Control(dx, IDC_JS_SIZE, m_sizeList);
  DDX_Control(dx, IDC_JS_FRAME_RATE, m_frameRateList);
  DDX_Control(dx, IDC_JS_AUDIO_BITRATE, m_audioBitRateList);
  DDX_Control(dx, IDC_JS_SAMPLE_RATE, m_sampleRateList);
  DDX_Control(dx, IDC_JS_CHANNELS, m_channelList);
  DDX_Control(dx, IDC_JS_START, m_startButton);
  DDX_Control(dx, IDC_JS_BROWSE, m_browseButton);
  DDX_Control(dx, IDC_JS_CLOSE, m_closeButton);
}

BOOL CClipJoinSettings::OnInitDialog() {
  CSkinnedDialog::OnInitDialog();
  m_closeButton.SetBitmaps(IDB_SETTINGS_CLOSE_H, IDB_SETTINGS_CLOSE, IDB_SETTINGS_CLOSE, IDB_SETTINGS_CLOSE_H);
  m_startButton.SetBitmaps(IDB_SETTINGS_START_H, IDB_SETTINGS_START, IDB_SETTINGS_START, IDB_SETTINGS_START_H);
  m_browseButton.SetBitmaps(IDB_SETTINGS_BROWSE_H, IDB_SETTINGS_BROWSE, IDB_SETTINGS_BROWSE, IDB_SETTINGS_BROWSE_H);

  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  const auto stored = [&settings](const char* key) { return settings.ReadInt(kJoinSection, key, 0); };
  std::vector<std::string_view> formats;
  for (const OutputFormat& format : kOutputFormats) formats.push_back(format.text);
  // The format list follows kOutputFormats in order, and OnOK indexes that table by the list's
  // position.
  FillList(m_formatList, formats, stored("format"));
  SetDlgItemText(IDC_JS_FOLDER, StoredOutputFolder());
  // No keep entry here: every join list names a concrete value.
  FillList(m_sizeList, kJoinFrameSizes, stored("size"));
  FillList(m_frameRateList, kJoinFrameRates, stored("framerate"));
  FillList(m_videoBitRateList, kJoinVideoBitRates, stored("quality"));
  FillList(m_sampleRateList, kJoinSampleRates, stored("samplerate"));
  FillList(m_audioBitRateList, kJoinAudioBitRates, stored("audioquality"));
  // The channel list always opens at kJoinChannelEntry; its position is neither read from nor
  // written to the settings file.
  FillList(m_channelList, kJoinChannelTexts, kJoinChannelEntry);

  m_direct.EnableWindow(m_directAllowed);
  m_direct.SetCheck(m_directAllowed ? BST_CHECKED : BST_UNCHECKED);
  m_indirect.SetCheck(m_directAllowed ? BST_UNCHECKED : BST_CHECKED);
  // Disables the lists while direct is checked.
  ApplyLook(m_directAllowed);

  // ApplyLanguage also creates the Start tooltip.
  ApplyLanguage();
  // The name box starts with the language's default join name, not a name from the caller; OnOK
  // takes whatever is typed there.
  SetDlgItemText(IDC_JS_NAME, Text("JIEMIAN", "hbhwj"));
  return TRUE;
}

// Text(section, key) reads the loaded language file; Start's caption is kept in one string and
// used for the window text, the drawn caption and the tooltip.
void CClipJoinSettings::ApplyLanguage() {
  const auto text = [this](const char* key) { return Text("JIEMIAN", key); };
  SetWindowText(Text("APPLICATION", "name"));
  SetDlgItemText(IDC_JS_MODE_LABEL, text("yzfa"));
  SetDlgItemText(IDC_JS_DIRECT_TEXT, text("zjhb"));
  SetDlgItemText(IDC_JS_INDIRECT_TEXT, text("jjhb"));
  SetDlgItemText(IDC_JS_FORMAT_LABEL, text("spgs"));
  SetDlgItemText(IDC_JS_VIDEO_BITRATE_LABEL, text("spzl"));
  SetDlgItemText(IDC_JS_SIZE_LABEL, text("spdx"));
  SetDlgItemText(IDC_JS_FRAME_RATE_LABEL, text("zl"));
  SetDlgItemText(IDC_JS_AUDIO_BITRATE_LABEL, text("ypzl"));
  SetDlgItemText(IDC_JS_SAMPLE_RATE_LABEL, text("ypcyl"));
  SetDlgItemText(IDC_JS_ADVICE, text("zyzjhb"));
  SetDlgItemText(IDC_JS_FOLDER_LABEL, text("scml"));
  m_browseButton.SetWindowText(text("ll"));
  SetDlgItemText(IDC_JS_NAME_LABEL, text("wjm"));
  const std::string start = text("kshb");
  m_startButton.SetWindowText(start);
  m_startButton.SetCaption(start, kCaptionOnAccent);
  m_toolTip.Create(this);
  m_toolTip.AddTool(&m_startButton, start);
}

// Seven lists follow the mode. The two extra ids may be missing from the template, so a null
// result from GetDlgItem is skipped.
void CClipJoinSettings::ApplyLook(bool direct) {
  for (CComboBox* list : {&m_formatList, &m_sizeList, &m_frameRateList, &m_videoBitRateList, &m_sampleRateList,
                          &m_audioBitRateList, &m_channelList}) {
    list->EnableWindow(!direct);
  }
  for (int unused : {IDC_JS_UNUSED_FORMAT, IDC_JS_UNUSED_ENCODER}) {
    if (CWnd* list = GetDlgItem(unused)) list->EnableWindow(!direct);
  }
}

// These handlers only set the lists' enabled state; they do not touch the check marks.
void CClipJoinSettings::OnDirect() { ApplyLook(true); }
void CClipJoinSettings::OnIndirect() { ApplyLook(false); }

// When direct is not offered, a label click explains why: the fixed text, plus m_directRefusal on
// its own line when the caller set one. Otherwise the handler checks direct by hand, because
// clicking the label does not click the button.
void CClipJoinSettings::OnDirectText() {
  if (!m_directAllowed) {
    // The greyed choice says why it is not offered.
    MessageBox(Text("TISHI", "bnzjhb") + (m_directRefusal.empty() ? "" : "\n" + m_directRefusal), nullptr,
               MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_direct.SetCheck(BST_CHECKED);
  m_indirect.SetCheck(BST_UNCHECKED);
  ApplyLook(true);
}

// Indirect is always available; direct is unchecked here only when it is enabled.
void CClipJoinSettings::OnIndirectText() {
  if (m_directAllowed) m_direct.SetCheck(BST_UNCHECKED);
  m_indirect.SetCheck(BST_CHECKED);
  ApplyLook(false);
}

// Only the direct label can be greyed, since this dialog has no exact choice; the advice line
// always gets its colour.
HBRUSH CClipJoinSettings::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CSkinnedDialog::OnCtlColor(dc, wnd, ctlColor);
  const int id = wnd != nullptr ? wnd->GetDlgCtrlID() : 0;
  if (id == IDC_JS_ADVICE) dc->SetTextColor(kAdviceColour);
  if (id == IDC_JS_DIRECT_TEXT && !m_directAllowed) dc->SetTextColor(kUnavailableColour);
  return brush;
}

// The name is taken as typed, with no comparison against a first-shown name as in the cut dialog.
void CClipJoinSettings::OnOK() {
  // A name that cleaning leaves empty would make a file of nothing but an extension.
  const std::string name = TrimmedOutputName(GetDlgItemText(IDC_JS_NAME));
  if (name.empty()) {
    MessageBox(Text("TISHI", "xsrwjm"), nullptr, MB_OK | MB_ICONWARNING);
    return;
  }

  // The choice goes into a copy: the caller's settings change only when the join can start. A
  // list without a selection (a stored position past its end) keeps its value and stores nothing.
  JoinOutputSettings chosen = m_joinSettings;
  // Direct counts only when allowed, whatever the check state of a disabled button.
  chosen.direct = m_directAllowed && m_direct.GetCheck() == BST_CHECKED;
  quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  // The extension comes from the codec pair already held and is replaced when a format is
  // selected.
  std::string extension = ExtensionOfCodecPair(chosen.videoCodecName, chosen.audioCodecName);
  if (const std::optional<Choice> format = ChoiceOf(m_formatList)) {
    settings.WriteInt(kJoinSection, "format", format->index);
    const OutputFormat& entry = kOutputFormats[static_cast<size_t>(format->index)];
    chosen.videoCodecName = std::string(entry.videoCodec);
    chosen.audioCodecName = std::string(entry.audioCodec);
    extension = ExtensionOfFormatText(format->text);
  }
  if (const std::optional<Choice> bitRate = ChoiceOf(m_videoBitRateList)) {
    settings.WriteInt(kJoinSection, "quality", bitRate->index);
    // There is no keep entry, so every position is parsed as shown.
    chosen.videoBitRate = BitRateOfText(bitRate->text);
  }
  if (const std::optional<Choice> size = ChoiceOf(m_sizeList)) {
    settings.WriteInt(kJoinSection, "size", size->index);
    // A size text that does not parse shows a warning without returning: the earlier width and
    // height stay and the checks go on.
    if (const std::optional<FrameSize> frame = FrameSizeOfText(size->text)) {
      chosen.outWidth = frame->width;
      chosen.outHeight = frame->height;
    } else {
      MessageBox(Text("TISHI", "zcbzc"), nullptr, MB_OK | MB_ICONWARNING);
    }
  }
  if (const std::optional<Choice> rate = ChoiceOf(m_frameRateList)) {
    settings.WriteInt(kJoinSection, "framerate", rate->index);
    // Stored as the entry's text.
    chosen.frameRateText = rate->text;
  }
  if (const std::optional<Choice> bitRate = ChoiceOf(m_audioBitRateList)) {
    settings.WriteInt(kJoinSection, "audioquality", bitRate->index);
    chosen.audioBitRate = BitRateOfText(bitRate->text);
  }
  if (const std::optional<Choice> rate = ChoiceOf(m_sampleRateList)) {
    settings.WriteInt(kJoinSection, "samplerate", rate->index);
    chosen.sampleRate = SampleRateOfText(rate->text);
  }
  // A channel text that does not parse keeps the earlier count; the channel position is never
  // stored.
  if (const std::optional<Choice> channels = ChoiceOf(m_channelList)) {
    if (const std::optional<int> count = ChannelsOfText(channels->text)) chosen.channels = *count;
  }

  // The container of the chosen format must take the chosen sound, or the job would fail.
  if (!chosen.direct) {
    // Skipped for a direct join, where the lists are disabled.
    if (const std::optional<Choice> format = ChoiceOf(m_formatList);
        format.has_value() && !FormatTakesSampleRate(kOutputFormats[static_cast<size_t>(format->index)],
                                                     chosen.sampleRate)) {
      MessageBox(Text("TISHI", "cylbzc"), nullptr, MB_OK | MB_ICONWARNING);
      return;
    }
  }

  // A relative folder is taken from the home folder; the box shows which.
  const std::string folder = quandle::FolderFromTypedText(GetDlgItemText(IDC_JS_FOLDER));
  // The resolved folder is written back before the check, so the box shows it even when the join
  // is refused.
  SetDlgItemText(IDC_JS_FOLDER, folder);
  // m_requiredBytes is the free space the folder must offer; a refusal leaves the dialog open with
  // the caller's settings unchanged, though the list positions above are already written.
  if (!FolderAcceptedForStart(*this, Texts(), folder, m_requiredBytes)) return;

  // Only after every check has passed do the caller's settings and the output fields change; the
  // folder is stored before EndDialog(IDOK).
  m_joinSettings = chosen;
  m_folder = folder;
  m_fileName = name;
  m_extension = extension;
  StoreOutputFolder(folder);
  EndDialog(IDOK);
}

// A cancelled browse changes nothing; a chosen folder is shown and stored at once, so it outlasts
// a later Close.
void CClipJoinSettings::OnBrowse() {
  const std::optional<std::string> folder = BrowseOutputFolder(this, Texts(), GetDlgItemText(IDC_JS_FOLDER));
  if (!folder.has_value()) return;
  SetDlgItemText(IDC_JS_FOLDER, *folder);
  StoreOutputFolder(*folder);
}

// Ends with IDCANCEL; m_joinSettings and the output fields are left untouched.
void CClipJoinSettings::OnCloseButton() { OnCancel(); }
