// Language tables: loading, the built-in English under missing pieces, the offered languages,
// the language file path, placeholders and the message for a file that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/builtin_english.h"
#include "app/executable_path.h"
#include "app/file_bytes.h"
#include "app/language_table.h"
#include "app/settings_file.h"
#include "tests/support/temp_dir.h"

namespace quandle {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// The file starts with a UTF-8 byte-order mark and a ';' comment and uses CRLF line ends. It also
// has blanks around a key and after a value, quoted values, a repeated key and a section outside
// the four that are read.
constexpr const char* kGerman =
    "\xEF\xBB\xBF; German texts\r\n"
    "[APPLICATION]\r\nname=Quandle Sound Trimmer\r\nversion=2.1\r\n"
    "[JIEMIAN]\r\nksjq=Startzeit:\r\nYY = Sprache \r\n"
    "[TISHI]\r\nwj=\"Die Datei \"\r\nwx=kann nicht geöffnet werden.\r\njqcg=\"  Fertig  \"\r\n"
    "[HINT]\r\nbf=Wiedergabe\r\nbf=ignored second\r\n"
    "[OTHER]\r\nsecret=not loaded\r\n";

// Lookups ignore case in both section and key. "YY = Sprache " loses its blanks, while quoted
// values keep theirs.
TEST(LanguageTable, LoadsEverySectionAndLooksUpWithoutCase) {
  TempDir dir;
  WriteFile(dir.file("german.ini"), kGerman);
  // A table built without a program has no built-in English below it.
  LanguageTable table;
  ASSERT_EQ(table.Load(dir.file("german.ini")), LanguageFileState::kRead);
  struct Row {
    const char* section;
    const char* key;
    const char* text;
  } rows[] = {
      {"APPLICATION", "name", "Quandle Sound Trimmer"},
      {"APPLICATION", "version", "2.1"},
      {"JIEMIAN", "ksjq", "Startzeit:"},
      {"JIEMIAN", "yy", "Sprache"},
      {"jiemian", "YY", "Sprache"},
      {"TISHI", "wx", "kann nicht geöffnet werden."},
      {"TISHI", "jqcg", "  Fertig  "},
      {"HINT", "bf", "Wiedergabe"},  // the first of two equal keys
      {"HINT", "ksjq", ""},          // same key name, other section: not there
      {"OTHER", "secret", ""},       // not one of the four sections
      {"TISHI", "nosuchkey", ""},
  };
  // The trace names the failing row's section and key.
  for (const Row& row : rows) {
    EXPECT_EQ(table.Text(row.section, row.key), row.text) << row.section << "/" << row.key;
  }
}

// Loading keeps the sections a file has. HINT and APPLICATION, which this file lacks, come back
// empty because this table has no built-in texts.
TEST(LanguageTable, MissingHintSectionLeavesToolTipsEmptyButLabelsLoad) {
  TempDir dir;
  WriteFile(dir.file("lang.ini"), "[JIEMIAN]\nksjq=Start:\n[TISHI]\nwc=done\n");
  LanguageTable table;
  ASSERT_EQ(table.Load(dir.file("lang.ini")), LanguageFileState::kRead);
  EXPECT_EQ(table.Text("JIEMIAN", "ksjq"), "Start:");
  EXPECT_EQ(table.Text("TISHI", "wc"), "done");
  EXPECT_EQ(table.Text("HINT", "ksjq"), "");
  EXPECT_EQ(table.Text("HINT", "bf"), "");
  EXPECT_EQ(table.Text("APPLICATION", "name"), "");
}

// Each case first loads a good file, then shows that a failed load clears what was loaded. A
// missing file, a folder and an empty path all count as missing.
TEST(LanguageTable, MissingFileEmptiesATableWithoutBuiltInTexts) {
  TempDir dir;
  WriteFile(dir.file("german.ini"), kGerman);
  fs::create_directory(dir.path() / "folder.ini");
  for (const std::string& missing : {dir.file("nope.ini"), dir.file("folder.ini"), std::string()}) {
    LanguageTable table;
    ASSERT_EQ(table.Load(dir.file("german.ini")), LanguageFileState::kRead);
    EXPECT_EQ(table.Load(missing), LanguageFileState::kMissing) << missing;
    EXPECT_EQ(table.Text("APPLICATION", "name"), "") << missing;
    EXPECT_EQ(table.Text("HINT", "bf"), "") << missing;
  }
}

// A program's table falls back to the English built into it: for a file that is missing, cannot
// be read or is no language file, and for each key a file lacks or leaves empty.
TEST(LanguageTable, EnglishIsBuiltInForBrokenFilesAndMissingKeys) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder.ini");
  // These bytes are not language text and give kDamaged, not kMissing.
  WriteFile(dir.file("binary.ini"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
  // A single byte that is not UTF-8 marks the whole file damaged, so even its one key falls back
  // to English.
  WriteFile(dir.file("latin1.ini"), "[TISHI]\njqcg=Schnitt erfolgreich \xfc\n");
  // Text without any section header is damaged too, as is the empty file below.
  WriteFile(dir.file("nosections.ini"), "just some words\nand more=words\n");
  WriteFile(dir.file("empty.ini"), "");
  // hbcg is left empty and bf is quoted empty; both fall back to the built-in English, while jqcg
  // keeps the file's text.
  WriteFile(dir.file("partial.ini"), "[TISHI]\njqcg=Geschnitten.\nhbcg=\n[HINT]\nbf=\"\"\n");
  struct Case {
    std::string path;
    LanguageFileState state;
    const char* cutDone;   // TISHI/jqcg
    const char* joinDone;  // TISHI/hbcg
  } cases[] = {
      {dir.file("nope.ini"), LanguageFileState::kMissing, "The audio was cut successfully.",
       "The files were joined successfully."},
      {dir.file("folder.ini"), LanguageFileState::kMissing, "The audio was cut successfully.",
       "The files were joined successfully."},
      {"", LanguageFileState::kMissing, "The audio was cut successfully.", "The files were joined successfully."},
      {dir.file("binary.ini"), LanguageFileState::kDamaged, "The audio was cut successfully.",
       "The files were joined successfully."},
      {dir.file("latin1.ini"), LanguageFileState::kDamaged, "The audio was cut successfully.",
       "The files were joined successfully."},
      {dir.file("nosections.ini"), LanguageFileState::kDamaged, "The audio was cut successfully.",
       "The files were joined successfully."},
      {dir.file("empty.ini"), LanguageFileState::kDamaged, "The audio was cut successfully.",
       "The files were joined successfully."},
      {dir.file("partial.ini"), LanguageFileState::kRead, "Geschnitten.", "The files were joined successfully."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Giving the table a program puts that program's English under every lookup.
    LanguageTable table(Program::Sound);
    EXPECT_EQ(table.Load(c.path), c.state);
    EXPECT_EQ(table.Text("TISHI", "jqcg"), c.cutDone);
    EXPECT_EQ(table.Text("TISHI", "hbcg"), c.joinDone);
    EXPECT_EQ(table.Text("HINT", "bf"), "Play");  // an empty text is no text
    EXPECT_EQ(table.Text("APPLICATION", "name"), "Quandle Sound Trimmer");
  }
  // Each program has its own English.
  EXPECT_EQ(LanguageTable(Program::Clip).Text("TISHI", "jqcg"), "The video was cut successfully.");
  // spgs exists only in the Clip Trimmer's English, so the Sound Trimmer's table returns it empty.
  EXPECT_EQ(LanguageTable(Program::Clip).Text("JIEMIAN", "spgs"), "Video format");
  EXPECT_EQ(LanguageTable(Program::Sound).Text("JIEMIAN", "spgs"), "");
}

// The built-in English is the shipped english.ini of each program, byte for byte.
TEST(LanguageTable, BuiltInEnglishIsTheShippedFile) {
  // QUANDLE_SOURCE_DIR is the source folder given by the build, so the test compares against the
  // files in the tree.
  for (const auto& [program, folder] : {std::pair{Program::Sound, "sound"}, std::pair{Program::Clip, "clip"}}) {
    std::string shipped;
    ASSERT_EQ(ReadFileBytes(std::string(QUANDLE_SOURCE_DIR) + "/res/" + folder + "/languages/english.ini", shipped),
              FileRead::kOk);
    EXPECT_EQ(BuiltInEnglishText(program), shipped) << folder;
  }
}

// Placeholders are %1, %2 and so on, numbered from 1, usable in any order and more than once. %%
// gives one percent sign. A number with no argument, or a lone %, stays as written.
TEST(LanguageTable, FormatTextPutsEachNamedThingInItsPlace) {
  const std::vector<std::string> args = {"a.mp4", "b.mp4", "1280x720"};
  struct Row {
    const char* pattern;
    const char* text;
  } rows[] = {
      {"%1 and %2 differ.", "a.mp4 and b.mp4 differ."},
      {"%2 と %1", "b.mp4 と a.mp4"},
      {"%3 %3", "1280x720 1280x720"},
      {"100%% of %1", "100% of a.mp4"},
      {"%4 stays, % stays, %", "%4 stays, % stays, %"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatText(row.pattern, args), row.text) << row.pattern;
}

// Only the first 999 of the 1500 characters are kept.
TEST(LanguageTable, LongTextsAreCutTo999Characters) {
  TempDir dir;
  const std::string longText(1500, 'x');
  WriteFile(dir.file("l.ini"), "[TISHI]\nhbsb=" + longText + "\n");
  LanguageTable table;
  ASSERT_EQ(table.Load(dir.file("l.ini")), LanguageFileState::kRead);
  EXPECT_EQ(table.Text("TISHI", "hbsb"), longText.substr(0, 999));
}

// Each program offers twelve languages, and the same file can have different indexes in the two
// programs. Matching is exact: case, a leading blank or a missing extension each give -1, as does
// a language the program does not offer.
TEST(LanguageTable, OfferedLanguagesAndExactIndexLookup) {
  EXPECT_EQ(LanguageFileNames(Program::Sound).size(), 12u);
  EXPECT_EQ(LanguageFileNames(Program::Clip).size(), 12u);
  struct Row {
    Program program;
    const char* file;
    int index;
  } rows[] = {
      {Program::Sound, "english.ini", 0},   {Program::Sound, "german.ini", 2},
      {Program::Sound, "hungarian.ini", 6}, {Program::Sound, "chinese_tradition.ini", 10},
      {Program::Sound, "russian.ini", 11},  {Program::Clip, "russian.ini", 7},
      {Program::Sound, "tamil.ini", -1},    {Program::Clip, "arabic.ini", 6},
      {Program::Clip, "polish.ini", 8},     {Program::Clip, "tamil.ini", 10},
      {Program::Clip, "chinese_tradition.ini", 11}, {Program::Clip, "hungarian.ini", -1},
      {Program::Sound, "German.ini", -1},   {Program::Sound, "german.INI", -1},
      {Program::Sound, " german.ini", -1},  {Program::Sound, "german", -1},
      {Program::Clip, "", -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LanguageIndexOf(row.program, row.file), row.index) << row.file;
  }
}

// Not matching an offered entry only affects the index; the path is still built and the file still
// loads.
TEST(LanguageTable, CaseDifferentNameSelectsNoEntryButStillLoads) {
  TempDir dir;
  fs::create_directory(dir.path() / "languages");
  WriteFile(dir.path() / "languages" / "German.ini", kGerman);
  EXPECT_EQ(LanguageIndexOf(Program::Sound, "German.ini"), -1);
  LanguageTable table;
  EXPECT_EQ(table.Load(LanguageFilePath((dir.path() / "languages").string(), "German.ini")),
            LanguageFileState::kRead);
  EXPECT_EQ(table.Text("JIEMIAN", "ksjq"), "Startzeit:");
}

// Only a plain file name inside the languages folder is accepted. A slash, an absolute path, an
// empty name or any "..", even inside a name such as a..b.ini, gives an empty path, which then
// loads as missing.
TEST(LanguageTable, FileNamesCannotLeaveTheLanguagesFolder) {
  TempDir dir;
  const std::string languages = (dir.path() / "languages").string();
  fs::create_directory(languages);
  WriteFile(dir.file("setting.ini"), "[APPLICATION]\nname=outside\n");
  struct Row {
    const char* file;
    bool allowed;
  } rows[] = {
      {"english.ini", true},     {"chinese_tradition.ini", true}, {"my language.ini", true},
      {"../setting.ini", false}, {"..", false},                   {"sub/english.ini", false},
      {"/etc/passwd", false},    {"", false},                     {"a..b.ini", false},
  };
  for (const Row& row : rows) {
    const std::string path = LanguageFilePath(languages, row.file);
    if (row.allowed) {
      EXPECT_EQ(path, languages + "/" + row.file);
    } else {
      EXPECT_EQ(path, "") << row.file;
      LanguageTable table(Program::Sound);
      EXPECT_EQ(table.Load(path), LanguageFileState::kMissing);
      EXPECT_EQ(table.Text("APPLICATION", "name"), "Quandle Sound Trimmer");
    }
  }
  // The view is 16 bytes long and holds an embedded NUL before "../x"; the name is rejected rather
  // than cut at the NUL.
  EXPECT_EQ(LanguageFilePath(languages, std::string_view("english.ini\0../x", 16)), "");
  // The one-argument form uses the languages folder next to the executable.
  EXPECT_EQ(LanguageFilePath("english.ini"), ExecutableDir() + "/languages/english.ini");
}

// The display-name keys count from 1: name1 is index 0, name3 is index 2 and name12 is index 11.
TEST(LanguageTable, CurrentFileAndDisplayNamesComeFromTheSettings) {
  TempDir dir;
  WriteFile(dir.file("setting.ini"),
            "[LANGUAGE]\nfile=german.ini\nname1=English\nname3=Deutsch\nname12=繁體中文\n");
  SettingsFile settings(dir.file("setting.ini"));
  EXPECT_EQ(CurrentLanguageFilePath(settings), ExecutableDir() + "/languages/german.ini");
  const std::vector<std::string> sound = LanguageDisplayNames(settings, Program::Sound);
  ASSERT_EQ(sound.size(), 12u);
  EXPECT_EQ(sound[0], "English");
  EXPECT_EQ(sound[1], "Español");  // not in the settings: the language's own name
  EXPECT_EQ(sound[2], "Deutsch");
  const std::vector<std::string> clip = LanguageDisplayNames(settings, Program::Clip);
  ASSERT_EQ(clip.size(), 12u);
  EXPECT_EQ(clip[11], "繁體中文");
  // A stored file name that leaves the folder gives an empty current path.
  settings.WriteString("LANGUAGE", "file", "../setting.ini");
  EXPECT_EQ(CurrentLanguageFilePath(settings), "");

  // An empty, damaged or missing setting.ini: English, and every language by its own name.
  WriteFile(dir.file("binary.ini"), std::string("\0\x01\x02\xff\n\0", 6));
  // The third path is the temporary folder itself, which is a folder rather than a readable
  // settings file.
  for (const std::string& path : {dir.file("empty.ini"), dir.file("binary.ini"), dir.path().string()}) {
    // The empty file is written inside the loop, right before it is opened.
    if (path == dir.file("empty.ini")) WriteFile(path, "");
    const SettingsFile broken(path);
    EXPECT_EQ(CurrentLanguageFileName(broken), "english.ini") << path;
    const std::vector<std::string> names = LanguageDisplayNames(broken, Program::Clip);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "Español", "Deutsch", "Français", "Italiano", "日本語",
                                               "العربية", "Русский", "Polski", "Română", "தமிழ்", "繁體中文"}))
        << path;
    // Languages added later come last, so the entries that stored settings name keep their places.
    EXPECT_EQ(LanguageDisplayNames(broken, Program::Sound),
              (std::vector<std::string>{"English", "Español", "Deutsch", "Français", "Italiano", "日本語", "Magyar",
                                        "Türkçe", "العربية", "Română", "繁體中文", "Русский"}))
        << path;
  }
}

// The message is wj, then the file name after the last slash, then a blank, then wx.
TEST(LanguageTable, UnopenableFileMessage) {
  struct Row {
    const char* path;
    const char* message;
  } rows[] = {
      {"/music/song.xyz", "Die Datei song.xyz kann nicht geöffnet werden."},
      {"song.xyz", "Die Datei song.xyz kann nicht geöffnet werden."},
      {"/home/me/my folder/Lied Nr. 1.ogg", "Die Datei Lied Nr. 1.ogg kann nicht geöffnet werden."},
  };
  TempDir dir;
  WriteFile(dir.file("german.ini"), kGerman);
  LanguageTable table;
  ASSERT_EQ(table.Load(dir.file("german.ini")), LanguageFileState::kRead);
  for (const Row& row : rows) {
    // wj keeps its trailing blank because the file quotes it.
    EXPECT_EQ(UnopenableFileMessage(table, row.path), row.message) << row.path;
    EXPECT_EQ(UnopenableFileMessage("Die Datei ", "kann nicht geöffnet werden.", row.path), row.message);
  }
  // With an empty table both texts are empty, so only the name and the joining blank remain.
  EXPECT_EQ(UnopenableFileMessage(LanguageTable(), "/music/song.xyz"), "song.xyz ");
}

}  // namespace
}  // namespace quandle
