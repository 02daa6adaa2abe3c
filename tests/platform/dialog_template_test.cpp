/*
 * Tests ParseDialogTemplate's line-based format and LoadDialogTemplate. One sample uses every kind
 * of line. A table of bad templates checks both the refusal and the start of the error message.
 * Every template shipped under res/ must parse and have its number as its file name. Every word
 * returned by KnownDialogTemplateWords must be accepted in at least one place.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dialog_template.h"
#include "tests/platform/qt_app.h"

namespace {

TEST(DialogTemplate, ReadsEveryKindOfLine) {
  // The sample mixes CRLF and LF endings with a comment and a blank line; the parser must skip
  // these and still count lines.
  const std::string text =
      "\xEF\xBB\xBF# comment\r\n"
      "\r\n"
      "DIALOG 129 250 90\r\n"
      "FONT 9 MS Shell Dlg\r\n"
      "STYLE popup caption sysmenu\r\n"
      "CAPTION  Two  blanks kept\r\n"
      "CONTROL 1004 defbutton 10 20 50 14 ownerdraw tabstop TEXT &Convert it \"now\"\r\n"
      "CONTROL -1 static 1 2 3 4 TEXT \r\n"
      "CONTROL 7 edit 1 2 3 4 readonly\r\n"
      "CONTROL 8 static 0 0 10 8 TEXT 您也可以 TEXT\n";
  std::string error;
  const auto t = ParseDialogTemplate(text, &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->number, 129);
  EXPECT_EQ(t->width, 250);
  EXPECT_EQ(t->height, 90);
  EXPECT_EQ(t->pointSize, 9);
  EXPECT_EQ(t->faceName, "MS Shell Dlg");
  EXPECT_EQ(t->styles, (std::vector<std::string>{"popup", "caption", "sysmenu"}));
  // Only the single blank after CAPTION separates the keyword; the rest of the line, including
  // inner double blanks, is the caption.
  EXPECT_EQ(t->caption.value_or("?"), " Two  blanks kept");
  ASSERT_EQ(t->controls.size(), 4u);
  const DialogControlTemplate& b = t->controls[0];
  EXPECT_EQ(b.id, 1004);
  EXPECT_EQ(b.kind, "defbutton");
  EXPECT_EQ(std::vector<int>({b.x, b.y, b.cx, b.cy}), std::vector<int>({10, 20, 50, 14}));
  EXPECT_EQ(b.flags, (std::vector<std::string>{"ownerdraw", "tabstop"}));
  // Everything after the TEXT keyword is the text, and the double quotes are kept as written.
  EXPECT_EQ(b.text, "&Convert it \"now\"");
  EXPECT_EQ(t->controls[1].id, -1);
  // TEXT followed only by a blank gives an empty text, the same result as leaving TEXT out, as
  // control 7 does.
  EXPECT_EQ(t->controls[1].text, "");
  EXPECT_TRUE(t->controls[2].Has("readonly"));
  EXPECT_EQ(t->controls[2].text, "");
  // Only the first TEXT starts the text; a later TEXT word becomes part of it.
  EXPECT_EQ(t->controls[3].text, "您也可以 TEXT");
}

struct BadTemplate {
  const char* what;
  const char* text;
  // Compared as a prefix, so most cases pin down only the line number and a few also pin down the
  // wording.
  const char* line;  // expected start of the message
};

TEST(DialogTemplate, RefusesMalformedTemplatesNamingTheLine) {
  const BadTemplate cases[] = {
      {"no dialog line", "FONT 9 X\n", "line 0"},
      {"unknown kind", "DIALOG 1 10 10\nCONTROL 5 slidr 0 0 1 1\n", "line 2"},
      {"missing size", "DIALOG 1 10\n", "line 1"},
      {"zero size", "DIALOG 1 0 10\n", "line 1"},
      {"text instead of a number", "DIALOG 1 10 10\nCONTROL x button 0 0 1 1\n", "line 2"},
      {"negative width", "DIALOG 1 10 10\nCONTROL 5 button 0 0 -1 1\n", "line 2"},
      {"uppercase flag", "DIALOG 1 10 10\nCONTROL 5 button 0 0 1 1 Hidden\n", "line 2"},
      {"second dialog line", "DIALOG 1 10 10\nDIALOG 2 10 10\n", "line 2"},
      {"unknown keyword", "DIALOG 1 10 10\nMENU 3\n", "line 2"},
      {"font without a face", "DIALOG 1 10 10\nFONT 9\n", "line 2"},
      {"unknown style", "DIALOG 1 10 10\nSTYLE popup shiny\n", "line 2: unknown style 'shiny'"},
      {"flag as a style", "DIALOG 1 10 10\nSTYLE hidden\n", "line 2: unknown style 'hidden'"},
      {"unknown flag", "DIALOG 1 10 10\n\nCONTROL 5 button 0 0 1 1 tabstop shiny TEXT x\n",
       "line 3: unknown control flag 'shiny'"},
      {"style as a flag", "DIALOG 1 10 10\nCONTROL 5 button 0 0 1 1 popup\n", "line 2: unknown control flag 'popup'"},
      {"flag of another kind", "DIALOG 1 10 10\nCONTROL 5 static 0 0 1 1 readonly\n",
       "line 2: flag 'readonly' does not apply to a static"},
      {"word nobody honours", "DIALOG 1 10 10\nCONTROL 5 edit 0 0 1 1 autohscroll\n",
       "line 2: unknown control flag 'autohscroll'"},
      {"list without its view", "DIALOG 1 10 10\nCONTROL 5 listctrl 0 0 1 1\n", "line 2"},
      {"skin scale of no skin", "DIALOG 1 10 10\nFONT 10 MS Shell Dlg\nSTYLE popup skinscale\n", "line 0"},
  };
  for (const BadTemplate& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseDialogTemplate(c.text, &error)) << c.what;
    // rfind with position 0 returns 0 only when the message begins with the expected text.
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.what << ": " << error;
  }
}

// Every template of both programs parses, and its file name is its number.
TEST(DialogTemplate, EveryProgramTemplateParses) {
  namespace fs = std::filesystem;
  // QUANDLE_SOURCE_DIR comes from the build; a program without a dialogs folder is skipped rather
  // than failed.
  const fs::path res = fs::path(QUANDLE_SOURCE_DIR) / "res";
  int seen = 0;
  for (const char* prog : {"sound", "clip"}) {
    const fs::path dir = res / prog / "dialogs";
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".dlg") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string error;
      const auto t = ParseDialogTemplate(text.str(), &error);
      ASSERT_TRUE(t) << entry.path() << ": " << error;
      // For example, 900.dlg must parse with number 900.
      EXPECT_EQ(std::to_string(t->number), entry.path().stem().string()) << entry.path();
      ++seen;
    }
  }
  // Skipping instead of passing when nothing was found keeps an empty res/ from looking like
  // success.
  if (seen == 0) GTEST_SKIP() << "no dialog templates under res/ yet";
}

// Every word of the table is accepted where it applies.
TEST(DialogTemplate, AcceptsEveryKnownWord) {
  // KnownDialogTemplateWords(true) gives the style words; each one must parse as the only word of
  // a STYLE line.
  for (std::string_view style : KnownDialogTemplateWords(true)) {
    std::string error;
    EXPECT_TRUE(ParseDialogTemplate("DIALOG 1 10 10\nFONT 9 X\nSTYLE " + std::string(style) + "\n", &error)) << error;
  }
  const char* kinds[] = {"static", "button", "defbutton", "checkbox", "radio",  "groupbox", "edit",
                         "combobox", "listctrl", "progress", "slider", "custom", "picture"};
  for (std::string_view flag : KnownDialogTemplateWords(false)) {
    int accepted = 0;
    for (const char* kind : kinds) {
      // A listctrl is refused without its view word (see "list without its view"), so report is
      // added ahead of the flag.
      const std::string list = kind == std::string_view("listctrl") ? "report " : "";
      const std::string text = "DIALOG 1 10 10\nCONTROL 5 " + std::string(kind) + " 0 0 1 1 " + list + std::string(flag) + "\n";
      accepted += ParseDialogTemplate(text) ? 1 : 0;
    }
    // A flag only has to fit one kind, because flags are checked per kind; for example, readonly
    // is refused on a static.
    EXPECT_GT(accepted, 0) << flag;
  }
}

TEST(DialogTemplate, LoadsFromTheProgramResources) {
  std::string error;
  const auto t = LoadDialogTemplate(900, &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->caption.value_or(""), "Layer test");
  // A number with no resource fails with a message that names the number.
  EXPECT_FALSE(LoadDialogTemplate(901, &error));
  EXPECT_NE(error.find("901"), std::string::npos);
}

}  // namespace
