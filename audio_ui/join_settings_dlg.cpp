#include "audio_ui/join_settings_dlg.h"

#include <algorithm>

#include "app/language_table.h"
#include "app/settings_file.h"
#include "platform/dc.h"
#include "platform/image.h"
#include "audio_ui/settings_skin.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/right_to_left.h"

namespace {

using namespace quandle::sound;

constexpr const char* kJoinSection = "JOIN";
constexpr const char* kBitRateKey = "audioquality";
constexpr const char* kSampleRateKey = "samplerate";
constexpr const char* kChannelKey = "channel";
// The channel list: entry i is i + 1 channels; two are chosen by a fresh choice of encoder.
constexpr int kPreferredChannelIndex = 1;

// The texts of the last OK in this process; empty until then.
struct ConfirmedChoice {
  bool confirmed = false;
  std::string bitRate;
  std::string sampleRate;
  int channelIndex = 0;  // the channel list's texts are the language's
};
ConfirmedChoice& Confirmed() {
  static ConfirmedChoice choice;
  return choice;
}

template <size_t N>
void FillList(CComboBox& list, const std::array<std::string_view, N>& texts) {
  list.ResetContent();
  for (std::string_view text : texts) list.AddString(quandle::ValueForList(text));
}

// Selects the entry whose text is `text`.
void SelectText(CComboBox& list, std::string_view text) { list.SetCurSel(list.FindStringExact(-1, quandle::ValueForList(text))); }

// Selects entry `index`; an index outside the list (a hand-edited or damaged setting.ini) selects
// the entry `fallback`, the value the window uses for such an index.
void SelectStored(CComboBox& list, int index, std::string_view fallback) {
  if (index >= 0 && index < list.GetCount()) {
    list.SetCurSel(index);
  } else {
    SelectText(list, fallback);
  }
}

// Loading a list from its member selects the first entry starting with the text; an empty text
// (nothing confirmed yet) keeps the position the list has.
void ExchangeListText(CDataExchange* dx, int id, std::string& text) {
  if (dx->m_bSaveAndValidate || !text.empty()) quandle::ExchangeValueText(dx, id, text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettings, CSkinnedDialog)
  ON_CBN_SELCHANGE(IDC_JS_ENCODER, &CSettings::OnEncoderChanged)
END_MESSAGE_MAP()

CSettings::CSettings(quandle::AudioOutputSettings& joinSettings, CWnd* parent)
    : CSkinnedDialog(IDD_JOIN_SETTINGS, parent, kSettingsSkin), m_joinSettings(joinSettings) {}

void CSettings::ForgetConfirmedChoice() { Confirmed() = ConfirmedChoice{}; }

void CSettings::DoDataExchange(CDataExchange* dx) {
  CSkinnedDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, m_okButton);
  DDX_Control(dx, IDCANCEL, m_cancelButton);
  DDX_Control(dx, IDC_JS_ENCODER, m_encoderList);
  DDX_Control(dx, IDC_JS_BITRATE, m_bitRateList);
  DDX_Control(dx, IDC_JS_SAMPLE_RATE, m_sampleRateList);
  DDX_Control(dx, IDC_JS_CHANNELS, m_channelList);
  ExchangeListText(dx, IDC_JS_ENCODER, m_encoder);
  ExchangeListText(dx, IDC_JS_BITRATE, m_bitRate);
  ExchangeListText(dx, IDC_JS_SAMPLE_RATE, m_sampleRate);
  ExchangeListText(dx, IDC_JS_CHANNELS, m_channels);
}

BOOL CSettings::OnInitDialog() {
  m_encoder.clear();
  m_bitRate.clear();
  m_sampleRate.clear();
  m_channels.clear();
  CSkinnedDialog::OnInitDialog();
  m_okButton.SetBitmaps(IDB_OK_H, IDB_OK, IDB_OK_H, IDB_OK_H);
  m_cancelButton.SetBitmaps(IDB_CANCEL_H, IDB_CANCEL, IDB_CANCEL, IDB_CANCEL_H);
  ApplyLanguage();

  SetDlgItemText(IDC_JS_FORMAT, std::string(quandle::kMp3FormatText));
  for (int id = IDC_JS_UNUSED_FIRST; id <= IDC_JS_UNUSED_LAST; ++id) {
    if (auto* unused = dynamic_cast<CComboBox*>(GetDlgItem(id))) unused->ResetContent();
    if (CWnd* unused = GetDlgItem(id)) unused->EnableWindow(FALSE);
  }

  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  FillValueLists();
  SelectStored(m_sampleRateList, settings.ReadInt(kJoinSection, kSampleRateKey, 0), quandle::kPreferredSampleRate);
  SelectStored(m_bitRateList, settings.ReadInt(kJoinSection, kBitRateKey, 0), quandle::kPreferredBitRate);
  const int storedChannels = settings.ReadInt(kJoinSection, kChannelKey, 0);
  m_channelList.SetCurSel(storedChannels >= 0 && storedChannels < m_channelList.GetCount() ? storedChannels
                                                                                            : kPreferredChannelIndex);
  m_encoderList.ResetContent();
  m_encoderList.AddString(std::string(quandle::kEncoderMp3));
  m_encoder = std::string(quandle::kEncoderMp3);

  if (Confirmed().confirmed) {
    m_bitRate = Confirmed().bitRate;
    m_sampleRate = Confirmed().sampleRate;
    m_channels = m_channelList.GetLBText(Confirmed().channelIndex);
  }
  UpdateData(FALSE);
  return TRUE;
}

void CSettings::ApplyLanguage() {
  const auto text = [this](const char* key) { return Text("JIEMIAN", key); };
  SetDlgItemText(IDC_JS_FORMAT_LABEL, text("yzfa"));
  SetDlgItemText(IDC_JS_ENCODER_LABEL, text("bmq"));
  SetDlgItemText(IDC_JS_BITRATE_LABEL, text("ypzl"));
  SetDlgItemText(IDC_JS_SAMPLE_RATE_LABEL, text("cyl"));
  SetDlgItemText(IDC_JS_CHANNELS_LABEL, text("td"));
  m_okButton.SetWindowText(text("qd"));
  m_cancelButton.SetWindowText(text("qx"));
  SetWindowText(text("cssz"));
}

void CSettings::FillValueLists() {
  FillList(m_sampleRateList, quandle::kSampleRateTexts);
  FillList(m_bitRateList, quandle::kBitRateTexts);
  // One channel, two channels: in the language's words.
  m_channelList.ResetContent();
  m_channelList.AddString(Text("JIEMIAN", "dsd"));
  m_channelList.AddString(Text("JIEMIAN", "ssd"));
}

void CSettings::OnEncoderChanged() {
  // A fresh encoder starts from its preferred values; the lists keep their one order.
  FillValueLists();
  SelectText(m_sampleRateList, quandle::kPreferredSampleRate);
  SelectText(m_bitRateList, quandle::kPreferredBitRate);
  m_channelList.SetCurSel(kPreferredChannelIndex);
}

void CSettings::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_joinSettings.sampleRate = quandle::SampleRateOfText(m_sampleRate);
  const int channelIndex = m_channelList.GetCurSel();
  if (channelIndex >= 0) m_joinSettings.channels = channelIndex + 1;
  m_joinSettings.bitRate = quandle::BitRateOfText(m_bitRate);
  m_joinSettings.encoder = m_encoder;

  ConfirmedChoice& confirmed = Confirmed();
  confirmed.confirmed = true;
  confirmed.bitRate = m_bitRate;
  confirmed.sampleRate = m_sampleRate;
  confirmed.channelIndex = std::max(channelIndex, 0);

  quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  settings.WriteInt(kJoinSection, kBitRateKey, m_bitRateList.GetCurSel());
  settings.WriteInt(kJoinSection, kSampleRateKey, m_sampleRateList.GetCurSel());
  settings.WriteInt(kJoinSection, kChannelKey, m_channelList.GetCurSel());
  EndDialog(IDOK);
}

BOOL CSettings::PreTranslateMessage(MSG* msg) {
  // Enter does not end the dialog; only OK does.
  if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  return CSkinnedDialog::PreTranslateMessage(msg);
}

void CSettings::OnPaint() {
  // The erase drew the whole picture; the controls paint themselves.
  CPaintDC dc(this);
}



