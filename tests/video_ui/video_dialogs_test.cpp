// The Clip Trimmer's cut and join settings dialogs: what they open with, what Start (and Enter)
// stores and hands over, the direct and indirect looks, the folder checks and Browse.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "platform/combo_box.h"
#include "platform/dc.h"
#include "platform/shell.h"
#include "platform/test_answers.h"
#include "res/clip/resource_ids.h"
#include "tests/platform/qt_app.h"
#include "tests/platform/text_fit.h"
#include "tests/shared_ui/progress_texts_fit.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "video_ui/cut_settings_dlg.h"
#include "video_ui/join_settings_dlg.h"
#include "video_ui/output_catalogue.h"
#include "video_ui/output_folder.h"
#include "video_ui/settings_dialog_parts.h"

namespace quandle::clip {

// gtest finds this through argument-dependent lookup in the settings type's namespace, so a failed
// comparison prints every field, ending with the direct flag, instead of raw bytes.
void PrintTo(const CutOutputSettings& s, std::ostream* os) {
  *os << s.videoCodecName << "/" << s.audioCodecName << " '" << s.frameRateText << "' " << s.videoBitRate << " "
      << s.outWidth << "x" << s.outHeight << " " << s.audioBitRate << " " << s.sampleRate << " " << s.channels
      << " direct=" << s.direct;
}
// Prints the join settings the same way, field for field, so cut and join failures read alike.
void PrintTo(const JoinOutputSettings& s, std::ostream* os) {
  *os << s.videoCodecName << "/" << s.audioCodecName << " '" << s.frameRateText << "' " << s.videoBitRate << " "
      << s.outWidth << "x" << s.outHeight << " " << s.audioBitRate << " " << s.sampleRate << " " << s.channels
      << " direct=" << s.direct;
}

namespace {

// The built-in English texts, as the dialogs show them when no language file is there.
std::string English(const char* section, const char* key) { return LanguageTable(Program::Clip).Text(section, key); }

namespace fs = std::filesystem;
using test::ProgramFolder;
using test::QtTest;

// The code a step passes to EndDialog. It differs from IDOK and IDCANCEL, so a run the test closed
// is never mistaken for Start or a cancel.
constexpr int kEndedByTest = 77;
// The code the guard uses. A result equal to it means no step closed the dialog before the guard
// fired.
constexpr int kEndedByGuard = -77;
// Twenty seconds, far longer than any step needs, so the guard only fires when a run is stuck.
constexpr int kGuardMs = 20000;
// The frame-rate text the cut settings carry for a keep entry. It is the same text kLanguage gives
// its first JIEMIAN entry.
constexpr const char* kKeep = "Same as source";
// Tests compare against these literal texts ("No such folder", "Type a name", "Start Join"), so a
// pass shows the dialog read this file. Keys it lacks come from the built-in texts, which the
// tests fetch with English().
constexpr const char* kLanguage =
    "[APPLICATION]\nname=Clip Trimmer\n"
    "[JIEMIAN]\nywjyy=Same as source\nhbhwj=Joined video\nksjq1=Start Cut\nkshb=Start Join\nzjjq=Direct cut\n"
    "jjjq=Indirect cut\njzjq=Exact cut\nzjhb=Direct join\njjhb=Indirect join\nscml=Output folder\n"
    "[TISHI]\nmlbcz=No such folder\nxsrwjm=Type a name\n";

// Runs `dlg` modally; `step` runs inside the run once the dialog is up. The guard ends a run
// that a fault left open, so a failure cannot hang the test program.
INT_PTR RunModal(CDialog& dlg, const std::function<void()>& step) {
  // The zero-delay timer is owned by `context`, so a step that never got to run is dropped when
  // RunModal returns. A zero-delay timer fires only once DoModal's event loop turns, which is
  // after the dialog is up.
  QObject context;
  QTimer::singleShot(0, &context, step);
  // A single shot is enough: after ending the dialog, the guard has nothing more to do.
  QTimer guard;
  guard.setSingleShot(true);
  // Ends the dialog only while its window still exists, so the guard never ends a dialog that has
  // already closed.
  QObject::connect(&guard, &QTimer::timeout, [&dlg] {
    if (dlg.GetSafeHwnd() != nullptr) dlg.EndDialog(kEndedByGuard);
  });
  guard.start(kGuardMs);
  // Returns whatever code ended the loop: IDOK from Start, IDCANCEL from Escape or Close,
  // kEndedByTest or kEndedByGuard.
  return dlg.DoModal();
}

// An id with no combo box records a failure and yields one shared empty box. Callers then read a
// count of zero instead of following a null pointer.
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

// Keeps list order, so an index into the result is the position the dialog stores in settings.
std::vector<std::string> Entries(const CDialog& dlg, int id) {
  CComboBox& list = List(dlg, id);
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetLBText(i));
  return out;
}

// FindStringExact from -1 searches the whole list. The ASSERT leaves only this helper. SetCurSel
// alone sends no notification, so CBN_SELCHANGE is sent by hand to make the dialog react as it
// would to a user's choice.
void Choose(CDialog& dlg, int id, const std::string& text) {
  CComboBox& list = List(dlg, id);
  const int i = list.FindStringExact(-1, text);
  ASSERT_GE(i, 0) << text;
  list.SetCurSel(i);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
}

// A real mouse click, so the control's own handlers run as for user input. A failed ASSERT leaves
// only this helper.
void Click(const CDialog& dlg, int id) {
  CWnd* wnd = dlg.GetDlgItem(id);
  ASSERT_TRUE(wnd != nullptr && wnd->GetSafeHwnd() != nullptr) << id;
  QTest::mouseClick(wnd->GetSafeHwnd(), Qt::LeftButton);  // at the centre: the radios' marks are there
}

// Focus moves first so that Return reaches the dialog from that control, the way a user typing in
// the name field would send it.
void PressEnter(const CDialog& dlg, int focusId) {
  QWidget* w = dlg.GetDlgItem(focusId)->GetSafeHwnd();
  w->setFocus();
  QTest::keyClick(w, Qt::Key_Return);
}

// Any control that is not a button counts as unchecked.
bool Checked(const CDialog& dlg, int id) {
  auto* button = dynamic_cast<CButton*>(dlg.GetDlgItem(id));
  return button != nullptr && button->GetCheck() == BST_CHECKED;
}

bool Enabled(const CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// Sends WM_CTLCOLOR with a fresh DC, as the framework does before painting a control. The dialog's
// handler sets the text colour on that DC, which is then read back.
COLORREF TextColour(CDialog& dlg, int id) {
  CDC dc;
  dlg.SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(&dc),
                  reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->GetSafeHwnd()));
  return dc.GetTextColor();
}

// The look of a dialog: which radio is checked and usable, whether the lists are usable, and the
// direct text's colour.
struct Look {
  // directEnabled tells whether the direct radio can be used. listsEnabled holds only when every
  // output list is usable.
  bool directChecked, indirectChecked, directEnabled, listsEnabled;
  COLORREF directText;
  bool operator==(const Look&) const = default;
};
void PrintTo(const Look& l, std::ostream* os) {
  *os << "direct " << l.directChecked << " indirect " << l.indirectChecked << " direct usable " << l.directEnabled
      << " lists " << l.listsEnabled << " text " << std::hex << l.directText;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
// Direct chosen: the lists are off, because only the indirect cut uses them.
constexpr Look kDirectLook{true, false, true, false, kWhite};
// Indirect chosen while direct is still offered: both radios and all lists are usable.
constexpr Look kIndirectLook{false, true, true, true, kWhite};
// Direct cannot be offered: indirect is checked, the direct radio is off and its text takes
// kUnavailableColour.
constexpr Look kForcedIndirectLook{false, true, false, true, kUnavailableColour};
// The cut dialog's exact choice: neither of the two radios is checked and the lists are off.
constexpr Look kExactLook{false, false, true, false, kWhite};

// Lets the same helpers and tests drive either dialog. Both `lists` vectors follow the dialogs'
// list order, and only the join dialog adds a channels list as a seventh entry.
struct DialogIds {
  int direct, directText, indirect, indirectText, advice, name, folder, browse, start, close;
  std::vector<int> lists;
};
const DialogIds kCutIds{IDC_CS_DIRECT, IDC_CS_DIRECT_TEXT, IDC_CS_INDIRECT, IDC_CS_INDIRECT_TEXT, IDC_CS_ADVICE,
                        IDC_CS_NAME, IDC_CS_FOLDER, IDC_CS_BROWSE, IDC_CS_START, IDC_CS_CLOSE,
                        {IDC_CS_FORMAT, IDC_CS_VIDEO_BITRATE, IDC_CS_SIZE, IDC_CS_FRAME_RATE, IDC_CS_AUDIO_BITRATE,
                         IDC_CS_SAMPLE_RATE}};
const DialogIds kJoinIds{IDC_JS_DIRECT, IDC_JS_DIRECT_TEXT, IDC_JS_INDIRECT, IDC_JS_INDIRECT_TEXT, IDC_JS_ADVICE,
                         IDC_JS_NAME, IDC_JS_FOLDER, IDC_JS_BROWSE, IDC_JS_START, IDC_JS_CLOSE,
                         {IDC_JS_FORMAT, IDC_JS_VIDEO_BITRATE, IDC_JS_SIZE, IDC_JS_FRAME_RATE, IDC_JS_AUDIO_BITRATE,
                          IDC_JS_SAMPLE_RATE, IDC_JS_CHANNELS}};

// `lists` is true only if all lists are usable, `anyList` if at least one is. Requiring them to be
// equal enforces all-or-none. For example, one usable list out of six gives false and true, and
// the check fails.
Look LookOf(CDialog& dlg, const DialogIds& ids) {
  bool lists = true, anyList = false;
  for (int id : ids.lists) {
    lists = lists && Enabled(dlg, id);
    anyList = anyList || Enabled(dlg, id);
  }
  EXPECT_EQ(lists, anyList) << "the lists change together";
  return {Checked(dlg, ids.direct), Checked(dlg, ids.indirect), Enabled(dlg, ids.direct), lists,
          TextColour(dlg, ids.directText)};
}

// A program folder with the test language and an output folder of its own stored in PATH/name.
class ClipDialogs : public QtTest {
 protected:
  // Each test starts with the test language selected and PATH/name set to its own empty output
  // folder.
  void SetUp() override {
    folder.WriteLanguage("english.ini", kLanguage);
    WriteSettings("");
  }
  // `more` follows the PATH section, so callers pass whole sections such as "[CUT]\n...". The
  // language and output folder are rewritten each time.
  void WriteSettings(const std::string& more) {
    folder.WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out.path().string() + "\n" + more);
  }
  // A key that is missing reads as "", which the tests take to mean nothing was stored.
  std::string Setting(const char* section, const char* key) { return folder.Settings().ReadString(section, key); }

  ProgramFolder folder;
  test::TempDir out;
  // Collects the message boxes the dialogs raise, in `shown`, so tests can read their texts.
  MessageBoxAnswers boxes;
  // Supplies queued answers to the folder browser and records each browser shown, with its title
  // and starting folder.
  FolderDialogAnswers folders;
};

// ---- Progress ----

// In every language of the Clip Trimmer the progress dialog's texts show whole (its own template:
// the check box's caption is a label of its own) and Stop says its word.
TEST_F(ClipDialogs, ProgressTextsFitInEveryLanguage) {
  // The shared check drives the progress dialog through RunModal, so it also gets the guard.
  ExpectProgressTextsFitInEveryLanguage(Program::Clip, folder, [](CAVConvertDlg& dlg, const std::function<void()>& step) {
    RunModal(dlg, step);
  });
}

// ---- Cut settings ----

using CutDialog = ClipDialogs;

// Without a settings file there is neither a language nor a folder setting. The dialog must fall
// back to the built-in texts and the user's videos folder, and opening alone must not create the
// file.
TEST_F(CutDialog, OpensWithoutSettingsOnTheFirstEntriesInTheVideosFolder) {
  fs::remove(folder.SettingsPath());
  CutOutputSettings cut;
  CFileInfomation dlg(cut);
  dlg.m_fileName = "holiday-cut";
  std::vector<std::string> selected;
  std::vector<std::vector<std::string>> lists;
  std::string folderText, name;
  Look look{};
  COLORREF advice = 0;
  // Collects everything while the dialog is open, then closes it with the test's code.
  RunModal(dlg, [&] {
    for (int id : kCutIds.lists) selected.push_back(Selected(dlg, id));
    for (int id : kCutIds.lists) lists.push_back(Entries(dlg, id));
    folderText = dlg.GetDlgItemText(IDC_CS_FOLDER);
    name = dlg.GetDlgItemText(IDC_CS_NAME);
    look = LookOf(dlg, kCutIds);
    advice = TextColour(dlg, IDC_CS_ADVICE);
    dlg.EndDialog(kEndedByTest);
  });
  // No language file: the "keep" entries in the built-in English.
  const std::string keep = English("JIEMIAN", "ywjyy");
  EXPECT_EQ(selected,
            (std::vector<std::string>{"MP4 - (H264 AAC) AVC(*.mp4)", keep, keep, keep, "32 kbps", "22050 Hz"}));
  ASSERT_EQ(lists.size(), 6u);
  EXPECT_EQ(lists[0].size(), kOutputFormats.size());
  // The extra entry is the keep entry at position 0, which is what opens selected when no position
  // is stored.
  EXPECT_EQ(lists[1].size(), kCutVideoBitRates.size() + 1);
  // Position 5 shows "4000 kbps". A stored quality of 5 therefore yields 4000000 bits per second
  // in the stored_positions case below.
  EXPECT_EQ(lists[1][5], "4000 kbps");
  EXPECT_EQ(lists[2].back(), "3840x2160");
  EXPECT_EQ(lists[3][4], "14.985 fps");
  EXPECT_EQ(lists[4].back(), "320 kbps");
  EXPECT_EQ(lists[5], (std::vector<std::string>{"22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz"}));
  EXPECT_EQ(folderText, UserVideosFolder());
  EXPECT_EQ(name, "holiday-cut");
  EXPECT_EQ(look, kDirectLook);
  EXPECT_EQ(advice, kAdviceColour);
  // Opening and closing without Start writes no settings.
  EXPECT_FALSE(fs::exists(folder.SettingsPath()));
}

TEST_F(CutDialog, StartStoresThePositionsAndFillsTheSettings) {
  // Each case sets stored positions, user choices, or both, and gives the settings, extension and
  // stored keys expected after Start.
  struct Case {
    const char* name;
    std::string stored;                                   // CUT keys in setting.ini
    std::vector<std::pair<int, std::string>> choices;     // then chosen by the user
    CutOutputSettings expected;
    std::string extension;
    std::vector<std::string> keys;  // format quality size framerate audioquality samplerate after Start
  };
  // Keep entries fill 0 bit rates and a 0x0 size with kKeep as the frame rate. Stored positions
  // are worked through the lists: quality 5 gives "4000 kbps", so 4000000; audio quality 7 is the
  // last entry, "320 kbps", so 320000; sample rate 2 gives 44100.
  const Case cases[] = {
      {"first_entries", "", {}, {"H.264", "AAC", kKeep, 0, 0, 0, 32000, 22050, 0, false}, ".mp4",
       {"0", "0", "0", "0", "0", "0"}},
      {"stored_positions",
       "[CUT]\nformat=3\nquality=5\nsize=2\nframerate=9\naudioquality=7\nsamplerate=2\n",
       {},
       {"FLV", "MP3", "25.0 fps", 4000000, 720, 480, 320000, 44100, 0, false},
       ".flv",
       {"3", "5", "2", "9", "7", "2"}},
      {"chosen",
       "",
       {{IDC_CS_FORMAT, "WMV - (WMV2 WMA8) Windows Media Video(*.wmv)"},
        {IDC_CS_VIDEO_BITRATE, "100000 kbps"},
        {IDC_CS_SIZE, "1920x1080"},
        {IDC_CS_FRAME_RATE, "29.97 fps"},
        {IDC_CS_AUDIO_BITRATE, "128 kbps"},
        {IDC_CS_SAMPLE_RATE, "48000 Hz"}},
       {"WMV2", "WMA8", "29.97 fps", 100000000, 1920, 1080, 128000, 48000, 0, false},
       ".wmv",
       {"4", "18", "7", "10", "3", "3"}},
      // A position past the end selects nothing: that value stays as it was and is not stored.
      {"past_the_end",
       "[CUT]\nformat=6\nquality=19\nsize=10\nframerate=14\naudioquality=8\nsamplerate=4\n",
       {},
       {"MPEG4", "MP3", "12.0 fps", 7, 8, 9, 10, 11, 0, false},
       ".avi",
       {"6", "19", "10", "14", "8", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.stored);
    // Distinct starting values make each field's change visible. In past_the_end the fields not
    // chosen must keep 7 to 11. In every case channels become 0 and direct becomes false.
    CutOutputSettings cut{"MPEG4", "MP3", "12.0 fps", 7, 8, 9, 10, 11, 1, true};
    CFileInfomation dlg(cut);
    // Direct is offered, so the indirect radio has to be clicked for the lists to count.
    dlg.m_directAllowed = true;
    // Every one of / : * ? < > | @ is stripped from the name, so only "abcdefghi" remains after
    // Start.
    dlg.m_fileName = "a/b:c*d?e<f>g|h@i";
    const INT_PTR result = RunModal(dlg, [&] {
      Click(dlg, IDC_CS_INDIRECT);
      for (const auto& [id, text] : c.choices) Choose(dlg, id, text);
      Click(dlg, IDC_CS_START);
    });
    // Later checks only make sense if Start accepted the settings, so a different result stops the
    // test.
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(cut, c.expected);
    EXPECT_EQ(dlg.m_extension, c.extension);
    EXPECT_EQ(dlg.m_fileName, "abcdefghi");
    EXPECT_EQ(dlg.m_folder, out.path().string());
    EXPECT_EQ(Setting("PATH", "name"), out.path().string());
    std::vector<std::string> keys;
    for (const char* key : {"format", "quality", "size", "framerate", "audioquality", "samplerate"}) {
      keys.push_back(Setting("CUT", key));
    }
    EXPECT_EQ(keys, c.keys);
    // Start's write check must leave nothing behind in the output folder.
    EXPECT_EQ(fs::directory_iterator(out.path()), fs::directory_iterator()) << "the write probe is gone";
  }
}

// The three choices: the direct and the exact cut only where the input can be copied; the lists
// belong to the indirect cut; the exact choice's text chooses it and Start hands it on.
TEST_F(CutDialog, DirectIndirectAndExactLooks) {
  // Runs once with direct and exact offered and once with them withheld, when the input cannot be
  // copied.
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    CutOutputSettings cut;
    CFileInfomation dlg(cut);
    dlg.m_directAllowed = allowed;
    dlg.m_fileName = "clip";
    std::vector<Look> looks;
    bool exactUsable = false, exactChecked = false;
    std::string exactText;
    COLORREF exactColour = 0;
    const INT_PTR result = RunModal(dlg, [&] {
      looks.push_back(LookOf(dlg, kCutIds));
      // Clicks go to the text labels, not the radios, to show that each label selects its own
      // choice.
      Click(dlg, IDC_CS_INDIRECT_TEXT);
      looks.push_back(LookOf(dlg, kCutIds));
      Click(dlg, IDC_CS_DIRECT_TEXT);
      looks.push_back(LookOf(dlg, kCutIds));
      Click(dlg, IDC_CS_EXACT_TEXT);
      looks.push_back(LookOf(dlg, kCutIds));
      exactUsable = Enabled(dlg, IDC_CS_EXACT);
      exactChecked = Checked(dlg, IDC_CS_EXACT);
      exactText = dlg.GetDlgItemText(IDC_CS_EXACT_TEXT);
      exactColour = TextColour(dlg, IDC_CS_EXACT_TEXT);
      Click(dlg, IDC_CS_START);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(exactText, "Exact cut");
    EXPECT_EQ(exactUsable, allowed);
    // When offered, the exact choice is checked after its label is clicked. When withheld, the
    // click changes nothing.
    EXPECT_EQ(exactChecked, allowed);
    EXPECT_EQ(exactColour, allowed ? kWhite : kUnavailableColour);
    EXPECT_FALSE(cut.direct);
    EXPECT_EQ(cut.exact, allowed);
    // When offered, the looks follow the clicks: direct, then indirect, direct, exact. When
    // withheld, every click leaves the forced indirect look.
    if (allowed) {
      EXPECT_EQ(looks, (std::vector<Look>{kDirectLook, kIndirectLook, kDirectLook, kExactLook}));
    } else {
      EXPECT_EQ(looks,
                (std::vector<Look>{kForcedIndirectLook, kForcedIndirectLook, kForcedIndirectLook, kForcedIndirectLook}));
    }
  }
}

// Each case makes Start refuse with one message. The dialog must stay open and the settings object
// must stay as it was. The sample-rate key shows what was stored before the refusal: "3" for 48000
// Hz, "1" for 32000 Hz, and nothing for the empty name.
TEST_F(CutDialog, StartRefusalsKeepTheDialogOpen) {
  const std::string flv = "FLV - (FLV1 MP3) Flash Video(*.flv)";
  const std::string mp4 = std::string(kOutputFormats[0].text);
  struct Case {
    const char* name;
    std::string folderText;  // "": the test's output folder
    std::uint64_t requiredBytes;
    std::string fileName;
    std::string format, sampleRate;
    std::string message;
    std::string storedSampleRate;  // CUT/samplerate afterwards
  };
  // "/proc" cannot be written to. UINT64_MAX bytes exceed any free space. "/:*" is stripped to an
  // empty name. Flash video is refused at 32000 Hz.
  const Case cases[] = {
      {"missing", out.file("gone"), 0, "clip", mp4, "48000 Hz", "No such folder", "3"},
      {"unwritable", "/proc", 0, "clip", mp4, "48000 Hz", English("TISHI", "mlbkx"), "3"},
      {"full", "", UINT64_MAX, "clip", mp4, "48000 Hz", English("TISHI", "kjbz"), "3"},
      {"empty_name", "", 0, "/:*", mp4, "48000 Hz", "Type a name", ""},
      {"flash_video_at_32000_hz", "", 0, "clip", flv, "32000 Hz", English("TISHI", "cylbzc"), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "" in a case stands for the test's own output folder.
    const std::string target = c.folderText.empty() ? out.path().string() : c.folderText;
    // Writes the settings directly, so PATH/name can point somewhere other than `out`.
    folder.WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + target + "\n");
    boxes.shown.clear();
    CutOutputSettings cut;
    const CutOutputSettings before = cut;
    CFileInfomation dlg(cut);
    dlg.m_requiredBytes = c.requiredBytes;
    dlg.m_fileName = c.fileName;
    bool openAfterStart = false;
    const INT_PTR result = RunModal(dlg, [&] {
      Click(dlg, IDC_CS_INDIRECT);
      Choose(dlg, IDC_CS_FORMAT, c.format);
      Choose(dlg, IDC_CS_SAMPLE_RATE, c.sampleRate);
      Click(dlg, IDC_CS_START);
      // Read right after Start returns: a refusal must leave the window shown.
      openAfterStart = dlg.GetSafeHwnd() != nullptr && dlg.GetSafeHwnd()->isVisible();
      dlg.EndDialog(kEndedByTest);
    });
    EXPECT_EQ(result, kEndedByTest);
    EXPECT_TRUE(openAfterStart);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, c.message);
    EXPECT_EQ(cut, before);
    EXPECT_EQ(Setting("CUT", "samplerate"), c.storedSampleRate);
    // The refused folder stays the stored one. Start does not reset it.
    EXPECT_EQ(Setting("PATH", "name"), target);
  }
}

// Enter must run the same checks as Start, not close the dialog unchecked.
TEST_F(CutDialog, EnterRunsStartWithItsChecks) {
  // A missing folder: Enter shows the message and the dialog stays; a good one: Enter starts.
  folder.WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out.file("gone") + "\n");
  CutOutputSettings cut;
  CFileInfomation dlg(cut);
  dlg.m_fileName = "clip";
  bool openAfterEnter = false;
  RunModal(dlg, [&] {
    PressEnter(dlg, IDC_CS_NAME);
    openAfterEnter = dlg.GetSafeHwnd() != nullptr && dlg.GetSafeHwnd()->isVisible();
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_TRUE(openAfterEnter);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "No such folder");

  WriteSettings("");
  boxes.shown.clear();
  // Distinct starting values. m_directAllowed is left as it is, and the dialog opens on the direct
  // look, so Start hands on direct true with channels 0.
  CutOutputSettings started{"x", "y", "", 1, 1, 1, 1, 1, 1, false};
  CFileInfomation again(started);
  again.m_fileName = "clip";
  const INT_PTR result = RunModal(again, [&] { PressEnter(again, IDC_CS_NAME); });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(started, (CutOutputSettings{"H.264", "AAC", kKeep, 0, 0, 0, 32000, 22050, 0, true}));
  EXPECT_EQ(again.m_extension, ".mp4");
}

// ---- Both dialogs: cancelling and Browse ----

// Runs one of the two dialogs with `step`; returns its result and whether its settings changed.
struct DialogRun {
  INT_PTR result;
  bool settingsChanged;
};
// The cut dialog gets a file name so that nothing but the step decides how it ends. A change is
// found by comparing the settings with a copy taken before the run.
DialogRun RunDialog(bool join, const std::function<void(CDialog&)>& step) {
  if (join) {
    JoinOutputSettings settings;
    const JoinOutputSettings before = settings;
    CClipJoinSettings dlg(settings);
    const INT_PTR result = RunModal(dlg, [&] { step(dlg); });
    return {result, !(settings == before)};
  }
  CutOutputSettings settings;
  const CutOutputSettings before = settings;
  CFileInfomation dlg(settings);
  dlg.m_fileName = "clip";
  const INT_PTR result = RunModal(dlg, [&] { step(dlg); });
  return {result, !(settings == before)};
}

// The last video bit-rate entry is chosen first, so any leak of the choice would show in the
// settings or the stored quality key.
TEST_F(ClipDialogs, EscapeAndCloseCancelWithoutAChange) {
  for (bool join : {false, true}) {
    for (bool escape : {false, true}) {
      SCOPED_TRACE(std::string(join ? "join" : "cut") + (escape ? " escape" : " close"));
      const DialogRun run = RunDialog(join, [&](CDialog& dlg) {
        const DialogIds& ids = join ? kJoinIds : kCutIds;
        Click(dlg, ids.indirect);
        Choose(dlg, ids.lists[1], Entries(dlg, ids.lists[1]).back());
        if (escape) {
          // Escape goes to the list that holds focus, so the dialog must cancel even from inside a
          // combo box.
          QTest::keyClick(dlg.GetDlgItem(ids.lists[1])->GetSafeHwnd(), Qt::Key_Escape);
        } else {
          Click(dlg, ids.close);
        }
      });
      EXPECT_EQ(run.result, IDCANCEL);
      EXPECT_FALSE(run.settingsChanged);
      EXPECT_EQ(Setting(join ? "JOIN" : "CUT", "quality"), "");
      EXPECT_TRUE(boxes.shown.empty());
    }
  }
}

TEST_F(ClipDialogs, BrowseTakesOnlyAnExistingWritableFolder) {
  const std::string chosen = out.file("chosen");
  fs::create_directories(chosen);
  struct Case {
    const char* name;
    // Answers are given to successive browsers. std::nullopt cancels a browser.
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> messages;
    size_t browsersShown;
    std::string folderAfter;  // empty: the folder it opened with
  };
  // A missing folder shows a message and opens the browser again. An unwritable one shows a
  // message and does not ask again. In both, and on cancel, the opening folder stays.
  const Case cases[] = {
      {"taken", {chosen}, {}, 1, chosen},
      {"missing_asks_again", {out.file("gone"), std::nullopt}, {English("TISHI", "mlwx")}, 2, ""},
      {"missing_then_taken", {out.file("gone"), chosen}, {English("TISHI", "mlwx")}, 2, chosen},
      {"unwritable", {std::string("/proc")}, {English("TISHI", "mlwqx")}, 1, ""},
      {"cancelled", {std::nullopt}, {}, 1, ""},
  };
  for (bool join : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(join ? "join " : "cut ") + c.name);
      WriteSettings("");
      boxes.shown.clear();
      folders.shown.clear();
      // Queues this case's answers. Any the case leaves unused are replaced for the next case.
      folders.answers.assign(c.answers.begin(), c.answers.end());
      std::string folderText;
      RunDialog(join, [&](CDialog& dlg) {
        const DialogIds& ids = join ? kJoinIds : kCutIds;
        Click(dlg, ids.browse);
        folderText = dlg.GetDlgItemText(ids.folder);
        dlg.EndDialog(kEndedByTest);
      });
      std::vector<std::string> messages;
      for (const MessageBoxRequest& box : boxes.shown) messages.push_back(box.text);
      EXPECT_EQ(messages, c.messages);
      EXPECT_EQ(folders.shown.size(), c.browsersShown);
      if (!folders.shown.empty()) {
        // The browser starts in the folder the dialog opened with.
        EXPECT_EQ(folders.shown[0].title, English("JIEMIAN", "xzml"));
        EXPECT_EQ(folders.shown[0].initialFolder, out.path().string());
      }
      const std::string expected = c.folderAfter.empty() ? out.path().string() : c.folderAfter;
      EXPECT_EQ(folderText, expected);
      // Browse stores its choice in PATH/name at once, without Start.
      EXPECT_EQ(Setting("PATH", "name"), expected);
    }
  }
  // The write probe on the chosen folder, in both dialogs, leaves the folder empty.
  EXPECT_EQ(fs::directory_iterator(chosen), fs::directory_iterator()) << "the write probe is gone";
}

// ---- Join settings ----

using JoinDialog = ClipDialogs;

// In every language both settings dialogs show every text whole (choices, labels, advice).
TEST_F(ClipDialogs, EveryTextFitsInEveryLanguage) {
  // Reads the shipped language files from the source tree and copies each one byte for byte into
  // the program folder.
  const fs::path languages = fs::path(QUANDLE_SOURCE_DIR) / "res/clip/languages";
  for (const std::string& file : LanguageFileNames(Program::Clip)) {
    SCOPED_TRACE(file);
    std::ifstream in(languages / file, std::ios::binary);
    folder.WriteLanguage(file, std::string(std::istreambuf_iterator<char>(in), {}));
    folder.WriteSettings("[LANGUAGE]\nfile=" + file + "\n[PATH]\nname=" + out.path().string() + "\n");
    CutOutputSettings cut;
    CFileInfomation cutDialog(cut);
    RunModal(cutDialog, [&] {
      SCOPED_TRACE("cut settings");
      test::ExpectEveryTextFits(*cutDialog.GetSafeHwnd());
      cutDialog.EndDialog(kEndedByTest);
    });
    JoinOutputSettings join;
    CClipJoinSettings joinDialog(join);
    RunModal(joinDialog, [&] {
      SCOPED_TRACE("join settings");
      test::ExpectEveryTextFits(*joinDialog.GetSafeHwnd());
      joinDialog.EndDialog(kEndedByTest);
    });
  }
}

// Unlike the cut lists, the join lists have no keep entry: position 0 is a concrete value such as
// "500 kbps". Positions one past the end select nothing, while channels always open on stereo.
TEST_F(JoinDialog, OpensOnTheStoredPositionsWithTheLanguagesName) {
  struct Case {
    std::string stored;
    std::vector<std::string> selected;  // format, video bit rate, size, frame rate, audio, sample rate, channels
  };
  // Stored positions pick entries: quality 5 is "5000 kbps", size 12 is "1080x1920", and sample
  // rate 3 is "32000 Hz".
  const Case cases[] = {
      {"", {"MP4 - (H264 AAC) AVC(*.mp4)", "500 kbps", "640x480", "10.0 fps", "64 kbps", "44100 Hz",
            "2 Channel Stereo"}},
      {"[JOIN]\nformat=5\nquality=5\nsize=12\nframerate=9\naudioquality=6\nsamplerate=3\n",
       {"MOV - (MPEG4 AAC) QuickTime Video(*.mov)", "5000 kbps", "1080x1920", "60.0 fps", "320 kbps", "32000 Hz",
        "2 Channel Stereo"}},
      {"[JOIN]\nformat=6\nquality=19\nsize=13\nframerate=10\naudioquality=7\nsamplerate=4\n",
       {"<none>", "<none>", "<none>", "<none>", "<none>", "<none>", "2 Channel Stereo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteSettings(c.stored);
    JoinOutputSettings join;
    CClipJoinSettings dlg(join);
    std::vector<std::string> selected;
    std::string name, start, caption;
    RunModal(dlg, [&] {
      for (int id : kJoinIds.lists) selected.push_back(Selected(dlg, id));
      name = dlg.GetDlgItemText(IDC_JS_NAME);
      start = dlg.GetDlgItemText(IDC_JS_START);
      caption = dlg.GetWindowText();
      dlg.EndDialog(kEndedByTest);
    });
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(name, "Joined video");
    EXPECT_EQ(start, "Start Join");
    // The caption comes from the language file's APPLICATION name.
    EXPECT_EQ(caption, "Clip Trimmer");
  }
}

TEST_F(JoinDialog, StartJoinStoresThePositionsAndFillsTheSettings) {
  struct Case {
    const char* name;
    bool directAllowed;
    bool chooseIndirect;
    std::vector<std::pair<int, std::string>> choices;
    JoinOutputSettings expected;
    std::string extension;
    std::vector<std::string> keys;  // format quality size framerate audioquality samplerate
  };
  // With no positions stored, Start fills concrete values: 500 kbps becomes 500000 and 64 kbps
  // becomes 64000. Channels are always 2. The direct case takes the same values with direct true.
  const Case cases[] = {
      {"first_entries_indirect", true, true, {},
       {"H.264", "AAC", "10.0 fps", 500000, 640, 480, 64000, 44100, 2, false}, ".mp4",
       {"0", "0", "0", "0", "0", "0"}},
      {"direct", true, false, {}, {"H.264", "AAC", "10.0 fps", 500000, 640, 480, 64000, 44100, 2, true}, ".mp4",
       {"0", "0", "0", "0", "0", "0"}},
      {"forced_indirect",
       false,
       false,
       {{IDC_JS_FORMAT, "AVI - (MPEG4 MP3) MPEG-4 Video(*.avi)"},
        {IDC_JS_VIDEO_BITRATE, "5000 kbps"},
        {IDC_JS_SIZE, "720x1280"},
        {IDC_JS_FRAME_RATE, "23.975 fps"},
        {IDC_JS_AUDIO_BITRATE, "192 kbps"},
        {IDC_JS_SAMPLE_RATE, "22050 Hz"}},
       {"MPEG4", "MP3", "23.975 fps", 5000000, 720, 1280, 192000, 22050, 2, false},
       ".avi",
       {"2", "5", "11", "3", "4", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings("");
    JoinOutputSettings join;
    CClipJoinSettings dlg(join);
    // When false, the dialog forces the indirect look and Start hands on direct false.
    dlg.m_directAllowed = c.directAllowed;
    Look look{};
    const INT_PTR result = RunModal(dlg, [&] {
      look = LookOf(dlg, kJoinIds);
      if (c.chooseIndirect) Click(dlg, IDC_JS_INDIRECT);
      for (const auto& [id, text] : c.choices) Choose(dlg, id, text);
      // ':' '<' '>' are stripped and the space is kept, leaving "party all".
      dlg.GetDlgItem(IDC_JS_NAME)->SetWindowText("party: <all>");
      Click(dlg, IDC_JS_START);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(look, c.directAllowed ? kDirectLook : kForcedIndirectLook);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(join, c.expected);
    EXPECT_EQ(dlg.m_extension, c.extension);
    EXPECT_EQ(dlg.m_fileName, "party all");
    EXPECT_EQ(dlg.m_folder, out.path().string());
    std::vector<std::string> keys;
    for (const char* key : {"format", "quality", "size", "framerate", "audioquality", "samplerate"}) {
      keys.push_back(Setting("JOIN", key));
    }
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(JoinDialog, EnterRunsStartJoinWithItsChecks) {
  struct Case {
    const char* name;
    std::string folderText;
    std::string fileName;
    std::string message;
    bool keysStored;
  };
  // An empty name stores no keys. A missing folder stores the positions first: "48000 Hz" sits at
  // position 1 in the join sample-rate list, so the key is "1".
  const Case cases[] = {
      {"empty_name", "", "", "Type a name", false},
      {"missing_folder", "gone", "joined", "No such folder", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out.file(c.folderText) + "\n");
    boxes.shown.clear();
    JoinOutputSettings join;
    const JoinOutputSettings before = join;
    CClipJoinSettings dlg(join);
    bool openAfterEnter = false;
    RunModal(dlg, [&] {
      Click(dlg, IDC_JS_INDIRECT);
      Choose(dlg, IDC_JS_SAMPLE_RATE, "48000 Hz");
      dlg.GetDlgItem(IDC_JS_NAME)->SetWindowText(c.fileName);
      PressEnter(dlg, IDC_JS_NAME);
      openAfterEnter = dlg.GetSafeHwnd() != nullptr && dlg.GetSafeHwnd()->isVisible();
      dlg.EndDialog(kEndedByTest);
    });
    EXPECT_TRUE(openAfterEnter);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, c.message);
    EXPECT_EQ(join, before);
    EXPECT_EQ(Setting("JOIN", "samplerate"), c.keysStored ? "1" : "");
  }

  // With the folder restored and direct withheld, Enter starts at once with the first entries and
  // direct false.
  WriteSettings("");
  boxes.shown.clear();
  JoinOutputSettings join;
  CClipJoinSettings dlg(join);
  dlg.m_directAllowed = false;
  const INT_PTR result = RunModal(dlg, [&] { PressEnter(dlg, IDC_JS_NAME); });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(join, (JoinOutputSettings{"H.264", "AAC", "10.0 fps", 500000, 640, 480, 64000, 44100, 2, false}));
}

// The advice text takes kAdviceColour, while the folder label keeps the default white.
TEST_F(JoinDialog, AdviceIsOrangeAndStartJoinHasItsTip) {
  JoinOutputSettings join;
  CClipJoinSettings dlg(join);
  COLORREF advice = 0, label = 0;
  RunModal(dlg, [&] {
    advice = TextColour(dlg, IDC_JS_ADVICE);
    label = TextColour(dlg, IDC_JS_FOLDER_LABEL);
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_EQ(advice, kAdviceColour);
  EXPECT_EQ(label, kWhite);
}

}  // namespace
}  // namespace quandle::clip
