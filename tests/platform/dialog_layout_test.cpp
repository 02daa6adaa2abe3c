/*
 * Checks that dialog template 900 becomes Qt widgets placed where its dialog units say. The test
 * recomputes the font's base units itself, converts each template rectangle with rounding, and
 * compares the result with each widget's geometry, text and visibility. A second test checks that
 * subclassing a template control keeps its place, text, id and enabled state, both when the class
 * reuses the widget and when it replaces it.
 */
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/static_ctrl.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

class DialogLayout : public QtTest {};

// The dialog font's base units, computed here from its metrics the classic way.
DialogBaseUnits ExpectedUnits(const DialogTemplate& t) {
  const QFontMetrics fm(DialogFont(t));
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Width of the 52 letters over 26 is twice the average letter width, halved with rounding up:
  // 338 px gives 338/26 = 13, then (13+1)/2 = 7 px across, with the font height as the vertical
  // unit.
  return {(letters / 26 + 1) / 2, fm.height()};
}

// Converts dialog units to pixels at base/per pixels per unit, rounded to nearest: 200 units with
// base 7 and per 4 give (1400+2)/4 = 350.
int Px(int du, int base, int per) { return (du * base + per / 2) / per; }

TEST_F(DialogLayout, ControlsLandAtTheirPixelRectangles) {
  CDialog dialog(900);
  ASSERT_TRUE(dialog.Create(900));
  const DialogTemplate& t = *dialog.Template();
  const DialogBaseUnits u = ExpectedUnits(t);
  EXPECT_EQ(DialogFont(t).family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(DialogFont(t).pixelSize(), 12);
  EXPECT_GT(u.cx, 4);
  EXPECT_GT(u.cy, 10);
  CRect client;
  dialog.GetClientRect(&client);
  // Horizontal units are quarters of cx and vertical units are eighths of cy, which is why the per
  // values are 4 and 8 throughout.
  EXPECT_EQ(client.Width(), Px(200, u.cx, 4));
  EXPECT_EQ(client.Height(), Px(120, u.cy, 8));

  struct Row {
    int id;
    int x, y, w, h;
  };
  // Rows of the template (the drop-down's height is its closed box; checked below).
  const Row rows[] = {{100, 10, 10, 50, 14}, {200, 10, 30, 80, 12}, {301, 100, 50, 60, 10}, {400, 10, 70, 180, 40},
                      {500, 150, 10, 40, 14}};
  for (const Row& r : rows) {
    CWnd* c = dialog.GetDlgItem(r.id);
    ASSERT_NE(c, nullptr) << r.id;
    const QRect g = c->GetSafeHwnd()->geometry();
    const int left = Px(r.x, u.cx, 4), top = Px(r.y, u.cy, 8);
    // Both edges are converted and then subtracted, rather than converting the width alone, so
    // rounding can shift the width by a pixel and the test still matches.
    EXPECT_EQ(g, QRect(left, top, Px(r.x + r.w, u.cx, 4) - left, Px(r.y + r.h, u.cy, 8) - top)) << r.id;
  }
  CWnd* combo = dialog.GetDlgItem(300);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetSafeHwnd()->pos(), QPoint(Px(10, u.cx, 4), Px(50, u.cy, 8)));
  // Only the drop-down's origin is compared. Its widget must be shorter than the 60 template units
  // from y 50 to y 110.
  EXPECT_LT(combo->GetSafeHwnd()->height(), Px(110, u.cy, 8) - Px(50, u.cy, 8));

  // Template states and texts.
  EXPECT_FALSE(dialog.GetDlgItem(400)->GetSafeHwnd()->isVisibleTo(dialog.GetSafeHwnd()));
  EXPECT_TRUE(dialog.GetDlgItem(100)->GetSafeHwnd()->isVisibleTo(dialog.GetSafeHwnd()));
  EXPECT_EQ(dialog.GetDlgItemText(100), "&Press");
  EXPECT_EQ(dialog.GetDlgItem(-1)->GetWindowText(), "Label:");
  EXPECT_EQ(dialog.GetWindowText(), "Layer test");

  RECT r{10, 10, 60, 24};
  dialog.MapDialogRect(&r);
  // MapDialogRect must convert each corner with the same rounding as Px.
  EXPECT_EQ(CRect(r), CRect(Px(10, u.cx, 4), Px(10, u.cy, 8), Px(60, u.cx, 4), Px(24, u.cy, 8)));
  dialog.DestroyWindow();
}

// A class of our own that shows itself with another kind of widget than the template's.
class CPainted : public CWnd {};
class CSkinButton : public CButton {};

TEST_F(DialogLayout, SubclassingKeepsPlaceTextAndState) {
  CDialog dialog(900);
  ASSERT_TRUE(dialog.Create(900));
  QWidget* oldButton = dialog.GetDlgItem(100)->GetSafeHwnd();
  const QRect buttonRect = oldButton->geometry();
  dialog.GetDlgItem(100)->EnableWindow(FALSE);

  CSkinButton button;  // same kind: takes the widget over
  ASSERT_TRUE(button.SubclassDlgItem(100, &dialog));
  // The pointer is unchanged, so the button object took over the template widget instead of
  // recreating it, and the disabled state set beforehand carries over.
  EXPECT_EQ(button.GetSafeHwnd(), oldButton);
  EXPECT_EQ(dialog.GetDlgItem(100), &button);
  EXPECT_EQ(button.GetDlgCtrlID(), 100);
  EXPECT_FALSE(button.IsWindowEnabled());

  QWidget* oldLabel = dialog.GetDlgItem(-1)->GetSafeHwnd();
  const QRect labelRect = oldLabel->geometry();
  CPainted painted;  // another kind: a new widget in the same place
  ASSERT_TRUE(painted.SubclassWindow(oldLabel));
  EXPECT_EQ(painted.GetSafeHwnd()->geometry(), labelRect);
  // The replacement widget is no longer a QLabel, yet it keeps the label's geometry and text and
  // takes its place in the dialog's id lookup.
  EXPECT_EQ(qobject_cast<QLabel*>(painted.GetSafeHwnd()), nullptr);
  EXPECT_EQ(painted.GetWindowText(), "Label:");
  EXPECT_EQ(dialog.GetDlgItem(-1), &painted);
  EXPECT_EQ(buttonRect, button.GetSafeHwnd()->geometry());

  CSkinButton again;
  EXPECT_FALSE(again.SubclassDlgItem(12345, &dialog));  // no such control
  dialog.DestroyWindow();
  // Both C++ objects outlive the dialog here; destroying the dialog leaves them without a widget.
  EXPECT_EQ(button.GetSafeHwnd(), nullptr);
  EXPECT_EQ(painted.GetSafeHwnd(), nullptr);
}

}  // namespace
