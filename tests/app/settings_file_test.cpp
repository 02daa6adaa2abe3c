// setting.ini access: defaults, the integer and string read rules, writes that keep the rest of
// the file, round-trips of awkward values, and writes that must fail without harming the file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "app/executable_path.h"
#include "app/join_output_defaults.h"
#include "app/settings_file.h"
#include "tests/support/unprivileged.h"
#include "tests/support/temp_dir.h"

namespace quandle {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Names in the folder other than `keep`: temporary files a write may have left behind.
std::vector<std::string> OtherEntries(const fs::path& folder, const std::string& keep) {
  std::vector<std::string> out;
  // Only the top level of the folder is listed, and entries are compared by bare file name, so
  // `keep` must be a name such as setting.ini, not a path.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != keep) out.push_back(entry.path().filename().string());
  }
  return out;
}

TEST(SettingsFile, MissingFileGivesEveryDefaultAndReadsCreateNothing) {
  TempDir dir;
  SettingsFile settings(dir.file("setting.ini"));
  // ReadString called without a default gives the empty string for an absent key.
  EXPECT_EQ(settings.ReadString("LANGUAGE", "file"), "");
  EXPECT_EQ(settings.ReadString("PATH", "name", "fallback"), "fallback");
  EXPECT_EQ(settings.ReadInt("JOIN", "audioquality", 7), 7);
  // A missing DIR/open counts as the text 1, so the folder is opened.
  EXPECT_TRUE(LoadOpenFolderWhenDone(settings));
  const JoinAudioOutput join = LoadJoinAudioOutput(settings);
  // These three numbers are the index-0 entries of JoinAudioBitRate and JoinSampleRate, plus the
  // channel count for index 0, which is mono.
  EXPECT_EQ(join.bitRate, 32000);
  EXPECT_EQ(join.sampleRate, 22050);
  EXPECT_EQ(join.channels, 1);
  // This is checked last, after every read above, so none of those reads may have created the
  // file.
  EXPECT_FALSE(fs::exists(settings.Path()));
}

TEST(SettingsFile, MissingSectionOrKeyGivesTheDefaultButAnEmptyValueDoesNot) {
  TempDir dir;
  // channel has an empty value and samplerate has text that is no number. Both keys exist, so the
  // integer rule gives 0 rather than the default 9.
  WriteFile(dir.file("s.ini"), "[JOIN]\nchannel=\nsamplerate=abc\n[PATH]\nname=\n");
  SettingsFile settings(dir.file("s.ini"));
  EXPECT_EQ(settings.ReadInt("JOIN", "channel", 9), 0);
  EXPECT_EQ(settings.ReadInt("JOIN", "samplerate", 9), 0);
  // Only a key missing from its section, or a section missing from the file, falls back to the
  // default.
  EXPECT_EQ(settings.ReadInt("JOIN", "audioquality", 9), 9);
  EXPECT_EQ(settings.ReadInt("CUT", "format", 9), 9);
  // An empty string value is still a value: "d" comes back only for a key that is not there at
  // all.
  EXPECT_EQ(settings.ReadString("PATH", "name", "d"), "");
  EXPECT_EQ(settings.ReadString("PATH", "other", "d"), "d");
}

TEST(SettingsFile, OnlyTheExactTextOneOpensTheFolder) {
  struct Row {
    const char* file;
    bool open;
  } rows[] = {
      {"[DIR]\nopen=1\n", true},       {"[DIR]\nopen = 1 \n", true},  // blanks are not part of it
      {"[DIR]\nopen=yes\n", false},    {"[DIR]\nopen=0\n", false},
      {"[DIR]\nopen=\n", false},       {"[DIR]\nopen=11\n", false},
      {"[DIR]\nother=0\n", true},      {"", true},  // missing key / empty file: default "1"
  };
  // Each row gets a fresh folder, so one row's file cannot affect the next.
  for (const Row& row : rows) {
    TempDir dir;
    WriteFile(dir.file("s.ini"), row.file);
    EXPECT_EQ(LoadOpenFolderWhenDone(SettingsFile(dir.file("s.ini"))), row.open) << row.file;
  }
  // The same exact-match rule applied to a bare value: an empty text is false here. An empty file
  // gives true only because the missing key takes the default 1.
  EXPECT_FALSE(OpenFolderWhenDone("yes"));
  EXPECT_FALSE(OpenFolderWhenDone(""));
  EXPECT_TRUE(OpenFolderWhenDone("1"));
}

TEST(SettingsFile, JoinIndexesMapToOutputParameters) {
  struct Row {
    const char* key;
    int index;
    int bitRate, sampleRate, channels;  // expected after storing `index` under `key`
  } rows[] = {
      {"audioquality", 0, 32000, 22050, 1},  {"audioquality", 4, 96000, 22050, 1},
      {"audioquality", 5, 128000, 22050, 1}, {"audioquality", 6, 160000, 22050, 1},
      {"audioquality", 9, 320000, 22050, 1}, {"audioquality", 10, 128000, 22050, 1},
      {"audioquality", -1, 128000, 22050, 1}, {"samplerate", 2, 32000, 32000, 1},
      {"samplerate", 3, 32000, 44100, 1},    {"samplerate", 4, 32000, 48000, 1},
      {"samplerate", 9, 32000, 44100, 1},    {"channel", 7, 32000, 22050, 2},
      {"channel", 1, 32000, 22050, 2},       {"channel", 0, 32000, 22050, 1},
  };
  // Each row writes one JOIN key into an empty file, so the other two keys stay missing and take
  // their defaults of 32000, 22050 and 1.
  for (const Row& row : rows) {
    TempDir dir;
    SettingsFile settings(dir.file("setting.ini"));
    // ASSERT stops at a failed write, since the loads below would then only see defaults.
    ASSERT_TRUE(settings.WriteInt("JOIN", row.key, row.index));
    const JoinAudioOutput join = LoadJoinAudioOutput(settings);
    // For example, audioquality=4 picks the fifth bit rate, 96000. Indexes outside 0..9, such as
    // 10 and -1, give 128000, the index-5 entry, not the index-0 default. samplerate=9 likewise
    // gives 44100, and any nonzero channel index gives 2.
    EXPECT_EQ(join.bitRate, row.bitRate) << row.key << "=" << row.index;
    EXPECT_EQ(join.sampleRate, row.sampleRate) << row.key << "=" << row.index;
    EXPECT_EQ(join.channels, row.channels) << row.key << "=" << row.index;
  }
  // The tables themselves, checked index by index over their in-range values.
  const int bitRates[] = {32000, 48000, 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(JoinAudioBitRate(i), bitRates[i]) << i;
  const int sampleRates[] = {22050, 24000, 32000, 44100, 48000};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(JoinSampleRate(i), sampleRates[i]) << i;
}

TEST(SettingsFile, IntegerReadRule) {
  struct Row {
    const char* value;
    int expected;
  } rows[] = {
      {"5", 5},          {" 7 ", 7},         {"12abc", 12},       {"abc", 0},
      {"", 0},           {"-3", -3},         {"+4", 4},           {"- 3", 0},
      {"-", 0},          {"\"42\"", 42},     {"0x10", 0},         {"007", 7},
      {"2147483647", INT_MAX},   {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},  {"-99999999999999999999", INT_MIN},
  };
  // Surrounding blanks and double quotes are dropped, and a sign must touch the digits. Decimal
  // digits are read up to the first non-digit, so "0x10" stops at x and gives 0. Values beyond int
  // clamp to INT_MAX or INT_MIN.
  for (const Row& row : rows) {
    TempDir dir;
    // The default 99 is never expected, because the key exists in every row; even an empty value
    // gives 0.
    WriteFile(dir.file("s.ini"), std::string("[CUT]\nformat=") + row.value + "\n");
    EXPECT_EQ(SettingsFile(dir.file("s.ini")).ReadInt("CUT", "format", 99), row.expected)
        << "'" << row.value << "'";
  }
}

TEST(SettingsFile, WrittenIntegersReadBack) {
  TempDir dir;
  SettingsFile settings(dir.file("setting.ini"));
  // The same key is overwritten in turn, through both int limits, so the sign and all ten digits
  // of INT_MIN must survive the round trip.
  for (int value : {0, 3, -1, 123456, INT_MAX, INT_MIN}) {
    ASSERT_TRUE(settings.WriteInt("CUT", "size", value));
    EXPECT_EQ(settings.ReadInt("CUT", "size", 42), value);
  }
  // After six writes the file holds one section and one size line, so each write replaced the key
  // in place instead of appending.
  EXPECT_EQ(ReadFile(settings.Path()), "[CUT]\nsize=" + std::to_string(INT_MIN) + "\n");
}

TEST(SettingsFile, LongValuesAreCutTo999Characters) {
  TempDir dir;
  const std::string ascii(1200, 'a');
  std::string euros;  // 1200 three-byte characters: the cut must not split one
  // 999 of these characters are 2997 bytes, so the limit is counted in characters and the cut must
  // land between whole sequences.
  for (int i = 0; i < 1200; ++i) euros += "\xE2\x82\xAC";
  WriteFile(dir.file("s.ini"), "[PATH]\nname=" + ascii + "\nwide=" + euros + "\n");
  SettingsFile settings(dir.file("s.ini"));
  // 999 of the 1200 single-byte characters.
  EXPECT_EQ(settings.ReadString("PATH", "name"), ascii.substr(0, 999));
  EXPECT_EQ(settings.ReadString("PATH", "wide"), euros.substr(0, 999 * 3));
  // A default that is returned is cut by the same rule as a value read from the file.
  EXPECT_EQ(settings.ReadString("PATH", "missing", ascii), ascii.substr(0, 999));
  // The whole value is still on disk: a later write of another key does not shorten it.
  ASSERT_TRUE(settings.WriteString("PATH", "x", "1"));
  // Finding the whole 1200-character run shows the untouched line was copied as it stood, not
  // passed through the 999-character read.
  EXPECT_NE(ReadFile(settings.Path()).find(ascii), std::string::npos);
}

TEST(SettingsFile, NamesCompareWithoutCase) {
  TempDir dir;
  WriteFile(dir.file("s.ini"), "[Language]\nFILE=german.ini\n[dir]\nOpen=0\n");
  SettingsFile settings(dir.file("s.ini"));
  // LANGUAGE matches [Language] and file matches FILE; the case of neither side matters.
  EXPECT_EQ(settings.ReadString("LANGUAGE", "file"), "german.ini");
  EXPECT_EQ(settings.ReadString("language", "File"), "german.ini");
  EXPECT_EQ(settings.ReadString("DIR", "open"), "0");
  // A write in other letter case replaces the existing key instead of adding a second one.
  ASSERT_TRUE(settings.WriteString("LANGUAGE", "file", "french.ini"));
  ASSERT_TRUE(settings.WriteString("Dir", "OPEN", "1"));
  // The file keeps the original spelling of its section and key names; only the text after =
  // changes.
  EXPECT_EQ(ReadFile(settings.Path()), "[Language]\nFILE=french.ini\n[dir]\nOpen=1\n");
}

TEST(SettingsFile, WriteKeepsCommentsOtherKeysOrderAndLineEndings) {
  struct Row {
    std::string before;
    std::string after;  // after replacing PATH/name, adding JOIN/channel and CUT/format
  } rows[] = {
      {"; Quandle settings\n"
       "[LANGUAGE]\nfile=english.ini\nname1=English\n\n"
       "; where results go\n[PATH]\nname=/old\nextra = keep me \n\n"
       "[JOIN]\naudioquality=3\n\n; trailing comment\n",
       "; Quandle settings\n"
       "[LANGUAGE]\nfile=english.ini\nname1=English\n\n"
       "; where results go\n[PATH]\nname=/new\nextra = keep me \n\n"
       "[JOIN]\naudioquality=3\nchannel=2\n\n; trailing comment\n"
       "\n[CUT]\nformat=4\n"},
      // CRLF, a BOM and no line break at the end.
      {"\xEF\xBB\xBF[PATH]\r\nname=/old\r\n[JOIN]\r\naudioquality=3",
       "\xEF\xBB\xBF[PATH]\r\nname=/new\r\n[JOIN]\r\naudioquality=3\r\nchannel=2\r\n"
       "\r\n[CUT]\r\nformat=4\r\n"},
      // The JOIN section first has no key yet; a second JOIN section is not where new keys go.
      {"[JOIN]\n; nothing yet\n[PATH]\nname=/old\n[JOIN]\nsamplerate=1\n",
       "[JOIN]\nchannel=2\n; nothing yet\n[PATH]\nname=/new\n[JOIN]\nsamplerate=1\n\n[CUT]\nformat=4\n"},
  };
  // Three writes per row: replacing an existing key, adding a key to an existing section, and
  // adding a whole new section.
  for (const Row& row : rows) {
    TempDir dir;
    WriteFile(dir.file("setting.ini"), row.before);
    SettingsFile settings(dir.file("setting.ini"));
    EXPECT_TRUE(settings.WriteString("PATH", "name", "/new"));
    EXPECT_TRUE(settings.WriteInt("JOIN", "channel", 2));
    EXPECT_TRUE(settings.WriteInt("CUT", "format", 4));
    // Row 1: channel=2 goes right after audioquality=3, before the blank line and trailing
    // comment, and CUT is appended after one blank line. Row 2: new lines use CRLF, the BOM stays
    // first, and the last line gets a break first. Row 3: channel=2 sits under the first JOIN
    // header.
    EXPECT_EQ(ReadFile(settings.Path()), row.after);
    // The extra line is read without the blanks around its value, so "extra = keep me " gives
    // "keep me".
    EXPECT_EQ(settings.ReadString("PATH", "extra", "?"), row.before.find("extra") == std::string::npos ? "?" : "keep me");
    // An empty listing means that no temporary file is left in the folder beside setting.ini.
    EXPECT_TRUE(OtherEntries(dir.path(), "setting.ini").empty());
  }
}

TEST(SettingsFile, AwkwardValuesRoundTrip) {
  // Each of these would be changed by the read rules if stored as it is: end blanks would be
  // trimmed and matching quotes stripped. The round trip requires ReadString to give every one
  // back unchanged.
  const std::string values[] = {
      "/home/Ærøskøbing/Музыка/音楽 🎵/out",
      "/music/trailing blank ",
      "  leading blanks",
      "\"quoted\"",
      "'single'",
      "\"",
      "a=b; not a comment [x]",
      "#hash",
      "",
      "\\\\server\\share",
  };
  TempDir dir;
  // A non-ASCII folder name checks that the path, not only the values, passes through as UTF-8.
  const fs::path folder = dir.path() / fs::u8path("настройки ü");
  fs::create_directory(folder);
  SettingsFile settings((folder / "setting.ini").string());
  for (const std::string& value : values) {
    // Each write replaces the previous value of the same key, so the read right after must see
    // this row's value.
    ASSERT_TRUE(settings.WriteString("PATH", "name", value)) << value;
    EXPECT_EQ(settings.ReadString("PATH", "name", "?"), value);
  }
  // A key never written still gives its default after all those writes.
  EXPECT_EQ(settings.ReadString("LANGUAGE", "file", "?"), "?");
}

TEST(SettingsFile, LineBreaksInAValueCannotCreateKeys) {
  TempDir dir;
  SettingsFile settings(dir.file("setting.ini"));
  // The length 19 keeps the embedded NUL and the z after it, which the C-string constructor would
  // stop before.
  ASSERT_TRUE(settings.WriteString("PATH", "name", std::string("a\nb\r\n[DIR]\nopen=0\0z", 19)));
  // Each of \n, \r and NUL becomes one blank, so \r\n gives two blanks and the value keeps all 19
  // characters.
  EXPECT_EQ(settings.ReadString("PATH", "name"), std::string("a b  [DIR] open=0 z"));
  // "[DIR]" and "open=0" stay inside the name value, so no DIR section exists.
  EXPECT_EQ(settings.ReadString("DIR", "open", "missing"), "missing");
  EXPECT_EQ(ReadFile(settings.Path()), "[PATH]\nname=a b  [DIR] open=0 z\n");
}

TEST(SettingsFile, QuotedAndBlankValuesInHandWrittenFiles) {
  TempDir dir;
  WriteFile(dir.file("s.ini"),
            "  [ PATH ]  \r\n  name  =  \"/a b/\"  \r\nsingle='x'\r\nmixed=\"x'\r\nhalf=\"x\r\n");
  SettingsFile settings(dir.file("s.ini"));
  // Blanks around the bracketed section name, around the key and around = are trimmed. Then one
  // pair of double quotes is removed, keeping the blank inside "/a b/".
  EXPECT_EQ(settings.ReadString("PATH", "name"), "/a b/");
  EXPECT_EQ(settings.ReadString("PATH", "single"), "x");
  // Quotes are removed only when the first and last characters are the same quote, so mixed or
  // unclosed quotes stay in the value.
  EXPECT_EQ(settings.ReadString("PATH", "mixed"), "\"x'");
  EXPECT_EQ(settings.ReadString("PATH", "half"), "\"x");
}

TEST(SettingsFile, EveryReadSeesTheLatestWrite) {
  TempDir dir;
  SettingsFile dialog(dir.file("setting.ini"));
  // Two objects on one path share no cached content; every read goes back to the file.
  SettingsFile nextDialog(dir.file("setting.ini"));
  ASSERT_TRUE(dialog.WriteInt("JOIN", "samplerate", 4));
  EXPECT_EQ(nextDialog.ReadInt("JOIN", "samplerate", 0), 4);
  // A change made outside the class shows at the next read, with no reload call.
  WriteFile(dir.file("setting.ini"), "[JOIN]\nsamplerate=2\n");  // edited behind our back
  EXPECT_EQ(nextDialog.ReadInt("JOIN", "samplerate", 0), 2);
}

TEST(SettingsFile, WriteKeepsPermissionsAndSymbolicLinks) {
  TempDir dir;
  WriteFile(dir.file("real.ini"), "[A]\nx=1\n");
  fs::permissions(dir.file("real.ini"), fs::perms(0640));
  // A relative link target resolves against the link's own folder, so setting.ini points at
  // real.ini beside it.
  fs::create_symlink("real.ini", dir.path() / "setting.ini");
  SettingsFile settings(dir.file("setting.ini"));
  ASSERT_TRUE(settings.WriteString("A", "y", "2"));
  // The write goes through the link into real.ini: the link stays a link and the target keeps its
  // 0640 mode.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "setting.ini"));
  EXPECT_EQ(ReadFile(dir.file("real.ini")), "[A]\nx=1\ny=2\n");
  EXPECT_EQ(fs::status(dir.file("real.ini")).permissions(), fs::perms(0640));
}

TEST(SettingsFile, FailedWritesReturnFalseAndLeaveTheFileAlone) {
  TempDir dir;
  WriteFile(dir.file("setting.ini"), "[PATH]\nname=/keep\n");
  WriteFile(dir.file("plain-file"), "x");
  fs::create_directory(dir.path() / "folder.ini");
  // mkfifo returns 0 on success. A plain open for reading of a named pipe blocks until a writer
  // appears, which is why the pipe row checks for no hang.
  ASSERT_EQ(mkfifo(dir.file("pipe.ini").c_str(), 0644), 0);
  struct Row {
    std::string path, section, key;
  } rows[] = {
      {dir.file("pipe.ini"), "PATH", "name"},  // neither read (no hang) nor replaced
      {dir.file("no-such-folder/setting.ini"), "PATH", "name"},
      {dir.file("plain-file/setting.ini"), "PATH", "name"},  // parent is a file
      {dir.file("folder.ini"), "PATH", "name"},               // the "file" is a folder
      {"", "PATH", "name"},
      {dir.file("setting.ini"), "", "name"},
      {dir.file("setting.ini"), "PA]TH", "name"},
      {dir.file("setting.ini"), "PATH", ""},
      {dir.file("setting.ini"), "PATH", "na=me"},
      {dir.file("setting.ini"), "PATH", "na\nme"},
      {dir.file("setting.ini"), "PATH", ";name"},
  };
  // The rows cover bad places (a pipe, a missing folder, a parent that is a file, a folder, an
  // empty path). They also cover bad names: an empty section, ] in a section, an empty key, and =
  // or a line break in a key. A key starting with ; is the last.
  for (const Row& row : rows) {
    SettingsFile settings(row.path);
    EXPECT_FALSE(settings.WriteString(row.section, row.key, "/new")) << row.path << " " << row.key;
    // The read uses the same bad name, which matches no key, so even the setting.ini rows give the
    // default instead of /keep.
    EXPECT_EQ(settings.ReadString(row.section, row.key, "default"), "default");
  }
  // One check after the loop shows that none of the six refused writes to setting.ini changed it.
  EXPECT_EQ(ReadFile(dir.file("setting.ini")), "[PATH]\nname=/keep\n");
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder.ini"));
  EXPECT_TRUE(fs::is_fifo(dir.path() / "pipe.ini"));
  // The failed write did not create the missing parent folder.
  EXPECT_FALSE(fs::exists(dir.path() / "no-such-folder"));
}

TEST(SettingsFile, ReadOnlyFolderOrFileRefusesTheWriteAndKeepsTheFile) {
  struct Row {
    const char* what;
    fs::perms folder, file;
  } rows[] = {
      {"read-only folder", fs::perms(0555), fs::perms(0644)},
      {"read-only file", fs::perms(0777), fs::perms(0444)},
      {"read-only folder and file", fs::perms(0555), fs::perms(0444)},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const fs::path folder = dir.path() / "out";
    fs::create_directory(folder);
    const std::string path = (folder / "setting.ini").string();
    const std::string before = "; mine\n[PATH]\nname=/keep\n";
    WriteFile(path, before);
    fs::permissions(path, row.file);
    fs::permissions(folder, row.folder);
    // RunUnprivileged gives no value when rights cannot be dropped, since as root both modes would
    // be ignored. Every row requires both writes to fail, one replacing a key and one adding a
    // section, even a writable file in a read-only folder.
    const std::optional<bool> wrote = test::RunUnprivileged([&] {
      SettingsFile settings(path);
      // Reads still work; the write fails as a whole.
      return settings.ReadString("PATH", "name") == "/keep" &&
             !settings.WriteString("PATH", "name", "/new") && !settings.WriteInt("JOIN", "channel", 1);
    });
    if (!wrote) GTEST_SKIP() << "cannot drop root rights here";
    EXPECT_TRUE(*wrote) << row.what;
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(ReadFile(path), before) << row.what;
    // The failed writes leave no temporary file in the folder.
    EXPECT_TRUE(OtherEntries(folder, "setting.ini").empty()) << row.what;
  }
}

TEST(SettingsFile, UnreadableFileGivesDefaultsAndIsNeverReplaced) {
  TempDir dir;
  const std::string path = dir.file("setting.ini");
  WriteFile(path, "[PATH]\nname=/keep\n[LANGUAGE]\nfile=german.ini\n");
  fs::permissions(path, fs::perms(0200));  // write-only: the rest of the file could not be kept
  fs::permissions(dir.path(), fs::perms(0777));
  // The read returns the default d because the file cannot be opened for reading, and the write is
  // refused even though the mode allows writing.
  const std::optional<bool> ok = test::RunUnprivileged([&] {
    SettingsFile settings(path);
    return settings.ReadString("PATH", "name", "d") == "d" && !settings.WriteString("PATH", "name", "/x");
  });
  if (!ok) GTEST_SKIP() << "cannot drop root rights here";
  EXPECT_TRUE(*ok);
  // Read access is given back so the content can be compared.
  fs::permissions(path, fs::perms(0644));
  EXPECT_EQ(ReadFile(path), "[PATH]\nname=/keep\n[LANGUAGE]\nfile=german.ini\n");
}

TEST(SettingsFile, ProgramFileLivesBesideAProgramFolderElseInTheConfigFolder) {
  // QUANDLE_BINARY_DIR comes from the build. canonical resolves links so the path matches the form
  // ExecutablePath returns.
  const fs::path testFolder = fs::canonical(fs::path(QUANDLE_BINARY_DIR) / "tests" / "app");
  EXPECT_EQ(ExecutablePath(), (testFolder / "app_test").string());
  EXPECT_EQ(ExecutableDir(), testFolder.string());
  EXPECT_EQ(ProgramName(), "app_test");
  // The test's folder holds no languages/ and no setting.ini: not a program folder.
  TempDir config;
  // The variable is saved and restored, because setenv changes it for the rest of the process and
  // every later test.
  const char* saved = getenv("XDG_CONFIG_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // Without a program folder, ForProgram uses <XDG_CONFIG_HOME>/<ProgramName()>/setting.ini.
  EXPECT_EQ(SettingsFile::ForProgram().Path(), (config.path() / "app_test" / "setting.ini").string());
  if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  // No second slash is added after a root /, and an empty folder gives an empty path rather than a
  // bare file name.
  EXPECT_EQ(JoinPath("/", "setting.ini"), "/setting.ini");
  EXPECT_EQ(JoinPath("", "setting.ini"), "");
  // An empty path makes every write fail.
  EXPECT_FALSE(SettingsFile("").WriteString("PATH", "name", "x"));
}

TEST(SettingsFile, ProgramFolderOverrideMovesTheProgramFilesUntilRemoved) {
  const std::string real = ExecutableDir();
  // The trailing slash is dropped, so the settings path below has no double slash.
  SetProgramDirOverride("/tmp/quandle-folder/");
  EXPECT_EQ(ExecutableDir(), "/tmp/quandle-folder");
  EXPECT_EQ(SettingsFile::ForProgram().Path(), "/tmp/quandle-folder/setting.ini");
  // real was read before the override, because ExecutableDir returns the override while it is set.
  EXPECT_EQ(ExecutablePath(), real + "/app_test");  // the executable itself stays where it is
  // An empty text removes the override; without this, later tests would still see the override
  // folder.
  SetProgramDirOverride("");
  EXPECT_EQ(ExecutableDir(), real);
}

}  // namespace
}  // namespace quandle
