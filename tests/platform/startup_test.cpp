#include <QTimer>

#include "app/startup/placeholder_main_dialog.h"
#include "app/startup/velmora_converter_app.h"
#include "tests/platform/qt_app.h"
#include "tests/support/program_folder.h"

namespace {

using quandle::test::QtTest;

// The program's settings and language files come from a folder of the test's own, never from the
// user's configuration.
class Startup : public QtTest {
 protected:
  quandle::test::ProgramFolder folder_;
};

std::unique_ptr<CDialog> MakeSoundPlaceholder() {
  return std::make_unique<CPlaceholderMainDlg>(quandle::Program::Sound);
}
std::unique_ptr<CDialog> MakeNothing() { return nullptr; }

TEST_F(Startup, MainDialogRunsModallyAndItsEndEndsTheProgram) {
  CVelmoraConverterApp app("Quandle Test Trimmer", &MakeSoundPlaceholder);
  ASSERT_EQ(AfxGetApp(), &app);
  std::string caption;
  CSize size;
  QTimer::singleShot(0, [&] {
    CWnd* main = AfxGetMainWnd();
    ASSERT_NE(main, nullptr);
    caption = main->GetWindowText();
    CRect rc;
    main->GetClientRect(&rc);
    size = rc.Size();
    main->SendMessage(WM_CLOSE);  // Alt+F4, the title bar's close box
  });
  EXPECT_FALSE(app.InitInstance());  // no event loop of its own after the dialog
  EXPECT_EQ(app.MainDialogResult(), IDCANCEL);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  // No language file beside the test program: the program's name is the caption.
  EXPECT_EQ(caption, "Quandle Test Trimmer");
  DialogTemplate t;
  t.pointSize = 9;
  const DialogBaseUnits u = BaseUnitsOf(DialogFont(t));
  EXPECT_EQ(size, CSize(MulDiv(456, u.cx, 4), MulDiv(287, u.cy, 8)));  // the main window's size
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(Startup, NoMainDialogEndsAtOnce) {
  CVelmoraConverterApp app("Quandle Test Trimmer", &MakeNothing);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.MainDialogResult(), -1);
}

TEST_F(Startup, HelpCommandIsRouted) {
  CVelmoraConverterApp app("Quandle Test Trimmer", &MakeNothing);
  EXPECT_TRUE(app.OnCmdMsg(ID_HELP, 0));
  EXPECT_FALSE(app.OnCmdMsg(ID_HELP + 1, 0));
}

}  // namespace
