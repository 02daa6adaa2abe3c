#include <QApplication>
#include <QTimer>

#include "platform/dialog.h"
#include "platform/edit.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

// The main window: its timer keeps counting while a modal dialog runs and ends that dialog
// after a few ticks (as the job timer closes the progress dialog).
class COwner : public CDialog {
 public:
  COwner() : CDialog(900) {}
  CDialog* modal = nullptr;
  int ticks = 0;
  int ticksWhileModal = 0;

 protected:
  void OnTimer(UINT_PTR id) override {
    if (id != 1) return;
    ++ticks;
    if (modal != nullptr && modal->GetSafeHwnd() != nullptr) {
      ++ticksWhileModal;
      if (ticksWhileModal == 3) modal->EndDialog(IDOK + 40);
    }
  }
};

class CChild : public CDialog {
 public:
  explicit CChild(CWnd* parent) : CDialog(900, parent) {}
  std::string typed;
  CEdit edit;
  BOOL initialised = FALSE;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initialised = TRUE;
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 200, edit);
    DDX_Text(dx, 200, typed);
  }
};

class ModalRun : public QtTest {};

TEST_F(ModalRun, OwnerTimersKeepFiringInsideTheModalRun) {
  COwner owner;
  ASSERT_TRUE(owner.Create(900));
  owner.ShowWindow(SW_SHOW);
  owner.SetTimer(1, 15);
  CChild child(&owner);
  owner.modal = &child;
  // Safety net: a fault ends the run instead of hanging the test.
  QTimer::singleShot(20000, [&] { child.EndDialog(-7); });
  const INT_PTR result = child.DoModal();
  EXPECT_EQ(result, IDOK + 40);
  EXPECT_EQ(owner.ticksWhileModal, 3);
  EXPECT_TRUE(child.initialised);
  EXPECT_EQ(child.GetSafeHwnd(), nullptr);
  EXPECT_EQ(child.edit.GetSafeHwnd(), nullptr);  // the member control went with the window
  owner.KillTimer(1);
  owner.DestroyWindow();
}

TEST_F(ModalRun, OkSavesTheDataAndTheDialogRunsAgain) {
  CChild child(nullptr);
  for (const char* text : {"first", "second"}) {
    QTimer::singleShot(0, [&child, text] {
      child.edit.SetWindowText(text);
      child.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(child.DoModal(), IDOK);
    EXPECT_EQ(child.typed, text);
  }
  QTimer::singleShot(0, [&child] { child.SendMessage(WM_CLOSE); });
  EXPECT_EQ(child.DoModal(), IDCANCEL);  // the close box cancels
  CDialog missing(4242);
  EXPECT_EQ(missing.DoModal(), -1);  // no such template
}

}  // namespace
