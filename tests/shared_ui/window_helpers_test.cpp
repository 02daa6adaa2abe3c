// The helpers both main windows share: output-name pieces of a path, the progress lines, the
// join list's row moves and renumbering, and the mirrored background.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>

#include "app/language_table.h"
#include "controls/check_list_ctrl.h"
#include "platform/dc.h"
#include "platform/image.h"
#include "platform/wnd.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/join_rows.h"
#include "shared_ui/output_folder_check.h"
#include "shared_ui/right_to_left.h"
#include "tests/platform/qt_app.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

struct NameCase {
  const char* path;
  const char* name;
  const char* base;
  const char* extension;
};

class PathPieces : public ::testing::TestWithParam<NameCase> {};

TEST_P(PathPieces, SplitTheName) {
  const NameCase& c = GetParam();
  EXPECT_EQ(FileNameOf(c.path), c.name);
  EXPECT_EQ(BaseNameOf(c.path), c.base);
  EXPECT_EQ(ExtensionOf(c.path), c.extension);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathPieces,
                         ::testing::Values(NameCase{"/v/clip.mp4", "clip.mp4", "clip", ".mp4"},
                                           NameCase{"/v/a.b/clip", "clip", "clip", ""},
                                           NameCase{"/v/.hidden", ".hidden", ".hidden", ""},
                                           NameCase{"clip.tar.MKV", "clip.tar.MKV", "clip.tar", ".MKV"}));

TEST(WindowHelpers, JoinPathAddsOneSeparator) {
  EXPECT_EQ(JoinPath("/out", "a.mp4"), "/out/a.mp4");
  EXPECT_EQ(JoinPath("/out//", "a.mp4"), "/out/a.mp4");
  EXPECT_EQ(JoinPath("/", "a.mp4"), "/a.mp4");
}

TEST(WindowHelpers, FileSizeIsZeroForAMissingFile) {
  TempDir dir;
  std::ofstream(dir.file("five")) << "12345";
  EXPECT_EQ(FileSizeOf(dir.file("five")), 5u);
  EXPECT_EQ(FileSizeOf(dir.file("none")), 0u);
}

TEST(WindowHelpers, ProgressLines) {
  const LanguageTable none;  // texts it lacks are empty
  EXPECT_EQ(FileProgressLine(none, "/v/a.mp4", 42), "a.mp4   42% ");
  EXPECT_EQ(TotalProgressLine(none, 1, 3), "1  3 ");
}

class JoinRows : public QtTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.Create(nullptr, "rows", 0, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &parent_, 1114));
    list_.SetExtendedStyle(LVS_EX_CHECKBOXES);
    list_.InsertColumn(0, "", LVCFMT_LEFT, 40);
    list_.InsertColumn(1, "path", LVCFMT_LEFT, 200);
    for (int i = 0; i < 4; ++i) {
      list_.InsertItem(i, std::to_string(i + 1));
      list_.SetItemText(i, 1, std::string(1, static_cast<char>('a' + i)));
      list_.SetCheck(i, i != 1);
    }
  }
  std::string Paths() const {
    std::string s;
    for (int i = 0; i < list_.GetItemCount(); ++i) s += list_.GetItemText(i, 1);
    return s;
  }
  std::string Numbers() const {
    std::string s;
    for (int i = 0; i < list_.GetItemCount(); ++i) s += list_.GetItemText(i, 0);
    return s;
  }
  CWnd parent_;
  CCheckListCtrl list_;
};

TEST_F(JoinRows, DeleteSelectsTheRowThatMovedUpOrTheNewLast) {
  DeleteRow(list_, 1);
  EXPECT_EQ(Paths(), "acd");
  EXPECT_EQ(Numbers(), "123");
  EXPECT_EQ(FirstSelectedRow(list_), 1);
  DeleteRow(list_, 2);
  EXPECT_EQ(Paths(), "ac");
  EXPECT_EQ(FirstSelectedRow(list_), 1);
}

// A typed output folder: absolute as it is, relative ones and "~" from the home folder.
TEST(OutputFolder, RelativeFoldersAreTakenFromHome) {
  const char* home = std::getenv("HOME");
  const std::string h = home != nullptr && *home != '\0' ? home : "/";
  const std::string sep = h.back() == '/' ? "" : "/";
  EXPECT_EQ(FolderFromTypedText("/music/cuts"), "/music/cuts");
  EXPECT_EQ(FolderFromTypedText(""), "");
  EXPECT_EQ(FolderFromTypedText("cuts"), h + sep + "cuts");
  EXPECT_EQ(FolderFromTypedText("~/cuts"), h + sep + "cuts");
  EXPECT_EQ(FolderFromTypedText("~"), h);
}

// Right to left, a background is flipped but its logo and title read as drawn, at the right end as
// far from the edge as they were from the left one, even a title reaching past the middle of a
// narrow dialog; what lies under the band is flipped.
class RightToLeft : public QtTest {};

TEST_F(RightToLeft, BackgroundKeepsItsTitleReadableAtTheRightEnd) {
  constexpr int kWidth = 100, kHeight = 40, kBand = 16;
  const QColor band(40, 50, 60), title(250, 160, 0), body(20, 20, 20), mark(0, 200, 0);
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(body);
  for (int y = 1; y < kBand; ++y) {
    for (int x = 1; x < kWidth - 1; ++x) picture.setPixelColor(x, y, band);
  }
  // The "title", letters as strokes every third column from x 5 to 68 (past the middle), with a
  // line under its first eleven columns that shows which end is its start.
  for (int x = 5; x < 70; x += 3) {
    for (int y = 4; y < 12; ++y) picture.setPixelColor(x, y, title);
  }
  for (int x = 5; x < 16; ++x) picture.setPixelColor(x, 12, title);
  picture.setPixelColor(10, 30, mark);  // under the band, left
  TempDir dir;
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("bk.png"))));
  CImage background;
  ASSERT_EQ(background.Load(dir.file("bk.png")), S_OK);

  QImage shown(kWidth, kHeight, QImage::Format_RGB32);
  shown.fill(Qt::black);
  CDC dc;
  ASSERT_TRUE(dc.AttachImage(&shown));
  DrawSkinBackground(&dc, background, CRect(0, 0, kWidth, kHeight), true);
  // The title's columns 5..68 drawn as they are at 31..94 (5 from the right edge).
  constexpr int kShift = kWidth - 69 - 5;
  for (int x = 1; x < kWidth - 1; ++x) {
    const bool stroke = x - kShift >= 5 && x - kShift < 70 && (x - kShift - 5) % 3 == 0;
    EXPECT_EQ(shown.pixelColor(x, 8), stroke ? title : band) << "column " << x;
    const bool line = x - kShift >= 5 && x - kShift < 16;
    EXPECT_EQ(shown.pixelColor(x, 12), line ? title : band) << "column " << x;
  }
  EXPECT_EQ(shown.pixelColor(kWidth - 1 - 10, 30), mark);
}

}  // namespace
}  // namespace quandle::test
