/*
 * Tests the desktop services of the platform layer under Qt. Message boxes and the file and folder
 * choosers go through installed answer objects, which record each request and hand back scripted
 * results. Other tests parse file-filter strings and URI lists, check free space against the stat
 * program, and drop files into a dialog. ShellOpenAddress is tested on how it turns a target into
 * an address or refuses it with a shell error code, with program-folder help pages the only local
 * files it opens. Bitmap resources are loaded by number, either from the program or from a
 * test-supplied loader.
 */
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <filesystem>

#include "app/executable_path.h"
#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/image_list.h"
#include "platform/dialog.h"
#include "platform/drop_files.h"
#include "platform/test_answers.h"
#include "tests/platform/qt_app.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using quandle::test::QtTest;
using quandle::test::TempDir;

class Desktop : public QtTest {};

// The single queued answer, IDNO, goes to the first box. The second box is OK-only and returns
// IDOK.
TEST_F(Desktop, MessageBoxesGoThroughTheInstalledAnswers) {
  MessageBoxAnswers boxes;
  boxes.answers = {IDNO};
  CDialog owner(900);
  ASSERT_TRUE(owner.Create(900));
  EXPECT_EQ(owner.MessageBox("Overwrite?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(AfxMessageBox("Not enough disk space，Please click browse button"), IDOK);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].owner, owner.GetSafeHwnd());
  EXPECT_EQ(boxes.shown[0].caption, "Question");
  EXPECT_EQ(boxes.shown[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes.shown[1].text, "Not enough disk space，Please click browse button");
  EXPECT_EQ(boxes.shown[1].type, MB_OK);
  owner.DestroyWindow();
}

TEST_F(Desktop, FileFiltersReadAsTheWindowsWriteThem) {
  struct Case {
    const char* filter;
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
  };
  // Label and pattern list alternate, separated by pipes, and patterns split on ';' with
  // surrounding spaces trimmed. An empty string gives no filters, and a label without patterns is
  // dropped.
  const Case cases[] = {
      {"Audio Files(*.mp3;*.wav)|*.mp3;*.wav|All Files (*.*)|*.*||",
       {{"Audio Files(*.mp3;*.wav)", {"*.mp3", "*.wav"}}, {"All Files (*.*)", {"*.*"}}}},
      {"Video|*.mp4; *.avi |", {{"Video", {"*.mp4", "*.avi"}}}},
      {"", {}},
      {"Label without patterns|", {}},
  };
  for (const Case& c : cases) {
    const std::vector<FileFilter> got = ParseFileFilter(c.filter);
    ASSERT_EQ(got.size(), c.expected.size()) << c.filter;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].label, c.expected[i].first) << c.filter;
      EXPECT_EQ(got[i].patterns, c.expected[i].second) << c.filter;
    }
  }
}

TEST_F(Desktop, OpenFileDialogWithMultipleSelection) {
  FileDialogAnswers files;
  // Choices are queued in order: the first DoModal gets two paths, and the second gets an empty
  // choice, which comes back as a cancel.
  files.Choose({"/music/a b.mp3", "/music/中文.wav"});
  files.Choose({});  // cancel
  for (int run = 0; run < 2; ++run) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                    "Audio Files(*.mp3;*.wav)|*.mp3;*.wav|All Files (*.*)|*.*||");
    dlg.m_ofn.lpstrTitle = "Add files";
    const INT_PTR r = dlg.DoModal();
    if (run == 1) {
      EXPECT_EQ(r, IDCANCEL);
      EXPECT_TRUE(dlg.GetPathNames().empty());
      EXPECT_EQ(dlg.GetStartPosition(), nullptr);
      continue;
    }
    EXPECT_EQ(r, IDOK);
    std::vector<std::string> walked;
    // GetNextPathName returns the path at pos and advances it, so the walk stops once pos becomes
    // null after the last path.
    for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;) walked.push_back(dlg.GetNextPathName(pos));
    EXPECT_EQ(walked, (std::vector<std::string>{"/music/a b.mp3", "/music/中文.wav"}));
    // These three read the first chosen path, and the extension comes back without its dot.
    EXPECT_EQ(dlg.GetPathName(), "/music/a b.mp3");
    EXPECT_EQ(dlg.GetFileName(), "a b.mp3");
    EXPECT_EQ(dlg.GetFileExt(), "mp3");
  }
  // Each DoModal is recorded with its mode, multi-selection flag, title and parsed filters, so the
  // settings can be checked after the dialog closes.
  ASSERT_EQ(files.shown.size(), 2u);
  EXPECT_TRUE(files.shown[0].open);
  EXPECT_TRUE(files.shown[0].multiSelect);
  EXPECT_EQ(files.shown[0].title, "Add files");
  ASSERT_EQ(files.shown[0].filters.size(), 2u);
  EXPECT_EQ(files.shown[0].filters[0].patterns, (std::vector<std::string>{"*.mp3", "*.wav"}));

  // A single-selection dialog keeps one path even when more come back.
  files.Choose({"/x/1.mp4", "/x/2.mp4"});
  CFileDialog single(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Video|*.mp4||");
  ASSERT_EQ(single.DoModal(), IDOK);
  EXPECT_EQ(single.GetPathNames(), std::vector<std::string>{"/x/1.mp4"});
}

TEST_F(Desktop, FolderBrowserAnswers) {
  FolderDialogAnswers folders;
  // A nullopt answer makes BrowseForFolder return an empty optional, as the second call shows.
  folders.answers = {std::string("/media/out"), std::nullopt};
  EXPECT_EQ(BrowseForFolder(nullptr, "Please select output folder:").value_or("?"), "/media/out");
  EXPECT_FALSE(BrowseForFolder(nullptr, "Please select output folder:", "/tmp"));
  ASSERT_EQ(folders.shown.size(), 2u);
  EXPECT_EQ(folders.shown[0].title, "Please select output folder:");
  EXPECT_EQ(folders.shown[1].initialFolder, "/tmp");
}

TEST_F(Desktop, ShellOpensFoldersAndWebAddressesOnly) {
  TempDir dir;
  quandle::test::WriteFile(dir.path() / "song.mp3", "x");
  const std::string folder = dir.path().string();
  struct Case {
    std::string target;
    int code;
    std::string address;  // "" when refused
  };
  const Case cases[] = {
      {folder, SHELL_OPEN_OK, "file://" + folder},
      {folder + "/missing", SE_ERR_FNF, ""},
      {folder + "/missing/deeper", SE_ERR_PNF, ""},
      {folder + "/song.mp3", SE_ERR_ACCESSDENIED, ""},
      {"https://example.com/help?x=1", SHELL_OPEN_OK, "https://example.com/help?x=1"},
      {"www.example.com", SHELL_OPEN_OK, "http://www.example.com"},
      {"file:///bin/sh", SE_ERR_ACCESSDENIED, ""},
      {"javascript:alert(1)", SE_ERR_ACCESSDENIED, ""},
      {"", SE_ERR_FNF, ""},
  };
  for (const Case& c : cases) {
    int code = 0;
    EXPECT_EQ(ShellOpenAddress(c.target, &code), c.address) << c.target;
    EXPECT_EQ(code, c.code) << c.target;
  }
  // The recorder captures what ShellOpen passes on and returns its scripted result, here
  // SE_ERR_NOASSOC.
  ShellOpenRecorder shell;
  shell.results = {SE_ERR_NOASSOC};
  EXPECT_EQ(ShellOpen("https://example.com"), SE_ERR_NOASSOC);
  EXPECT_EQ(shell.opened, std::vector<std::string>{"https://example.com"});
}

// Local files open only when they are .html pages inside the program's own help folder.
TEST_F(Desktop, ShellOpensThePagesOfTheProgramsOwnHelpAndNoOtherFile) {
  namespace fs = std::filesystem;
  TempDir dir;
  // The path is made canonical so the expected addresses match the resolved paths ShellOpenAddress
  // returns, as the inside.html case shows.
  const fs::path root = fs::canonical(dir.path());
  fs::create_directories(root / "help" / "more");
  for (const char* name : {"help/english.html", "help/german.html", "help/more/page.html", "help/notes.txt",
                           "help/run.sh", "help/page.HTML", "page.html"}) {
    quandle::test::WriteFile(root / name, "<p>x</p>");
  }
  // outside.html lies in help/ but points out of it, and inside.html lies outside but points in.
  // The cases show that the link's target decides, not where the link lies.
  fs::create_symlink(root / "page.html", root / "help" / "outside.html");
  fs::create_symlink(root / "help" / "german.html", root / "inside.html");
  // Makes root the program folder, so root/help is the help folder; the override is cleared again
  // below.
  quandle::SetProgramDirOverride(root.string());
  const std::string help = (root / "help").string();
  struct Case {
    std::string target;
    int code;
    std::string address;  // "" when refused
  };
  // Only lowercase .html pages pass. The '..' segments are resolved before the check, so
  // more/../german.html passes and ../page.html does not. A file: address is refused even when it
  // names a help page.
  const Case cases[] = {
      {help + "/english.html", SHELL_OPEN_OK, "file://" + help + "/english.html"},
      {help + "/german.html", SHELL_OPEN_OK, "file://" + help + "/german.html"},
      {help + "/more/page.html", SHELL_OPEN_OK, "file://" + help + "/more/page.html"},
      {help + "/more/../german.html", SHELL_OPEN_OK, "file://" + help + "/german.html"},
      {root.string() + "/inside.html", SHELL_OPEN_OK, "file://" + help + "/german.html"},  // a link into help/
      {help, SHELL_OPEN_OK, "file://" + help},                                            // the folder itself
      {help + "/notes.txt", SE_ERR_ACCESSDENIED, ""},
      {help + "/run.sh", SE_ERR_ACCESSDENIED, ""},
      {help + "/page.HTML", SE_ERR_ACCESSDENIED, ""},
      {root.string() + "/page.html", SE_ERR_ACCESSDENIED, ""},
      {help + "/../page.html", SE_ERR_ACCESSDENIED, ""},
      {help + "/outside.html", SE_ERR_ACCESSDENIED, ""},  // a link out of help/
      {help + "/missing.html", SE_ERR_FNF, ""},
      {"file://" + help + "/english.html", SE_ERR_ACCESSDENIED, ""},
  };
  for (const Case& c : cases) {
    int code = 0;
    EXPECT_EQ(ShellOpenAddress(c.target, &code), c.address) << c.target;
    EXPECT_EQ(code, c.code) << c.target;
  }
  quandle::SetProgramDirOverride("");
  // Another program folder: the same page is now just a file.
  int code = 0;
  EXPECT_EQ(ShellOpenAddress(help + "/english.html", &code), "");
  EXPECT_EQ(code, SE_ERR_ACCESSDENIED);
}

TEST_F(Desktop, FreeSpaceOfTheFileSystemHoldingAFolder) {
  TempDir dir;
  std::string out;
  // stat -f prints the free blocks, the blocks available to ordinary users and the block size of
  // the file system holding the folder.
  ASSERT_EQ(quandle::test::RunProgram({"stat", "-f", "-c", "%f %a %S", dir.path().string()}, &out), 0);
  unsigned long long freeBlocks = 0, availBlocks = 0, blockSize = 0;
  ASSERT_EQ(std::sscanf(out.c_str(), "%llu %llu %llu", &freeBlocks, &availBlocks, &blockSize), 3);
  const auto bytes = FreeBytes(dir.path().string());
  ASSERT_TRUE(bytes);
  // What an ordinary user may write: the blocks kept for root do not count (other programs write
  // meanwhile: allow 1 %).
  const double expected = static_cast<double>(availBlocks) * static_cast<double>(blockSize);
  // The tolerance is 1 % plus 1 MB, so with 50 GB available the result may differ by up to 501 MB.
  EXPECT_NEAR(static_cast<double>(*bytes), expected, expected * 0.01 + 1e6);
  // Free blocks include those kept for root, so they bound the result from above, with 1 MB of
  // slack.
  EXPECT_LE(*bytes, freeBlocks * blockSize + 1000000);
  // A missing path and an empty string both give no value.
  EXPECT_FALSE(FreeBytes(dir.file("missing")));
  EXPECT_FALSE(FreeBytes(""));
}

TEST_F(Desktop, UserFoldersExist) {
  // Each user folder must exist and its name must not end in a slash.
  for (const std::string& f : {UserMusicFolder(), UserVideosFolder()}) {
    EXPECT_TRUE(std::filesystem::is_directory(f)) << f;
    EXPECT_NE(f.back(), '/');
  }
}

TEST_F(Desktop, UriListsGiveLocalPaths) {
  struct Case {
    const char* list;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"file:///tmp/a%20b.mp3\r\nfile:///tmp/%E4%B8%AD.wav\r\n", {"/tmp/a b.mp3", "/tmp/中.wav"}},
      {"# comment\n\nhttp://example.com/x.mp3\nfile:///srv/x.mp4", {"/srv/x.mp4"}},
      {"file://localhost/home/u/c%23d.mp3\n", {"/home/u/c#d.mp3"}},
      {"file://elsewhere.example/share/x.mp3\n", {}},
      // A name that is not UTF-8 (ISO 8859-1 "lied" with an accent) keeps its bytes.
      {"file:///m%FCsik/li%E9d.mp3\n", {"/m\xfcsik/li\xe9\x64.mp3"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalPathsFromUriList(c.list), c.paths) << c.list;
}

class CDropTarget : public CDialog {
 public:
  CDropTarget() : CDialog(900) {}
  std::vector<std::string> dropped;

 protected:
  void OnDropFiles(HDROP drop) override {
    // The first call, with index 0xFFFFFFFF, asks only for the count. One call per index then
    // fills each path, and DragFinish releases the drop.
    const UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr);
    for (UINT i = 0; i < n; ++i) {
      std::string path;
      DragQueryFile(drop, i, &path);
      dropped.push_back(path);
    }
    DragFinish(drop);
  }
};

TEST_F(Desktop, DroppedUriListArrivesAsDroppedFiles) {
  // Runs once with files accepted and once after DragAcceptFiles(FALSE). In the second run the
  // enter event is refused and nothing arrives.
  for (bool accepts : {true, false}) {
    CDropTarget target;
    ASSERT_TRUE(target.Create(900));
    if (!accepts) target.DragAcceptFiles(FALSE);
    target.ShowWindow(SW_SHOW);
    QMimeData mime;
    // Of the three URIs, the http one is dropped and the two file ones arrive decoded, with é
    // coming from its UTF-8 escape.
    mime.setData("text/uri-list", "file:///music/one%20two.mp3\r\nhttp://x/y.mp3\r\nfile:///music/%C3%A9.flac\r\n");
    // A file manager's drag: it enters the window, then drops.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.GetSafeHwnd(), &enter);
    EXPECT_EQ(enter.isAccepted(), accepts);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.GetSafeHwnd(), &drop);
    if (accepts) {
      EXPECT_EQ(target.dropped, (std::vector<std::string>{"/music/one two.mp3", "/music/é.flac"}));
    } else {
      EXPECT_TRUE(target.dropped.empty());
    }
    target.DestroyWindow();
  }
}

TEST_F(Desktop, BitmapResourcesByNumber) {
  CBitmap bitmap;
  // Number 7 loads a 3 x 2 picture, while number 8 loads nothing, leaving its bitmap invalid and
  // giving no icon.
  ASSERT_TRUE(bitmap.LoadBitmap(7));
  BITMAP info;
  ASSERT_TRUE(bitmap.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(bitmap.Image().pixel(2, 1), qRgb(10, 20, 30));
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(8));
  EXPECT_FALSE(missing.IsValid());
  EXPECT_NE(LoadIconResource(7), nullptr);  // an icon may come from a bitmap
  EXPECT_EQ(LoadIconResource(8), nullptr);
}

// A test's own pictures stand in for the resources on every path that loads a bitmap by number,
// and the program's own come back when it ends.
TEST_F(Desktop, BitmapResourcesFromAStandIn) {
  {
    // 7: a see-through pixel, then a red one; 9: a strip of two 2 x 1 pictures, magenta = none.
    BitmapResourceAnswers answers([](UINT id) {
      QImage picture;
      if (id == 7) {
        picture = QImage(2, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        picture.setPixel(1, 0, qRgb(255, 0, 0));
      } else if (id == 9) {
        picture = QImage(4, 1, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 255));
        picture.setPixel(3, 0, qRgb(0, 0, 255));
      }
      return picture;
    });
    // The loader is asked once for each load by number, and the order of its requests is checked
    // at the end of the block.
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(7));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(2, 1));
    EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(255, 255, 255));  // flattened onto white
    EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(255, 0, 0));

    CImageList list;
    // Create cuts picture 9 into pieces 2 pixels wide, so the 4 x 1 strip gives two. Magenta, the
    // mask colour, becomes fully transparent, leaving only the blue pixel of picture 1 opaque.
    ASSERT_TRUE(list.Create(9, 2, 0, RGB(255, 0, 255)));
    ASSERT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(qAlpha(list.Image(1).pixel(0, 0)), 0);
    EXPECT_EQ(list.Image(1).pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_FALSE(list.Create(9, 5, 0, CLR_NONE));  // narrower than one picture
    EXPECT_FALSE(list.Create(8, 2, 0, CLR_NONE));  // missing

    EXPECT_NE(LoadIconResource(9), nullptr);
    // The requests are 7 from LoadBitmap, 9 from the first Create, 9 and 8 from the two failing
    // Creates, and 9 from the icon.
    EXPECT_EQ(answers.requested, (std::vector<UINT>{7, 9, 9, 8, 9}));
  }
  // Once the answers object is gone, loads by number reach the program's own bitmaps again: 7 is 3
  // x 2 there and 9 has no icon.
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(7));
  EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(3, 2));
  EXPECT_EQ(LoadIconResource(9), nullptr);
}

}  // namespace
