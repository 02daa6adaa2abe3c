// The help page chosen for a language: its own page when the help folder has one, English
// otherwise, and never a path outside the help folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/executable_path.h"
#include "app/help_page.h"
#include "app/settings_file.h"
#include "tests/support/temp_dir.h"

namespace quandle {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(HelpPage, ALanguageWithAPageGetsItOthersGetEnglish) {
  TempDir dir;
  const std::string help = (dir.path() / "help").string();
  std::filesystem::create_directories(help);
  WriteFile(dir.path() / "help" / "english.html", "<p>en</p>");
  WriteFile(dir.path() / "help" / "german.html", "<p>de</p>");
  WriteFile(dir.path() / "secret.html", "<p>outside</p>");
  struct Case {
    std::string language;
    std::string page;  // under `help`
  };
  const Case cases[] = {
      {"german.ini", "german.html"},
      {"english.ini", "english.html"},
      {"french.ini", "english.html"},          // no French page
      {"german", "german.html"},               // the stem alone names it too
      {"", "english.html"},
      {"../secret.ini", "english.html"},       // would leave the folder
      {"help/german.ini", "english.html"},
      {"GERMAN.ini", "english.html"},          // file names are exact
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpPagePath(help, c.language), help + "/" + c.page) << c.language;
  }
  EXPECT_EQ(HelpPagePath(std::string(), "german.ini"), "");
}

TEST(HelpPage, EnglishIsNamedEvenWhenTheFolderHasNoPages) {
  TempDir dir;
  const std::string help = (dir.path() / "help").string();
  EXPECT_EQ(HelpPagePath(help, "german.ini"), help + "/english.html");
}

TEST(HelpPage, TheProgramsHelpFolderFollowsItsDataFolderAndLanguageSetting) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "help");
  WriteFile(dir.path() / "help" / "english.html", "<p>en</p>");
  WriteFile(dir.path() / "help" / "german.html", "<p>de</p>");
  SetProgramDirOverride(dir.path().string());
  const std::string help = dir.path().string() + "/help";
  EXPECT_EQ(HelpFolder(), help);
  EXPECT_EQ(HelpPagePath("german.ini"), help + "/german.html");
  WriteFile(dir.path() / "setting.ini", "[LANGUAGE]\nfile=german.ini\n");
  SettingsFile settings((dir.path() / "setting.ini").string());
  EXPECT_EQ(CurrentHelpPagePath(settings), help + "/german.html");
  WriteFile(dir.path() / "setting.ini", "[LANGUAGE]\nfile=tamil.ini\n");
  EXPECT_EQ(CurrentHelpPagePath(SettingsFile((dir.path() / "setting.ini").string())), help + "/english.html");
  SetProgramDirOverride("");
}

}  // namespace
}  // namespace quandle
