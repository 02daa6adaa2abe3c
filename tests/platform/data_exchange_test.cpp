/*
 * Checks that a dialog's members move to its controls and back through DoDataExchange. Create runs
 * OnInitDialog, which fills the format list before the base class loads the members into the
 * controls. UpdateData(TRUE) then reads the controls into the members, and UpdateData(FALSE)
 * writes them out again. A second test types text that is not an integer into the number field. It
 * expects each read to fail, to leave the member unchanged, and to raise one exclamation box that
 * MessageBoxAnswers records.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/test_answers.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

class CExchange : public CDialog {
 public:
  CExchange() : CDialog(900) {}
  std::string folder = "/home/u/Music";
  int count = 42;
  int open = 1;
  int format = 1;
  CComboBox formats;

 protected:
  BOOL OnInitDialog() override {
    // The list exists before the members are loaded into it.
    FillFormats();
    return CDialog::OnInitDialog();
  }
  void FillFormats() {
    // A load-direction exchange is used only to bind control 300 to formats, so AddString has a
    // widget to fill before DoDataExchange selects index 1.
    CDataExchange dx(this, FALSE);
    DDX_Control(&dx, 300, formats);
    formats.AddString("MP3");
    formats.AddString("WAV");
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 300, formats);
    DDX_Text(dx, 200, folder);
    DDX_Text(dx, 201, count);
    DDX_Check(dx, 301, open);
    DDX_CBIndex(dx, 300, format);
  }
};

class DataExchange : public QtTest {};

TEST_F(DataExchange, LoadsAndSavesBothWays) {
  CExchange d;
  ASSERT_TRUE(d.Create(900));  // OnInitDialog loads the members
  EXPECT_EQ(d.GetDlgItemText(200), "/home/u/Music");
  EXPECT_EQ(d.GetDlgItemText(201), "42");
  EXPECT_EQ(d.IsDlgButtonChecked(301), 1u);
  EXPECT_EQ(d.formats.GetCurSel(), 1);

  d.SetDlgItemText(200, "/媒体/out put");
  d.SetDlgItemText(201, " 7");
  d.CheckDlgButton(301, 0);
  d.formats.SetCurSel(0);
  ASSERT_TRUE(d.UpdateData(TRUE));
  EXPECT_EQ(d.folder, "/媒体/out put");
  EXPECT_EQ(d.count, 7);
  EXPECT_EQ(d.open, 0);
  EXPECT_EQ(d.format, 0);

  d.folder = "/tmp";
  d.count = -3;
  ASSERT_TRUE(d.UpdateData(FALSE));
  EXPECT_EQ(d.GetDlgItemText(200), "/tmp");
  EXPECT_EQ(d.GetDlgItemText(201), "-3");
  d.DestroyWindow();
}

TEST_F(DataExchange, RefusedNumberFailsAndSaysWhy) {
  MessageBoxAnswers boxes;
  CExchange d;
  ASSERT_TRUE(d.Create(900));
  // Each string is refused for its own reason: it is empty, it has trailing letters, it is a
  // fraction, or it is past the int range (99999999999 is above 2147483647).
  for (const char* bad : {"", "12x", "3.5", "99999999999"}) {
    d.count = 5;
    d.SetDlgItemText(201, bad);
    EXPECT_FALSE(d.UpdateData(TRUE)) << bad;
    EXPECT_EQ(d.count, 5) << bad;
  }
  // There is one recorded box per refused string, and each carries the same text.
  ASSERT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(boxes.shown[0].text, "Please enter an integer.");
  EXPECT_EQ(boxes.shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  d.DestroyWindow();
}

}  // namespace
