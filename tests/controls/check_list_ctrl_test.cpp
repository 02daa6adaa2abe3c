/*
 * Checks the header check of CCheckListCtrl. After InitHeaderCheck, clicking column 0's header
 * checks or clears every row, and the header's state follows the rows: it is set only while every
 * row is checked, and an empty list counts as checked. The List fixture builds a report list with
 * check boxes, two columns and the given number of rows. Picture serves the header picture strip;
 * another case serves nothing, so the header runs without pictures.
 */
#include "controls/check_list_ctrl.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "platform/test_answers.h"
#include "tests/controls/control_test_window.h"

namespace quandle::test {
namespace {

constexpr UINT kListId = 1114;

// Header picture strip: three 16 x 16 pictures on magenta.
QImage Picture(UINT id) {
  // Any other id gets a null image.
  if (id != CCheckListCtrl::kHeaderImagesId) return {};
  QImage strip(48, 16, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  // The black block spans x 20..43 and y 4..11, inside the second and third 16-pixel pictures but
  // outside their corners.
  for (int y = 4; y < 12; ++y)
    for (int x = 20; x < 44; ++x) strip.setPixel(x, y, qRgb(0, 0, 0));
  return strip;
}

struct List {
  RecordingParent parent;
  CCheckListCtrl list;
  BitmapResourceAnswers bitmaps{Picture};

  explicit List(int rows) {
    EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(5, 5, 395, 195), &parent, kListId));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "File", LVCFMT_LEFT, 200);
    list.InsertColumn(1, "Length", LVCFMT_LEFT, 100);
    for (int i = 0; i < rows; ++i) list.InsertItem(i, "file " + std::to_string(i));
  }

  void ClickHeader(int column) {
    auto* header = qobject_cast<QHeaderView*>(list.GetHeaderCtrl()->GetSafeHwnd());
    ASSERT_NE(header, nullptr);
    // The click lands 10 px inside the section's left edge at mid-height. It goes to the header's
    // viewport, where QHeaderView receives its mouse events.
    const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (int i = 0; i < list.GetItemCount(); ++i) checks.push_back(list.GetCheck(i) != FALSE);
    return checks;
  }
};

TEST(CheckListCtrl, HeaderChecksEveryRowAndFollowsThem) {
  List l(3);
  ASSERT_TRUE(l.list.InitHeaderCheck());
  // Calling it a second time still succeeds.
  EXPECT_TRUE(l.list.InitHeaderCheck());  // once only
  EXPECT_FALSE(l.list.IsHeaderChecked());

  // Only column 0 carries the check, so clicking column 1 changes neither the header nor the rows.
  l.ClickHeader(1);  // another column: nothing changes
  EXPECT_FALSE(l.list.IsHeaderChecked());
  EXPECT_EQ(l.Checks(), (std::vector<bool>{false, false, false}));

  l.ClickHeader(0);
  EXPECT_TRUE(l.list.IsHeaderChecked());
  EXPECT_EQ(l.Checks(), (std::vector<bool>{true, true, true}));

  l.list.SetCheck(1, FALSE);
  EXPECT_FALSE(l.list.IsHeaderChecked());
  l.list.SetCheck(1, TRUE);
  EXPECT_TRUE(l.list.IsHeaderChecked());

  l.ClickHeader(0);
  EXPECT_FALSE(l.list.IsHeaderChecked());
  EXPECT_EQ(l.Checks(), (std::vector<bool>{false, false, false}));

  // A new row arrives unchecked; removing it leaves only checked rows.
  l.ClickHeader(0);
  l.list.InsertItem(3, "file 3");
  // The new row is unchecked, so the header clears. Deleting the row leaves only checked rows and
  // sets the header again.
  EXPECT_FALSE(l.list.IsHeaderChecked());
  l.list.DeleteItem(3);
  EXPECT_TRUE(l.list.IsHeaderChecked());
  l.list.SetCheck(0, FALSE);
  // Row 0 was unchecked just before, yet the empty list that results still reads as checked.
  l.list.DeleteAllItems();  // an empty list counts as all checked
  EXPECT_TRUE(l.list.IsHeaderChecked());
}

TEST(CheckListCtrl, RowChangesReachTheParent) {
  List l(2);
  l.list.InitHeaderCheck();
  l.parent.Clear();
  l.ClickHeader(0);
  RunPending();
  const auto notes = l.parent.Received(WM_NOTIFY);
  int changed = 0;
  for (const ParentMessage& m : notes) {
    EXPECT_EQ(m.wParam, kListId);
    if (m.code == LVN_ITEMCHANGED) ++changed;
  }
  // Checking the header changes each of the two rows, giving one LVN_ITEMCHANGED per row, each
  // carrying the list's id.
  EXPECT_EQ(changed, 2);
}

TEST(CheckListCtrl, BeforeInitRowsDoNotTouchTheHeader) {
  List l(2);
  CHeaderCtrl* header = l.list.GetHeaderCtrl();
  l.list.SetCheck(0, TRUE);
  l.list.SetCheck(1, TRUE);
  HDITEM item;
  item.mask = HDI_IMAGE | HDI_FORMAT;
  header->GetItem(0, &item);
  EXPECT_EQ(item.iImage, 0);
  EXPECT_FALSE(item.fmt & HDF_IMAGE);
  // Before InitHeaderCheck, the header click leaves the rows as SetCheck made them.
  l.ClickHeader(0);
  EXPECT_EQ(l.Checks(), (std::vector<bool>{true, true}));  // no header check yet

  ASSERT_TRUE(l.list.InitHeaderCheck());
  header = l.list.GetHeaderCtrl();
  header->GetItem(0, &item);
  EXPECT_EQ(item.iImage, CCheckHeadCtrl::kUncheckedImage);
  EXPECT_TRUE(item.fmt & HDF_IMAGE);
  // The header pictures: the strip cut 16 pixels wide, magenta see-through.
  const CImageList* images = header->GetImageList();
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(images->GetImageCount(), 3);
  // The magenta corner becomes fully transparent, while the black block stays opaque at the
  // picture's centre.
  EXPECT_EQ(qAlpha(images->Image(CCheckHeadCtrl::kCheckedImage).pixel(0, 0)), 0);
  EXPECT_EQ(images->Image(CCheckHeadCtrl::kCheckedImage).pixel(8, 8), qRgb(0, 0, 0));
}

TEST(CheckListCtrl, WithoutThePictureStripTheHeaderStillChecks) {
  List l(2);
  // Every bitmap request now gets a null image, so the header is left without an image list, yet
  // the check still works.
  BitmapResourceAnswers none([](UINT) { return QImage(); });
  ASSERT_TRUE(l.list.InitHeaderCheck());
  EXPECT_EQ(l.list.GetHeaderCtrl()->GetImageList(), nullptr);
  l.ClickHeader(0);
  EXPECT_TRUE(l.list.IsHeaderChecked());
  EXPECT_EQ(l.Checks(), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace quandle::test
