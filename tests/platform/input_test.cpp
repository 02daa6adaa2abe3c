/*
 * Checks how keyboard, mouse, tooltip and colour events reach the CWnd layer over Qt widgets,
 * using dialog template 900. CKeys records its key and mouse callbacks and arms leave and hover
 * tracking on every mouse move. CHost counts Delete in PreTranslateMessage, answers tooltip
 * notifications and colours the label with id -1. CSkinned paints red beneath the normal erase, so
 * its own CTLCOLOR_DLG answer decides whether the red shows.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>

#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/static_ctrl.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

// A window of our own that writes down the keys and mouse notifications it gets.
class CKeys : public CWnd {
 public:
  // One entry per callback in arrival order, written as "down N", "char N", "hover X" or "leave".
  std::vector<std::string> got;

 protected:
  void OnKeyDown(UINT ch, UINT, UINT) override { got.push_back("down " + std::to_string(ch)); }
  void OnChar(UINT ch, UINT, UINT) override { got.push_back("char " + std::to_string(ch)); }
  void OnMouseLeave() override { got.push_back("leave"); }
  void OnMouseHover(UINT, CPoint p) override { got.push_back("hover " + std::to_string(p.x)); }
  void OnMouseMove(UINT, CPoint) override {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE | TME_HOVER;
    tme.hwndTrack = GetSafeHwnd();
    // A 1 ms hover time makes the hover notice follow the move almost at once.
    tme.dwHoverTime = 1;
    TrackMouseEvent(&tme);
  }
};

// The dialog turns Delete into a command wherever the focus is.
class CHost : public CDialog {
 public:
  CHost() : CDialog(900) {}
  int deletes = 0;
  std::vector<UINT_PTR> tipRequests;

  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE) {
      ++deletes;
      // Returning TRUE consumes the key, so the focused control never sees it; this is why the
      // Delete case expects no entries.
      return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  BOOL OnTip(UINT, NMHDR* hdr, LRESULT*) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
    // Only requests that name the tool by its window are answered; in that case idFrom holds the
    // control's widget handle.
    if (!(info->uFlags & TTF_IDISHWND)) return FALSE;
    tipRequests.push_back(hdr->idFrom);
    // idFrom is turned back into a control id, so button 100 gets "Tip of 100".
    info->text = "Tip of " + std::to_string(GetDlgCtrlIDOf(reinterpret_cast<HWND>(hdr->idFrom)));
    return TRUE;
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override {
    HBRUSH hbr = CDialog::OnCtlColor(dc, wnd, kind);
    // Only the template's label, the static with id -1, gets white text on the dark brush; every
    // other control keeps the base class's answer.
    if (wnd != nullptr && wnd->GetDlgCtrlID() == -1 && kind == CTLCOLOR_STATIC) {
      dc->SetTextColor(RGB(255, 255, 255));
      return &labelBrush_;
    }
    return hbr;
  }
  static int GetDlgCtrlIDOf(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    return w != nullptr ? w->GetDlgCtrlID() : 0;
  }
  // The brush is a member, so the handle returned from OnCtlColor stays valid for as long as the
  // dialog exists.
  CBrush labelBrush_{RGB(46, 53, 63)};
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHost, CDialog)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CHost::OnTip)
END_MESSAGE_MAP()

class Input : public QtTest {};

TEST_F(Input, KeysArriveAsVirtualKeysAndCharacters) {
  CHost dialog;
  ASSERT_TRUE(dialog.Create(900));
  dialog.ShowWindow(SW_SHOW);
  CKeys keys;
  ASSERT_TRUE(keys.Create("Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 50, 20), &dialog, 1981));
  QWidget* w = keys.GetSafeHwnd();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<std::string> expected;
  };
  // Qt keys become virtual keys. Keypad 7 gives 103 on key down but still the character 55, and
  // keys without text give no character.
  const Case cases[] = {
      {Qt::Key_7, Qt::NoModifier, {"down 55", "char 55"}},
      {Qt::Key_7, Qt::KeypadModifier, {"down 103", "char 55"}},  // number pad with Num Lock on
      {Qt::Key_Left, Qt::NoModifier, {"down 37"}},
      {Qt::Key_PageDown, Qt::NoModifier, {"down 34"}},
      {Qt::Key_Delete, Qt::NoModifier, {}},  // taken by the dialog first
  };
  for (const Case& c : cases) {
    keys.got.clear();
    // Only the digit carries text; the other keys send none, so no OnChar is expected for them.
    const QString text = c.key == Qt::Key_7 ? QStringLiteral("7") : QString();
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods, text);
    QApplication::sendEvent(w, &press);
    EXPECT_EQ(keys.got, c.expected) << c.key;
  }
  EXPECT_EQ(dialog.deletes, 1);
  // Bit 0 of GetKeyState is the toggle state, so Num Lock must read as on, which is consistent
  // with the keypad case.
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1);
  dialog.DestroyWindow();
}

TEST_F(Input, MouseLeaveAndHoverOnceArmed) {
  CHost dialog;
  ASSERT_TRUE(dialog.Create(900));
  dialog.ShowWindow(SW_SHOW);
  CKeys w;
  ASSERT_TRUE(w.Create("Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &dialog, 1982));
  QTest::mouseMove(w.GetSafeHwnd(), QPoint(12, 5));
  // Waits up to about 10 s (2000 × 5 ms) for the hover notice armed by the move.
  for (int i = 0; i < 2000 && w.got.empty(); ++i) QTest::qWait(5);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w.GetSafeHwnd(), &leave);
  QApplication::sendEvent(w.GetSafeHwnd(), &leave);  // not armed again: no second notice
  // Hover reports the x of the move in client coordinates. Only one leave arrives, because only
  // another move arms tracking again.
  EXPECT_EQ(w.got, (std::vector<std::string>{"hover 12", "leave"}));
  dialog.DestroyWindow();
}

TEST_F(Input, ToolTipTextComesFromTheDialog) {
  CHost dialog;
  ASSERT_TRUE(dialog.Create(900));
  dialog.ShowWindow(SW_SHOW);
  dialog.EnableToolTips(TRUE);
  QWidget* button = dialog.GetDlgItem(100)->GetSafeHwnd();
  // A tooltip event inside button 100 must ask the dialog for text once, with the button's widget
  // as idFrom.
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(button, &help);
  EXPECT_EQ(dialog.tipRequests, std::vector<UINT_PTR>{reinterpret_cast<UINT_PTR>(button)});
  dialog.DestroyWindow();
}

TEST_F(Input, ControlColoursComeFromTheParent) {
  CHost dialog;
  ASSERT_TRUE(dialog.Create(900));
  dialog.ShowWindow(SW_SHOW);
  QWidget* label = dialog.GetDlgItem(-1)->GetSafeHwnd();
  const QImage shot = label->grab().toImage();
  // The label's bottom-right pixel must show the dialog's brush colour, and the white text colour
  // must land in the label's palette.
  EXPECT_EQ(shot.pixel(label->width() - 1, label->height() - 1), qRgb(46, 53, 63));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
  dialog.DestroyWindow();
}

// A skinned dialog: its background picture, then the usual erase, which the null brush of its
// colour handler turns into nothing.
class CSkinned : public CDialog {
 public:
  explicit CSkinned(bool nullBrush) : CDialog(900), nullBrush_(nullBrush) {}

 protected:
  // Paints red first, then lets the base erase fill with whatever brush the colour answer gives.
  BOOL OnEraseBkgnd(CDC* dc) override {
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, RGB(200, 10, 10));
    return CDialog::OnEraseBkgnd(dc);
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override {
    HBRUSH hbr = CDialog::OnCtlColor(dc, wnd, kind);
    // The null brush answers only the dialog's own background request, so control colours are left
    // alone.
    if (nullBrush_ && kind == CTLCOLOR_DLG) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    return hbr;
  }

 private:
  bool nullBrush_;
};

TEST_F(Input, DialogEraseFollowsItsOwnColourAnswer) {
  for (bool nullBrush : {true, false}) {
    CSkinned dialog(nullBrush);
    ASSERT_TRUE(dialog.Create(900));
    dialog.ShowWindow(SW_SHOW);
    const QImage shot = dialog.GetSafeHwnd()->grab().toImage();
    const QRgb corner = shot.pixel(shot.width() - 2, shot.height() - 2);
    if (nullBrush) {
      // With the null brush the base erase draws nothing, so the red stays visible.
      EXPECT_EQ(corner, qRgb(200, 10, 10));
    } else {
      // Otherwise the base erase covers the red with the palette's window colour.
      EXPECT_EQ(QColor(corner), dialog.GetSafeHwnd()->palette().color(QPalette::Window));
    }
    dialog.DestroyWindow();
  }
}

}  // namespace
