// The Sound Trimmer's output settings dialogs: the join settings (chosen values, their positions
// in setting.ini, what a later start makes of them) and the re-encoding cut settings.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/join_output_defaults.h"
#include "app/language_table.h"
#include "audio_ui/audio_output_settings.h"
#include "audio_ui/cut_settings_dlg.h"
#include "audio_ui/join_settings_dlg.h"
#include "platform/combo_box.h"
#include "res/sound/resource_ids.h"
#include "tests/platform/qt_app.h"
#include "tests/platform/text_fit.h"
#include "tests/support/program_folder.h"

namespace quandle {

// gtest prints settings through this in failure messages and in PrintToString for SCOPED_TRACE, so
// a case shows as, for example, "MP3 192000 b/s 48000 Hz 2 ch" rather than raw bytes.
void PrintTo(const AudioOutputSettings& s, std::ostream* os) {
  *os << s.encoder << " " << s.bitRate << " b/s " << s.sampleRate << " Hz " << s.channels << " ch";
}

namespace test {
namespace {

using namespace quandle::sound;

// Steps that only look at a dialog close it with this code. It differs from kEndedByGuard, so a
// run the guard had to end can be told apart by DoModal's result.
constexpr int kEndedByTest = 77;
constexpr int kEndedByGuard = -77;
// Twenty seconds: longer than any step here needs. It only ends a run whose step failed to close
// the dialog.
constexpr int kGuardMs = 20000;

// Runs `dlg` modally; `step` runs inside the run once the dialog is up. The guard ends a run
// that a fault left open, so a failure cannot hang the test program.
INT_PTR RunModal(CDialog& dlg, const std::function<void()>& step) {
  // The step's single shot is tied to this local object. If DoModal returns before the timer
  // fires, the object is destroyed with the function, and Qt then drops the call instead of
  // running it against a finished dialog.
  QObject context;
  // A zero-delay single shot only fires from a running event loop, here the one DoModal runs, so
  // `step` sees the dialog already shown.
  QTimer::singleShot(0, &context, step);
  QTimer guard;
  guard.setSingleShot(true);
  // The guard ends the dialog only while it still has a window. A run that closed on its own is
  // left alone.
  QObject::connect(&guard, &QTimer::timeout, [&dlg] {
    if (dlg.GetSafeHwnd() != nullptr) dlg.EndDialog(kEndedByGuard);
  });
  // The guard is local too, so once RunModal returns it cannot fire on a later dialog.
  guard.start(kGuardMs);
  // Blocks until EndDialog or a button ends the run, and returns that code: IDOK and IDCANCEL from
  // the buttons, or the test's own constants.
  return dlg.DoModal();
}

// The cast fails both for a missing control and for one that is not a combo box. The failure is
// recorded, and callers then get an empty list (count 0, no selection) instead of dereferencing
// null.
CComboBox& List(const CDialog& dlg, int id) {
  auto* list = dynamic_cast<CComboBox*>(dlg.GetDlgItem(id));
  EXPECT_NE(list, nullptr) << id;
  static CComboBox none;
  return list != nullptr ? *list : none;
}

std::string Selected(const CDialog& dlg, int id) {
  CComboBox& list = List(dlg, id);
  const int i = list.GetCurSel();
  return i < 0 ? "<none>" : list.GetLBText(i);
}

std::vector<std::string> Entries(const CDialog& dlg, int id) {
  CComboBox& list = List(dlg, id);
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetLBText(i));
  return out;
}

// Picks the entry as a user would (the list shows it and the dialog hears of the choice).
void Choose(CDialog& dlg, int id, const std::string& text) {
  CComboBox& list = List(dlg, id);
  const int i = list.FindStringExact(-1, text);
  // An ASSERT in a void helper returns from Choose only. The step and the test go on, with the
  // failure recorded.
  ASSERT_GE(i, 0) << text;
  list.SetCurSel(i);
  // SetCurSel alone does not notify the dialog. The CBN_SELCHANGE command (control id in the low
  // word, notification in the high word) makes it react as to a user's pick, for example when a
  // changed encoder resets the other lists.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
}

void Click(const CDialog& dlg, int id) {
  CWnd* wnd = dlg.GetDlgItem(id);
  ASSERT_TRUE(wnd != nullptr && wnd->GetSafeHwnd() != nullptr) << id;
  // A real press and release, four pixels inside the control, so the click goes through Qt's own
  // event handling as a user's would.
  QTest::mouseClick(wnd->GetSafeHwnd(), Qt::LeftButton, {}, QPoint(4, 4));
}


// CSettings keeps the texts confirmed with OK across instances, which later openings prefer to
// setting.ini. Forgetting them before and after each test keeps one test's confirmed choice out of
// the next.
class JoinSettings : public QtTest {
 protected:
  void SetUp() override { CSettings::ForgetConfirmedChoice(); }
  void TearDown() override { CSettings::ForgetConfirmedChoice(); }

  // The three selected texts of a run that the test cancels.
  std::vector<std::string> SelectionAtOpening() {
    // The run is ended with EndDialog rather than OK, so this settings object is never filled.
    AudioOutputSettings ignored;
    CSettings dlg(ignored);
    std::vector<std::string> seen;
    RunModal(dlg, [&] {
      seen = {Selected(dlg, IDC_JS_BITRATE), Selected(dlg, IDC_JS_SAMPLE_RATE), Selected(dlg, IDC_JS_CHANNELS)};
      dlg.EndDialog(kEndedByTest);
    });
    return seen;
  }

  // Holds setting.ini and the language files that the dialog reads. SettingsPath lets tests check
  // that no file was written.
  ProgramFolder folder;
};

// With no setting.ini, the first opening selects each list's first entry, leaves `join` as it was,
// and opening and closing alone create no settings file.
TEST_F(JoinSettings, FirstOpeningWithoutSettingsShowsTheDefaults) {
  folder.WriteLanguage("english.ini",
                       "[JIEMIAN]\nyzfa=Format\nbmq=Encoder\nypzl=Quality\ncyl=Rate\ntd=Channels\nqd=Okay\n"
                       "qx=Abort\ncssz=Join output\n");
  AudioOutputSettings join;
  const AudioOutputSettings before = join;
  CSettings dlg(join);
  std::vector<std::string> selected, labels;
  std::vector<std::vector<std::string>> lists;
  // Starts true and is ANDed over every unused control, so any one that has entries or is enabled
  // makes it false.
  bool unusedEmptyAndDisabled = true;
  RunModal(dlg, [&] {
    selected = {Selected(dlg, IDC_JS_ENCODER), Selected(dlg, IDC_JS_BITRATE), Selected(dlg, IDC_JS_SAMPLE_RATE),
                Selected(dlg, IDC_JS_CHANNELS)};
    lists = {Entries(dlg, IDC_JS_BITRATE), Entries(dlg, IDC_JS_SAMPLE_RATE), Entries(dlg, IDC_JS_CHANNELS)};
    labels = {dlg.GetWindowText(), dlg.GetDlgItemText(IDC_JS_FORMAT_LABEL), dlg.GetDlgItemText(IDC_JS_FORMAT)};
    for (int id = IDC_JS_UNUSED_FIRST; id <= IDC_JS_UNUSED_LAST; ++id) {
      unusedEmptyAndDisabled = unusedEmptyAndDisabled && List(dlg, id).GetCount() == 0 &&
                               !dlg.GetDlgItem(id)->IsWindowEnabled();
    }
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_EQ(selected, (std::vector<std::string>{"MP3", "32 kbps", "22050 Hz", "1 Channel Mono"}));
  EXPECT_EQ(lists[0], (std::vector<std::string>{"32 kbps", "48 kbps", "64 kbps", "80 kbps", "96 kbps", "128 kbps",
                                                "160 kbps", "192 kbps", "256 kbps", "320 kbps"}));
  EXPECT_EQ(lists[1], (std::vector<std::string>{"22050 Hz", "24000 Hz", "32000 Hz", "44100 Hz", "48000 Hz"}));
  EXPECT_EQ(lists[2], (std::vector<std::string>{"1 Channel Mono", "2 Channel Stereo"}));
  // No setting.ini: English, whose file this folder holds.
  EXPECT_EQ(labels, (std::vector<std::string>{"Join output", "Format", "MP3 - MPEG Layer-3 Audio(*.MP3)"}));
  EXPECT_TRUE(unusedEmptyAndDisabled);
  EXPECT_EQ(join, before);
  EXPECT_FALSE(std::filesystem::exists(folder.SettingsPath()));
}

TEST_F(JoinSettings, LabelsComeFromTheLanguageFile) {
  folder.WriteSettings("[LANGUAGE]\nfile=english.ini\n");
  folder.WriteLanguage("english.ini",
                       "[JIEMIAN]\nyzfa=Format\nbmq=Encoder\nypzl=Quality\ncyl=Rate\ntd=Channels\nqd=Okay\n"
                       "qx=Abort\ncssz=Join output\n");
  AudioOutputSettings join;
  CSettings dlg(join);
  std::vector<std::string> texts;
  RunModal(dlg, [&] {
    for (int id : {IDC_JS_FORMAT_LABEL, IDC_JS_ENCODER_LABEL, IDC_JS_BITRATE_LABEL, IDC_JS_SAMPLE_RATE_LABEL,
                   IDC_JS_CHANNELS_LABEL, IDOK, IDCANCEL}) {
      texts.push_back(dlg.GetDlgItemText(id));
    }
    texts.push_back(dlg.GetWindowText());
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"Format", "Encoder", "Quality", "Rate", "Channels", "Okay", "Abort",
                                             "Join output"}));
}

// Positions, not values, are stored. "192 kbps" is entry 7 of 32, 48, 64, 80, 96, 128, 160, 192…;
// "48000 Hz" is entry 4; "2 Channel Stereo" is entry 1.
TEST_F(JoinSettings, OkFillsTheSettingsAndStoresThePositions) {
  AudioOutputSettings join;
  CSettings dlg(join);
  const INT_PTR result = RunModal(dlg, [&] {
    Choose(dlg, IDC_JS_BITRATE, "192 kbps");
    Choose(dlg, IDC_JS_SAMPLE_RATE, "48000 Hz");
    Choose(dlg, IDC_JS_CHANNELS, "2 Channel Stereo");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(join, (AudioOutputSettings{"MP3", 192000, 48000, 2}));
  const SettingsFile settings = folder.Settings();
  EXPECT_EQ(settings.ReadString("JOIN", "audioquality"), "7");
  EXPECT_EQ(settings.ReadString("JOIN", "samplerate"), "4");
  EXPECT_EQ(settings.ReadString("JOIN", "channel"), "1");
  // The next start of the program joins with the same values, and the next opening shows them.
  EXPECT_EQ(LoadJoinSettings(settings), join);
  EXPECT_EQ(SelectionAtOpening(), (std::vector<std::string>{"192 kbps", "48000 Hz", "2 Channel Stereo"}));
}

// The stored positions 2, 1, 0 would mean 64 kbps, 24000 Hz and mono. Choosing the encoder resets
// all three lists to its preferred 128 kbps, 44100 Hz and stereo. Only the lists a case picks
// again change from there, and the stored result reads back to the same values.
TEST_F(JoinSettings, StoredPositionsMeanTheSameValuesAfterAnEncoderChange) {
  struct Case {
    std::vector<std::pair<int, std::string>> choicesAfterChange;
    AudioOutputSettings expected;
  };
  const Case cases[] = {
      {{}, {"MP3", 128000, 44100, 2}},  // the encoder's preferred values
      {{{IDC_JS_SAMPLE_RATE, "22050 Hz"}, {IDC_JS_BITRATE, "32 kbps"}}, {"MP3", 32000, 22050, 2}},
      {{{IDC_JS_BITRATE, "48 kbps"}, {IDC_JS_CHANNELS, "1 Channel Mono"}}, {"MP3", 48000, 44100, 1}},
      {{{IDC_JS_SAMPLE_RATE, "24000 Hz"}, {IDC_JS_BITRATE, "320 kbps"}}, {"MP3", 320000, 24000, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected));
    // Written again for each case, because the previous case's OK overwrote the positions.
    folder.WriteSettings("[JOIN]\naudioquality=2\nsamplerate=1\nchannel=0\n");
    AudioOutputSettings join;
    CSettings dlg(join);
    std::vector<std::string> afterChange;
    const INT_PTR result = RunModal(dlg, [&] {
      Choose(dlg, IDC_JS_ENCODER, "MP3");
      afterChange = {Selected(dlg, IDC_JS_BITRATE), Selected(dlg, IDC_JS_SAMPLE_RATE), Selected(dlg, IDC_JS_CHANNELS)};
      for (const auto& [id, text] : c.choicesAfterChange) Choose(dlg, id, text);
      Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(afterChange, (std::vector<std::string>{"128 kbps", "44100 Hz", "2 Channel Stereo"}));
    EXPECT_EQ(join, c.expected);
    EXPECT_EQ(LoadJoinSettings(folder.Settings()), c.expected);
  }
}

// A position from the file selects that entry: 9 is the last bit rate, "320 kbps". Any position
// past a list's end falls back to the encoder's preferred entry, 128 kbps, 44100 Hz and stereo,
// and not to the first entry.
TEST_F(JoinSettings, FirstOpeningKeepsTheStoredPositions) {
  struct Case {
    const char* settings;
    std::vector<std::string> selected;  // bit rate, sample rate, channels
  };
  const Case cases[] = {
      {"[JOIN]\naudioquality=7\nsamplerate=4\nchannel=1\n", {"192 kbps", "48000 Hz", "2 Channel Stereo"}},
      {"[JOIN]\naudioquality=9\nsamplerate=0\nchannel=0\n", {"320 kbps", "22050 Hz", "1 Channel Mono"}},
      // Past the end of a list: the default entry (an empty choice would store nonsense on OK).
      {"[JOIN]\naudioquality=10\nsamplerate=9\nchannel=7\n", {"128 kbps", "44100 Hz", "2 Channel Stereo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    folder.WriteSettings(c.settings);
    EXPECT_EQ(SelectionAtOpening(), c.selected);
  }
}

// All three confirmed texts win, even the one never touched. Channels stay "1 Channel Mono" from
// the first opening's default, although the edited file's channel=1 would mean stereo.
TEST_F(JoinSettings, TextsConfirmedInThisRunWinOverTheFile) {
  AudioOutputSettings join;
  CSettings dlg(join);
  RunModal(dlg, [&] {
    Choose(dlg, IDC_JS_BITRATE, "256 kbps");
    Choose(dlg, IDC_JS_SAMPLE_RATE, "32000 Hz");
    Click(dlg, IDOK);
  });
  folder.WriteSettings("[JOIN]\naudioquality=0\nsamplerate=0\nchannel=1\n");  // edited behind our back
  EXPECT_EQ(SelectionAtOpening(), (std::vector<std::string>{"256 kbps", "32000 Hz", "1 Channel Mono"}));
}

// Return on the bit rate list and on the OK button, and Enter on the dialog, all leave it open.
// Escape sent to a child list still cancels.
TEST_F(JoinSettings, EnterDoesNotCloseAndEscapeCancels) {
  AudioOutputSettings join;
  const AudioOutputSettings before = join;
  CSettings dlg(join);
  bool shownAfterEnter = false;
  const INT_PTR result = RunModal(dlg, [&] {
    Choose(dlg, IDC_JS_BITRATE, "320 kbps");
    for (int id : {IDC_JS_BITRATE, IDOK}) {
      QWidget* w = dlg.GetDlgItem(id)->GetSafeHwnd();
      w->setFocus();
      QTest::keyClick(w, Qt::Key_Return);
    }
    QTest::keyClick(dlg.GetSafeHwnd(), Qt::Key_Enter);
    shownAfterEnter = dlg.GetSafeHwnd()->isVisible();
    QTest::keyClick(dlg.GetDlgItem(IDC_JS_BITRATE)->GetSafeHwnd(), Qt::Key_Escape);
  });
  EXPECT_TRUE(shownAfterEnter);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(join, before);
  EXPECT_FALSE(std::filesystem::exists(folder.SettingsPath()));
  // Default selections show that the 320 kbps pick was never confirmed, so nothing was kept for
  // later openings.
  EXPECT_EQ(SelectionAtOpening(), (std::vector<std::string>{"32 kbps", "22050 Hz", "1 Channel Mono"}));
}

TEST_F(JoinSettings, CancelChangesNothing) {
  folder.WriteSettings("[JOIN]\naudioquality=1\nsamplerate=2\nchannel=0\n");
  AudioOutputSettings join;
  const AudioOutputSettings before = join;
  CSettings dlg(join);
  const INT_PTR result = RunModal(dlg, [&] {
    Choose(dlg, IDC_JS_BITRATE, "320 kbps");
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(join, before);
  // The stored position 1 survives the 320 kbps pick, because Cancel writes nothing.
  EXPECT_EQ(folder.Settings().ReadString("JOIN", "audioquality"), "1");
}

// The cut dialog stores nothing, so this fixture has no confirmed choice to forget and only
// provides the program folder.
class CutSettings : public QtTest {
 protected:
  ProgramFolder folder;
};

// In every language both settings dialogs show every text whole.
TEST_F(CutSettings, EveryTextOfBothDialogsFitsInEveryLanguage) {
  // Each language file shipped in the source tree is copied into the program folder and named in
  // setting.ini before both dialogs are opened and every control's text is checked.
  const std::filesystem::path languages = std::filesystem::path(QUANDLE_SOURCE_DIR) / "res/sound/languages";
  for (const std::string& file : LanguageFileNames(Program::Sound)) {
    SCOPED_TRACE(file);
    // Binary mode copies the bytes unchanged, and the two istreambuf_iterators read the whole
    // file.
    std::ifstream in(languages / file, std::ios::binary);
    folder.WriteLanguage(file, std::string(std::istreambuf_iterator<char>(in), {}));
    folder.WriteSettings("[LANGUAGE]\nfile=" + file + "\n");
    AudioOutputSettings cut;
    CCutSettings cutDialog(cut);
    RunModal(cutDialog, [&] {
      SCOPED_TRACE("cut settings");
      ExpectEveryTextFits(*cutDialog.GetSafeHwnd());
      cutDialog.EndDialog(kEndedByTest);
    });
    AudioOutputSettings join;
    CSettings joinDialog(join);
    RunModal(joinDialog, [&] {
      SCOPED_TRACE("join settings");
      ExpectEveryTextFits(*joinDialog.GetSafeHwnd());
      joinDialog.EndDialog(kEndedByTest);
    });
  }
}

TEST_F(CutSettings, BeginCutGivesTheChosenMp3) {
  struct Case {
    std::optional<std::string> bitRate, sampleRate;  // nothing: keep what the dialog offers
    AudioOutputSettings expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {"MP3", 128000, 44100, 2}},
      {"320 kbps", "22050 Hz", {"MP3", 320000, 22050, 2}},
      {"32 kbps", "48000 Hz", {"MP3", 32000, 48000, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected));
    // Starts from values no case expects, so any field that Begin Cut failed to fill shows up.
    // Channels always come back as 2, because no case picks them.
    AudioOutputSettings cut{"WAV", 1, 1, 1};
    CCutSettings dlg(cut);
    const INT_PTR result = RunModal(dlg, [&] {
      if (c.bitRate) Choose(dlg, IDC_CS_BITRATE, *c.bitRate);
      if (c.sampleRate) Choose(dlg, IDC_CS_SAMPLE_RATE, *c.sampleRate);
      Click(dlg, IDC_CS_BEGIN_CUT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(cut, c.expected);
  }
  // Checked once after every case: the cut dialog never writes setting.ini.
  EXPECT_FALSE(std::filesystem::exists(folder.SettingsPath()));  // nothing is stored
}

// The format line is the template's; the button says the language's word (built-in English here).
TEST_F(CutSettings, OpensWithTheTextsAndThePreferredValues) {
  AudioOutputSettings cut;
  CCutSettings dlg(cut);
  std::vector<std::string> selected, texts;
  RunModal(dlg, [&] {
    selected = {Selected(dlg, IDC_CS_ENCODER), Selected(dlg, IDC_CS_BITRATE), Selected(dlg, IDC_CS_SAMPLE_RATE),
                Selected(dlg, IDC_CS_CHANNELS)};
    texts = {dlg.GetDlgItemText(IDC_CS_FORMAT), dlg.GetDlgItemText(IDC_CS_BEGIN_CUT)};
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_EQ(selected, (std::vector<std::string>{"MP3", "128 kbps", "44100 Hz", "2 Channel Stereo"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"MP3 - MPEG Layer-3 Audio(*.MP3)", "Start Cut"}));
}

// The Close button and Escape both return IDCANCEL and leave `cut` as it was, even after 320 kbps
// was picked.
TEST_F(CutSettings, CloseAndEscapeCancel) {
  for (bool useEscape : {false, true}) {
    AudioOutputSettings cut{"WAV", 1, 1, 1};
    const AudioOutputSettings before = cut;
    CCutSettings dlg(cut);
    const INT_PTR result = RunModal(dlg, [&] {
      Choose(dlg, IDC_CS_BITRATE, "320 kbps");
      if (useEscape) {
        QTest::keyClick(dlg.GetSafeHwnd(), Qt::Key_Escape);
      } else {
        Click(dlg, IDC_CS_CLOSE);
      }
    });
    EXPECT_EQ(result, IDCANCEL) << useEscape;
    EXPECT_EQ(cut, before);
  }
}

TEST(AudioOutputTexts, NumbersAreReadInFrontOfTheirUnits) {
  struct Case {
    const char* text;
    int sampleRate;
    int bitRate;
    std::optional<int> channels;
  };
  const Case cases[] = {
      {"44100 Hz", 44100, 0, std::nullopt},
      {"128 kbps", 0, 128000, std::nullopt},
      {"22.5 kbps", 0, 22500, std::nullopt},
      {"fast kbps", 0, 0, std::nullopt},
      {"", 0, 0, std::nullopt},
      {"1 Channel Mono", 0, 0, 1},
      {"2 Channel Stereo", 0, 0, 2},
      {"5.1 Channel", 0, 0, 6},
      {"3 Channel", 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SampleRateOfText(c.text), c.sampleRate);
    EXPECT_EQ(BitRateOfText(c.text), c.bitRate);
    EXPECT_EQ(ChannelsOfText(c.text), c.channels);
  }
}

// For each list position i, the value the entry's text shows equals what the start-up reading
// makes of a stored i. For example, entry 7, "192 kbps", gives 192000 both ways, so a position
// written on OK and read at the next start means the same value.
TEST(AudioOutputTexts, ListPositionsMeanWhatTheStartUpReadingMakesOfThem) {
  for (size_t i = 0; i < kBitRateTexts.size(); ++i) {
    EXPECT_EQ(BitRateOfText(kBitRateTexts[i]), JoinAudioBitRate(static_cast<int>(i))) << i;
  }
  for (size_t i = 0; i < kSampleRateTexts.size(); ++i) {
    EXPECT_EQ(SampleRateOfText(kSampleRateTexts[i]), JoinSampleRate(static_cast<int>(i))) << i;
  }
  for (size_t i = 0; i < kChannelTexts.size(); ++i) {
    EXPECT_EQ(ChannelsOfText(kChannelTexts[i]), JoinChannels(static_cast<int>(i))) << i;
  }
}

}  // namespace
}  // namespace test
}  // namespace quandle
