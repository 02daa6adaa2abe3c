/*
 * The re-encoding cut's settings dialog. OnInitDialog fills the four lists from the shared tables
 * with their preferred entries selected; data exchange copies the selected texts into the string
 * members; OnBeginCut turns those texts into numbers in the caller's AudioOutputSettings and ends
 * the dialog. Close leaves the caller's settings as they were.
 */
#include "audio_ui/cut_settings_dlg.h"

#include "platform/dc.h"
#include "platform/image.h"
#include "audio_ui/settings_skin.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/right_to_left.h"
#include "shared_ui/skin_palette.h"

namespace {

using namespace quandle::sound;

// The re-encoded cut is always stereo.
constexpr int kCutChannels = 2;

// Each added text and the text to select pass through the same ValueForList conversion, so the
// exact search compares like with like.
template <size_t N>
void FillList(CComboBox& list, const std::array<std::string_view, N>& texts, std::string_view selected) {
  list.ResetContent();
  for (std::string_view text : texts) list.AddString(quandle::ValueForList(text));
  list.SetCurSel(list.FindStringExact(-1, quandle::ValueForList(selected)));
}

}  // namespace

BEGIN_MESSAGE_MAP(CCutSettings, CSkinnedDialog)
  ON_BN_CLICKED(IDC_CS_BEGIN_CUT, &CCutSettings::OnBeginCut)
  ON_BN_CLICKED(IDC_CS_CLOSE, &CCutSettings::OnCloseButton)
END_MESSAGE_MAP()

CCutSettings::CCutSettings(quandle::AudioOutputSettings& cutSettings, CWnd* parent)
    : CSkinnedDialog(IDD_CUT_SETTINGS, parent, kSettingsSkin), m_cutSettings(cutSettings) {}

void CCutSettings::DoDataExchange(CDataExchange* dx) {
  CSkinnedDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CS_BEGIN_CUT, m_beginCutButton);
  DDX_Control(dx, IDC_CS_CLOSE, m_closeButton);
  DDX_Control(dx, IDC_CS_ENCODER, m_encoderList);
  DDX_Control(dx, IDC_CS_BITRATE, m_bitRateList);
  DDX_Control(dx, IDC_CS_SAMPLE_RATE, m_sampleRateList);
  DDX_Control(dx, IDC_CS_CHANNELS, m_channelList);
  DDX_CBString(dx, IDC_CS_ENCODER, m_encoder);
  // Bit rate and sample rate go through ExchangeValueText; encoder and channels through
  // DDX_CBString.
  quandle::ExchangeValueText(dx, IDC_CS_BITRATE, m_bitRate);
  quandle::ExchangeValueText(dx, IDC_CS_SAMPLE_RATE, m_sampleRate);
  DDX_CBString(dx, IDC_CS_CHANNELS, m_channels);
}

BOOL CCutSettings::OnInitDialog() {
  CSkinnedDialog::OnInitDialog();
  m_beginCutButton.SetBitmaps(IDB_BEGIN_CUT_H, IDB_BEGIN_CUT, IDB_BEGIN_CUT, IDB_BEGIN_CUT_H);
  m_closeButton.SetBitmaps(IDB_CLOSE_H, IDB_CLOSE, IDB_CLOSE, IDB_CLOSE_H);
  SetDlgItemText(IDC_CS_FORMAT, std::string(quandle::kMp3FormatText));
  // All visible texts come from the current language's JIEMIAN section, so the dialog follows a
  // language switch each time it opens.
  SetWindowText(Text("JIEMIAN", "jqsz"));
  SetDlgItemText(IDC_CS_REASON, Text("JIEMIAN", "fzsb"));
  SetDlgItemText(IDC_CS_ENCODER_LABEL, Text("JIEMIAN", "bmq"));
  SetDlgItemText(IDC_CS_BITRATE_LABEL, Text("JIEMIAN", "ypzl"));
  SetDlgItemText(IDC_CS_SAMPLE_RATE_LABEL, Text("JIEMIAN", "cyl"));
  m_beginCutButton.SetWindowText(Text("JIEMIAN", "ksjq1"));
  m_beginCutButton.SetCaption(Text("JIEMIAN", "ksjq1"), kCaptionOnAccent);
  FillList(m_sampleRateList, quandle::kSampleRateTexts, quandle::kPreferredSampleRate);
  FillList(m_bitRateList, quandle::kBitRateTexts, quandle::kPreferredBitRate);
  FillList(m_channelList, quandle::kChannelTexts, quandle::kPreferredChannels);
  // A one-entry array lets the same FillList template fill the encoder list.
  const std::array<std::string_view, 1> encoders = {quandle::kEncoderMp3};
  FillList(m_encoderList, encoders, quandle::kEncoderMp3);
  // The members take what the lists show.
  UpdateData(TRUE);
  // Writing back after the read makes the controls and the members agree before the user changes
  // anything.
  UpdateData(FALSE);
  return TRUE;
}

void CCutSettings::OnBeginCut() {
  // When data exchange fails, the dialog stays open and the caller's settings keep their values.
  if (!UpdateData(TRUE)) return;
  // The channel list's choice is not read; the cut gets two channels whatever it shows.
  m_cutSettings.channels = kCutChannels;
  m_cutSettings.encoder = std::string(quandle::kEncoderMp3);
  // An empty or unmatched text parses to 0; "44100 Hz" gives 44100 and "128 kbps" gives 128000 on
  // the next line.
  m_cutSettings.sampleRate = quandle::SampleRateOfText(m_sampleRate);
  m_cutSettings.bitRate = quandle::BitRateOfText(m_bitRate);
  EndDialog(IDOK);
}

// OnCancel ends the dialog without IDOK, so StartCut(true) is not reached.
void CCutSettings::OnCloseButton() { OnCancel(); }



