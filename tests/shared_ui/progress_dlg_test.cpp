// The progress dialog of both programs: asking before a stop, cancelling through its owner,
// keeping the "open directory after finished" check box in setting.ini, its language texts.
#include "shared_ui/progress_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "controls/control_button.h"
#include "platform/button.h"
#include "platform/test_answers.h"
#include "res/common_ids.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/skinned_message_box.h"
#include "tests/platform/qt_app.h"
#include "tests/platform/text_fit.h"
#include "tests/shared_ui/progress_texts_fit.h"
#include "tests/support/program_folder.h"

namespace quandle::test {
namespace {

using namespace quandle::common;

// What a run returns when the test (not the dialog) ended it, and when the guard did.
constexpr int kEndedByTest = 77;
constexpr int kEndedByGuard = -77;
constexpr int kGuardMs = 20000;

// The main window as the dialog sees it: records every call, and what setting.ini held for
// DIR/open when the job was cancelled.
class RecordingOwner : public ProgressOwner {
 public:
  explicit RecordingOwner(const ProgramFolder& folder) : folder_(folder) {}
  void CancelJob() override {
    calls.push_back("cancel");
    dirOpenAtCancel = folder_.Settings().ReadString("DIR", "open", "<missing>");
  }
  void KillJobTimer() override { calls.push_back("kill timer"); }
  void SetOpenFolderWhenDone(bool open) override { calls.push_back(open ? "open folder" : "keep folder closed"); }

  std::vector<std::string> calls;
  std::string dirOpenAtCancel;

 private:
  const ProgramFolder& folder_;
};

// Runs the dialog modally; `step` runs inside the run once the dialog is up. The guard ends a
// run that a fault left open, so a failure cannot hang the test program.
INT_PTR RunModal(CAVConvertDlg& dlg, const std::function<void()>& step) {
  QObject context;
  QTimer::singleShot(0, &context, step);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&dlg] {
    if (dlg.IsRunning()) dlg.EndDialog(kEndedByGuard);
  });
  guard.start(kGuardMs);
  return dlg.DoModal();
}

QWidget* Control(const CWnd& dlg, int id) {
  CWnd* wnd = dlg.GetDlgItem(id);
  return wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
}

void Click(const CWnd& dlg, int id) {
  QWidget* w = Control(dlg, id);
  ASSERT_NE(w, nullptr) << id;
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

class ProgressDialog : public QtTest {
 protected:
  ProgramFolder folder;
  RecordingOwner owner{folder};
  MessageBoxAnswers boxes;
  CAVConvertDlg dlg{Program::Sound};

  void SetUp() override { dlg.SetOwner(&owner); }
};

TEST_F(ProgressDialog, EnterAndEscapeDoNothing) {
  const INT_PTR result = RunModal(dlg, [&] {
    for (QWidget* target : {dlg.GetSafeHwnd(), Control(dlg, IDC_PG_STOP), Control(dlg, IDC_PG_OPEN_FOLDER)}) {
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(target, key);
    }
    EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_EQ(result, kEndedByTest);
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ProgressDialog, StopAndCloseButtonsAskFirst) {
  struct Case {
    int button;
    int answer;
    INT_PTR result;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> cancelled = {"cancel", "kill timer"};
  const Case cases[] = {
      {IDC_PG_STOP, IDNO, kEndedByTest, {}},
      {IDC_PG_CLOSE, IDNO, kEndedByTest, {}},
      {IDC_PG_STOP, IDYES, IDOK, cancelled},
      {IDC_PG_CLOSE, IDYES, IDOK, cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " answer " << c.answer);
    owner.calls.clear();
    boxes.shown.clear();
    boxes.answers = {c.answer};
    bool stillShown = false;
    const INT_PTR result = RunModal(dlg, [&] {
      Click(dlg, c.button);
      stillShown = dlg.GetSafeHwnd()->isVisible();
      if (stillShown) dlg.EndDialog(kEndedByTest);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(stillShown, c.answer == IDNO);
    EXPECT_EQ(owner.calls, c.calls);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LanguageTable(Program::Sound).Text("TISHI", "sfqx"));
    EXPECT_EQ(boxes.shown[0].caption, "Quandle Sound Trimmer");
    EXPECT_EQ(boxes.shown[0].type, MB_YESNO | MB_ICONQUESTION);
    // The Sound Trimmer leaves the check box to the close routine.
    EXPECT_EQ(folder.Settings().ReadString("DIR", "open", "<missing>"), "<missing>");
  }
}

TEST_F(ProgressDialog, ClipTrimmerStoresTheCheckBoxBeforeAConfirmedStop) {
  CAVConvertDlg clip(Program::Clip);
  clip.SetOwner(&owner);
  folder.WriteSettings("[DIR]\nopen=1\n");
  const INT_PTR result = RunModal(clip, [&] {
    Click(clip, IDC_PG_OPEN_FOLDER);  // untick
    owner.calls.clear();
    Click(clip, IDC_PG_STOP);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"cancel", "kill timer"}));
  EXPECT_EQ(owner.dirOpenAtCancel, "0");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, LanguageTable(Program::Clip).Text("TISHI", "sfqx"));
  EXPECT_EQ(boxes.shown[0].caption, "Quandle Clip Trimmer");
}

TEST_F(ProgressDialog, CloseMessageCancelsWithoutAskingAndStoresTheCheckBox) {
  struct Case {
    const char* settings;  // setting.ini before the run
    bool clickCheckBox;
    const char* stored;    // DIR/open after the run
  };
  const Case cases[] = {
      {"", false, "1"},  // no key: ticked
      {"[DIR]\nopen=1\n", true, "0"},
      {"[DIR]\nopen=0\n", false, "0"},
      {"[DIR]\nopen=0\n", true, "1"},
      {"[DIR]\nopen=yes\n", false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    folder.WriteSettings(c.settings);
    owner.calls.clear();
    const INT_PTR result = RunModal(dlg, [&] {
      if (c.clickCheckBox) Click(dlg, IDC_PG_OPEN_FOLDER);
      owner.calls.clear();
      dlg.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"cancel", "kill timer"}));
    EXPECT_EQ(owner.dirOpenAtCancel, c.stored);  // written before the job is cancelled
    EXPECT_EQ(folder.Settings().ReadString("DIR", "open"), c.stored);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ProgressDialog, CheckBoxAndItsCaptionTellTheOwner) {
  bool ticked[4] = {};
  const INT_PTR result = RunModal(dlg, [&] {
    ticked[0] = dlg.IsOpenFolderChecked();
    Click(dlg, IDC_PG_OPEN_FOLDER_CAPTION_SOUND);
    ticked[1] = dlg.IsOpenFolderChecked();
    Click(dlg, IDC_PG_OPEN_FOLDER_CAPTION_SOUND);
    ticked[2] = dlg.IsOpenFolderChecked();
    Click(dlg, IDC_PG_OPEN_FOLDER);
    ticked[3] = dlg.IsOpenFolderChecked();
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_EQ(result, kEndedByTest);
  EXPECT_TRUE(ticked[0]);
  EXPECT_FALSE(ticked[1]);
  EXPECT_TRUE(ticked[2]);
  EXPECT_FALSE(ticked[3]);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"keep folder closed", "open folder", "keep folder closed"}));
  EXPECT_EQ(folder.Settings().ReadString("DIR", "open", "<missing>"), "<missing>");  // only closing stores it
}

TEST_F(ProgressDialog, TextsComeFromTheLanguageFileAtEveryRun) {
  folder.WriteSettings("[LANGUAGE]\nfile=test.ini\n");
  const auto writeLanguage = [&](const std::string& tag) {
    folder.WriteLanguage("test.ini", "[APPLICATION]\nname=Title " + tag + "\n[JIEMIAN]\ndqwj=File " + tag +
                                         "\nzgwj=Total " + tag + "\ntz=Stop " + tag + "\ndkml=Open " + tag + "\n");
  };
  for (const std::string tag : {"one", "two"}) {
    writeLanguage(tag);
    std::vector<std::string> seen;
    RunModal(dlg, [&] {
      seen = {dlg.GetWindowText(), dlg.GetDlgItemText(IDC_PG_FILE_LABEL), dlg.GetDlgItemText(IDC_PG_TOTAL_LABEL),
              dlg.GetDlgItemText(IDC_PG_STOP), dlg.GetDlgItemText(IDC_PG_OPEN_FOLDER_CAPTION_SOUND)};
      dlg.EndDialog(kEndedByTest);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Title " + tag, "File " + tag, "Total " + tag, "Stop " + tag,
                                              "Open " + tag}));
  }
}

TEST_F(ProgressDialog, ButtonsWearTheProgramsFaces) {
  struct Case {
    Program program;
    std::vector<UINT> faces;  // close then stop, in SetBitmaps order
  };
  const Case cases[] = {
      {Program::Sound, {349, 348, 348, 349, 351, 350, 350, 351}},
      {Program::Clip, {354, 353, 353, 354, 370, 369, 369, 370}},
  };
  for (const Case& c : cases) {
    BitmapResourceAnswers bitmaps([](UINT) { return QImage(4, 4, QImage::Format_RGB32); });
    CAVConvertDlg program(c.program);
    RunModal(program, [&] { program.EndDialog(kEndedByTest); });
    EXPECT_EQ(bitmaps.requested, c.faces);
  }
}

// In every language of the Sound Trimmer the dialog's texts show whole (the check box's caption,
// the labels) and the Stop button says its word (the Clip Trimmer's dialog: video_dialogs_test).
TEST_F(ProgressDialog, EveryTextFitsInEveryLanguage) {
  ExpectProgressTextsFitInEveryLanguage(Program::Sound, folder, [](CAVConvertDlg& dlg, const std::function<void()>& step) {
    RunModal(dlg, step);
  });
}

TEST_F(ProgressDialog, MainWindowWritesLinesAndBarsWhileItRuns) {
  std::vector<std::string> texts;
  std::vector<int> percents;
  RunModal(dlg, [&] {
    dlg.SetFileText("song.mp3  45% done");
    dlg.SetTotalText("1 of 3 files");
    dlg.SetFilePercent(45);
    dlg.SetTotalPercent(33);
    texts = {dlg.GetFileText(), dlg.GetTotalText()};
    percents = {dlg.GetFilePercent(), dlg.GetTotalPercent()};
    dlg.EndDialog(kEndedByTest);
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"song.mp3  45% done", "1 of 3 files"}));
  EXPECT_EQ(percents, (std::vector<int>{45, 33}));
  // Between jobs there is no window to write to.
  EXPECT_FALSE(dlg.IsRunning());
  dlg.SetFileText("late");
  EXPECT_EQ(dlg.GetFileText(), "");
}

TEST_F(ProgressDialog, CloseRoutineFromTheMainWindowEndsTheRun) {
  folder.WriteSettings("[DIR]\nopen=0\n");
  const INT_PTR result = RunModal(dlg, [&] { dlg.CloseRoutine(); });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"cancel", "kill timer"}));
  EXPECT_EQ(folder.Settings().ReadString("DIR", "open"), "0");
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace quandle::test

namespace quandle::test {
namespace {

// The job ends while the stop question is open: the question goes with the dialog (answered as
// not given), nothing is cancelled, and the check box is stored.
TEST_F(ProgressDialog, JobEndEndsAnOpenStopQuestion) {
  // The program's own box, not the test's answers: it stays open until something ends it.
  MessageBoxHandler answers =
      SetMessageBoxHandler([](const MessageBoxRequest& r) { return ShowSkinnedMessageBox(r, Program::Sound); });
  bool questionWasOpen = false;
  const INT_PTR result = RunModal(dlg, [&] {
    QTimer::singleShot(300, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) questionWasOpen = true;
      }
      for (QMessageBox* box : dlg.GetSafeHwnd()->window()->findChildren<QMessageBox*>()) {
        if (box->isVisible()) questionWasOpen = true;
      }
      dlg.JobEnded();
    });
    Click(dlg, IDC_PG_STOP);  // returns once the question has gone
  });
  SetMessageBoxHandler(std::move(answers));
  EXPECT_TRUE(questionWasOpen);
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(dlg.IsRunning());
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_NE(folder.Settings().ReadString("DIR", "open", "<missing>"), "<missing>");
}

}  // namespace
}  // namespace quandle::test

namespace quandle::test {
namespace {

// The skinned box as a user meets it: the caption, the icon, the buttons' words in the current
// language without pictures, and the answer of the button pressed.
class SkinnedMessageBox : public QtTest {
 protected:
  ProgramFolder folder;
  CWnd owner;

  void SetUp() override {
    folder.WriteSettings("[LANGUAGE]\nfile=german.ini\n");
    folder.WriteLanguage("german.ini", "[JIEMIAN]\nshi=Ja\nfou=Nein\nqd=OK\nqx=Abbrechen\n");
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
  }

  // Shows a box of `type`; `press` (its word) is clicked once the box is up, or, when empty, the
  // box is ended as the progress dialog ends it.
  struct Seen {
    int answer = 0;
    QString caption;
    QStringList words;
    bool buttonPictures = false;
    bool icon = false;
  };
  Seen Show(UINT type, const QString& press) {
    Seen seen;
    QTimer::singleShot(100, [&] {
      const QList<QMessageBox*> boxes = owner.GetSafeHwnd()->window()->findChildren<QMessageBox*>();
      ASSERT_EQ(boxes.size(), 1);
      QMessageBox* box = boxes.front();
      seen.caption = box->windowTitle();
      seen.icon = !box->iconPixmap().isNull();
      for (QAbstractButton* b : box->buttons()) {
        seen.words << b->text();
        if (!b->icon().isNull()) seen.buttonPictures = true;
      }
      seen.words.sort();
      if (press.isEmpty()) {
        EndMessageBoxes(&owner);
        return;
      }
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == press) QTest::mouseClick(b, Qt::LeftButton);
      }
    });
    MessageBoxRequest r;
    r.owner = owner.GetSafeHwnd();
    r.text = "Die Aufgabe läuft.";
    r.type = type;
    seen.answer = ShowSkinnedMessageBox(r, Program::Sound);
    return seen;
  }
};

TEST_F(SkinnedMessageBox, ButtonsSpeakTheLanguageAndAnswer) {
  struct Case {
    UINT type;
    QString press;
    int answer;
    QStringList words;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONQUESTION, "Nein", IDNO, {"Ja", "Nein"}},
      {MB_YESNO | MB_ICONQUESTION, "Ja", IDYES, {"Ja", "Nein"}},
      {MB_YESNO | MB_ICONQUESTION, "", IDNO, {"Ja", "Nein"}},  // ended: the "no" answer
      {MB_OKCANCEL | MB_ICONWARNING, "Abbrechen", IDCANCEL, {"Abbrechen", "OK"}},
      {MB_OK | MB_ICONERROR, "", IDOK, {"OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press.toStdString() + " of " + c.words.join('/').toStdString());
    const Seen seen = Show(c.type, c.press);
    EXPECT_EQ(seen.answer, c.answer);
    EXPECT_EQ(seen.words, c.words);
    EXPECT_FALSE(seen.buttonPictures);
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.caption.isEmpty());  // the program's name in the caption band
  }
}

// The four kinds of box are told apart at a glance: each icon has its own colour at its centre
// ring, and a box without an icon shows none.
TEST_F(SkinnedMessageBox, IconsDiffer) {
  EXPECT_TRUE(MessageIcon(MB_OK, 40).isNull());
  std::vector<QRgb> tones;
  for (UINT kind : {MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR, MB_ICONQUESTION}) {
    const QImage icon = MessageIcon(kind, 40);
    ASSERT_FALSE(icon.isNull());
    const QRgb tone = icon.pixel(12, 34);  // inside every shape, beside the mark
    EXPECT_GT(qAlpha(tone), 200) << kind;
    tones.push_back(tone);
  }
  for (size_t i = 0; i < tones.size(); ++i) {
    for (size_t j = i + 1; j < tones.size(); ++j) EXPECT_NE(tones[i], tones[j]) << i << " " << j;
  }
}

}  // namespace
}  // namespace quandle::test
