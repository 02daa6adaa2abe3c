// The dialog templates of both programs against what names them: the named ids of
// res/sound/resource_ids.h, res/clip/resource_ids.h and res/common_ids.h, the bitmaps, and the skin's scale shared with the
// artwork (tools/artwork/skin.txt).
#include <QFont>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/skin_scale.h"
#include "res/clip/resource_ids.h"
#include "res/common_ids.h"
#include "res/sound/resource_ids.h"
#include "tests/platform/qt_app.h"

namespace {

namespace fs = std::filesystem;
using quandle::test::QtTest;

const fs::path kSource = QUANDLE_SOURCE_DIR;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DialogTemplate TemplateOf(const std::string& prog, UINT number) {
  std::string error;
  const auto t = ParseDialogTemplate(ReadText(kSource / "res" / prog / "dialogs" / (std::to_string(number) + ".dlg")), &error);
  EXPECT_TRUE(t) << prog << "/" << number << ": " << error;
  return t.value_or(DialogTemplate{});
}

std::vector<fs::path> ProgramTemplates() {
  std::vector<fs::path> files;
  for (const char* prog : {"sound", "clip"}) {
    for (const auto& entry : fs::directory_iterator(kSource / "res" / prog / "dialogs")) {
      if (entry.path().extension() == ".dlg") files.push_back(entry.path());
    }
  }
  return files;
}

// Every template of both programs parses (no word the layer does not honour) and is skinned.
TEST(ProgramTemplates, EveryTemplateParsesAndIsSkinned) {
  const std::vector<fs::path> files = ProgramTemplates();
  ASSERT_GE(files.size(), 8u);
  for (const fs::path& file : files) {
    std::string error;
    const auto t = ParseDialogTemplate(ReadText(file), &error);
    ASSERT_TRUE(t) << file << ": " << error;
    EXPECT_EQ(std::to_string(t->number), file.stem().string()) << file;
    EXPECT_TRUE(t->HasStyle("skinscale")) << file << ": every window of the programs is skinned";
    EXPECT_TRUE(quandle::skin::SkinScaleOf(t->pointSize)) << file;
  }
}

// A named id of a resource header, with the template it names a control of.
struct NamedId {
  std::string name;
  int value;
  UINT templ;
};

// Reads the `IDC_* = n;` lines of a resource header under its "---- ... (IDD_NAME)" headings.
// Lines whose comment says "command only" name commands, not controls.
std::vector<NamedId> ControlIdsOf(const std::string& header) {
  std::map<std::string, UINT> templates;
  const std::regex idd(R"((IDD_\w+) = (\d+);)");
  for (std::sregex_iterator it(header.begin(), header.end(), idd), end; it != end; ++it) {
    templates[(*it)[1]] = static_cast<UINT>(std::stoi((*it)[2]));
  }
  std::vector<NamedId> ids;
  std::istringstream lines(header);
  std::string line;
  UINT current = 0;
  const std::regex heading(R"(^// ----.*\((IDD_\w+)\))");
  const std::regex idc(R"(constexpr int (IDC_\w+) = (-?\d+);)");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, heading)) {
      current = templates.count(m[1]) ? templates[m[1]] : 0;
      EXPECT_NE(current, 0u) << line;
    } else if (line.rfind("// ----", 0) == 0) {
      current = 0;
    } else if (std::regex_search(line, m, idc) && current != 0 && line.find("command only") == std::string::npos) {
      ids.push_back({m[1], std::stoi(m[2]), current});
    }
  }
  return ids;
}

TEST(ProgramTemplates, EveryNamedControlOfTheSoundTrimmerIsInItsTemplate) {
  using namespace quandle::sound;
  // Made at start-up over the time labels, not template rows.
  const std::vector<std::string> notRows = {"IDC_START_TIME", "IDC_END_TIME"};
  const std::vector<NamedId> ids = ControlIdsOf(ReadText(kSource / "res/sound/resource_ids.h"));
  ASSERT_GT(ids.size(), 40u);
  std::map<UINT, DialogTemplate> templates;
  for (const NamedId& id : ids) {
    if (std::find(notRows.begin(), notRows.end(), id.name) != notRows.end()) continue;
    if (!templates.count(id.templ)) templates[id.templ] = TemplateOf("sound", id.templ);
    EXPECT_NE(templates[id.templ].Control(id.value), nullptr)
        << id.name << " = " << id.value << " is not a control of template " << id.templ;
  }
  // The named ids the test reads are the ones the code compiles with.
  EXPECT_NE(templates[IDD_MAIN].Control(IDC_POSITION), nullptr);
  EXPECT_NE(templates[IDD_CUT_SETTINGS].Control(IDC_CS_BEGIN_CUT), nullptr);
}

TEST(ProgramTemplates, EveryNamedControlOfTheClipTrimmerIsInItsTemplate) {
  using namespace quandle::clip;
  // Made at start-up beside the time labels, not template rows.
  const std::vector<std::string> notRows = {"IDC_START_TIME", "IDC_END_TIME"};
  const std::vector<NamedId> ids = ControlIdsOf(ReadText(kSource / "res/clip/resource_ids.h"));
  ASSERT_GT(ids.size(), 50u);
  std::map<UINT, DialogTemplate> templates;
  for (const NamedId& id : ids) {
    if (std::find(notRows.begin(), notRows.end(), id.name) != notRows.end()) continue;
    if (!templates.count(id.templ)) templates[id.templ] = TemplateOf("clip", id.templ);
    EXPECT_NE(templates[id.templ].Control(id.value), nullptr)
        << id.name << " = " << id.value << " is not a control of template " << id.templ;
  }
  // The named ids the test reads are the ones the code compiles with.
  EXPECT_NE(templates[IDD_CUT_SETTINGS].Control(IDC_CS_START), nullptr);
  EXPECT_NE(templates[IDD_JOIN_SETTINGS].Control(IDC_JS_START), nullptr);
  EXPECT_NE(templates[IDD_JOIN_SETTINGS].Control(IDC_JS_CHANNELS), nullptr);
}

TEST(ProgramTemplates, EveryProgressControlIsInBothProgressTemplates) {
  using namespace quandle::common;
  for (const char* prog : {"sound", "clip"}) {
    const DialogTemplate t = TemplateOf(prog, IDD_PROGRESS);
    for (int id : {IDC_PG_FILE_LABEL, IDC_PG_FILE, IDC_PG_FILE_BAR, IDC_PG_TOTAL_LABEL, IDC_PG_TOTAL, IDC_PG_TOTAL_BAR,
                   IDC_PG_OPEN_FOLDER, IDC_PG_STOP, IDC_PG_CLOSE}) {
      EXPECT_NE(t.Control(id), nullptr) << prog << " " << id;
    }
  }
  EXPECT_NE(TemplateOf("sound", IDD_PROGRESS).Control(IDC_PG_OPEN_FOLDER_CAPTION_SOUND), nullptr);
  EXPECT_NE(TemplateOf("clip", IDD_PROGRESS).Control(IDC_PG_OPEN_FOLDER_CAPTION_CLIP), nullptr);
}

// Every `IDB_NAME = n` of a program's resource header (several on one line too) names a picture
// res/<prog>/bitmaps/<n>.png; returns how many it named.
int CheckNamedBitmaps(const std::string& prog) {
  const std::string header = ReadText(kSource / "res" / prog / "resource_ids.h");
  const std::regex idb(R"((IDB_\w+) = (\d+))");
  int seen = 0;
  for (std::sregex_iterator it(header.begin(), header.end(), idb), end; it != end; ++it, ++seen) {
    const fs::path png = kSource / "res" / prog / "bitmaps" / ((*it)[2].str() + ".png");
    EXPECT_TRUE(fs::is_regular_file(png)) << (*it)[1] << ": no " << png;
  }
  return seen;
}

TEST(ProgramTemplates, EveryNamedBitmapOfTheSoundTrimmerHasItsPicture) { EXPECT_GT(CheckNamedBitmaps("sound"), 40); }

TEST(ProgramTemplates, EveryNamedBitmapOfTheClipTrimmerHasItsPicture) { EXPECT_GE(CheckNamedBitmaps("clip"), 6); }

// The artwork's `factor NAMEpt X Y` lines are the table's base units over 4 and 8, row for row.
TEST(SkinScale, ArtworkFactorsAreTheLayoutTable) {
  const std::string skin = ReadText(kSource / "tools/artwork/skin.txt");
  const std::regex factor(R"((^|\n)factor\s+(\d+)pt\s+([0-9.]+)\s+([0-9.]+))");
  std::map<int, std::pair<double, double>> factors;
  for (std::sregex_iterator it(skin.begin(), skin.end(), factor), end; it != end; ++it) {
    factors[std::stoi((*it)[2])] = {std::stod((*it)[3]), std::stod((*it)[4])};
  }
  ASSERT_EQ(factors.size(), std::size(quandle::skin::kSkinScales));
  for (const quandle::skin::SkinScale& s : quandle::skin::kSkinScales) {
    ASSERT_TRUE(factors.count(s.pointSize)) << s.pointSize << " pt";
    EXPECT_DOUBLE_EQ(factors[s.pointSize].first, s.baseWidth / 4.0) << s.pointSize << " pt";
    EXPECT_DOUBLE_EQ(factors[s.pointSize].second, s.baseHeight / 8.0) << s.pointSize << " pt";
  }
}

class SkinnedLayout : public QtTest {};

// The main window of each program lays out at the skin's scale, with the installed substitute
// font and with a face of quite other metrics alike.
TEST_F(SkinnedLayout, MainWindowsUseTheSkinScaleWhateverTheFont) {
  const std::pair<const char*, UINT> mains[] = {{"sound", quandle::sound::IDD_MAIN}, {"clip", quandle::clip::IDD_MAIN}};
  for (const auto& [prog, number] : mains) {
    for (const char* face : {"MS Shell Dlg", "DejaVu Sans Mono", "Serif"}) {
      DialogTemplate t = TemplateOf(prog, number);
      t.faceName = face;
      const auto skin = quandle::skin::SkinScaleOf(t.pointSize);
      ASSERT_TRUE(skin);
      CDialog dialog(t);
      ASSERT_TRUE(dialog.Create(t));
      EXPECT_EQ(dialog.BaseUnits().cx, skin->baseWidth) << prog << " " << face;
      EXPECT_EQ(dialog.BaseUnits().cy, skin->baseHeight) << prog << " " << face;
      CRect client;
      dialog.GetClientRect(&client);
      EXPECT_EQ(client.Width(), MulDiv(t.width, skin->baseWidth, 4)) << prog << " " << face;
      EXPECT_EQ(client.Height(), MulDiv(t.height, skin->baseHeight, 8)) << prog << " " << face;
      const DialogControlTemplate& first = t.controls.front();
      const QRect g = dialog.GetDlgItem(first.id)->GetSafeHwnd()->geometry();
      EXPECT_EQ(g.topLeft(), QPoint(MulDiv(first.x, skin->baseWidth, 4), MulDiv(first.y, skin->baseHeight, 8)));
      dialog.DestroyWindow();
    }
  }
}

// A template without the skin's style keeps the base units of its font.
TEST_F(SkinnedLayout, PlainTemplatesFollowTheirFont) {
  DialogTemplate t = TemplateOf("sound", quandle::sound::IDD_MAIN);
  t.styles.erase(std::find(t.styles.begin(), t.styles.end(), "skinscale"));
  const DialogBaseUnits font = BaseUnitsOf(DialogFont(t));
  const DialogBaseUnits used = BaseUnitsOf(t);
  EXPECT_EQ(used.cx, font.cx);
  EXPECT_EQ(used.cy, font.cy);
  t.faceName = "DejaVu Sans Mono";
  EXPECT_EQ(BaseUnitsOf(t).cx, BaseUnitsOf(DialogFont(t)).cx);
}

}  // namespace
