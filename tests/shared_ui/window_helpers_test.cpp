// The helpers both main windows share: output-name pieces of a path, the progress lines, and
// the join list's row moves and renumbering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/language_table.h"
#include "controls/check_list_ctrl.h"
#include "platform/wnd.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/join_rows.h"
#include "shared_ui/output_folder_check.h"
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

}  // namespace
}  // namespace quandle::test
