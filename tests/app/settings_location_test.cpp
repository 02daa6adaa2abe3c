// Where setting.ini lives: beside a portable program in a folder the user can write, otherwise
// in $XDG_CONFIG_HOME/<program>/, made from the installed default once and then kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace quandle {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The installed default; the user's copy is expected to start with this text when it was made from
// it.
constexpr char kDefault[] = "[LANGUAGE]\nfile=english.ini\n[DIR]\nopen=1\n";

// A program folder (languages/ and setting.ini) and a config home anyone may write to.
struct Places {
  // Members are built in declaration order, so dir exists before the three paths are derived from
  // it.
  TempDir dir;
  fs::path program = dir.path() / "program";
  fs::path config = dir.path() / "config";
  fs::path user = config / "quandle-sound-trimmer";
  // user is only a path: the constructor makes program/languages, program/setting.ini and config,
  // but never the user folder itself.
  Places() {
    fs::create_directories(program / "languages");
    WriteFile(program / "setting.ini", kDefault);
    fs::create_directories(config);
    // 0777 on config lets the unprivileged run create the user folder inside it.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(config, fs::perms(0777));
  }
};

struct Row {
  const char* name;
  fs::perms programFolder;
  const char* existingUserCopy;  // nullptr: none yet
  bool beside;                   // the file beside the program, else the user's copy
  const char* userCopyAfter;     // what the user's copy holds afterwards (nullptr: none made)
};

TEST(SettingsLocation, BesideAWritableProgramElseInTheUsersConfigFolder) {
  const Row rows[] = {
      {"writable_portable_folder", fs::perms(0777), nullptr, true, nullptr},
      {"read_only_folder_first_start", fs::perms(0555), nullptr, false, kDefault},
      {"read_only_folder_after_upgrade", fs::perms(0555), "[PATH]\nname=/mine\n", false, "[PATH]\nname=/mine\n"},
  };
  for (const Row& row : rows) {
    Places p;
    // An existing user copy stands for settings kept from an earlier run, which must not be
    // replaced by the default.
    if (row.existingUserCopy) {
      fs::create_directories(p.user);
      fs::permissions(p.user, fs::perms(0777));
      WriteFile(p.user / "setting.ini", row.existingUserCopy);
      fs::permissions(p.user / "setting.ini", fs::perms(0666));
    }
    // The program's own setting.ini is writable by anyone in every row, so only the folder mode
    // decides where settings go.
    fs::permissions(p.program / "setting.ini", fs::perms(0666));
    fs::permissions(p.program, row.programFolder);
    const std::string expected = ((row.beside ? p.program : p.user) / "setting.ini").string();
    const std::optional<bool> ok = test::RunUnprivileged([&] {
      // The second, identical call stands for the next start of the program and must find the same
      // file holding channel=1.
      const std::string path = ProgramSettingsPath(p.program.string(), p.program.string(), p.user.string());
      SettingsFile settings(path);
      // The place holds, and a choice written there is read back by the next start.
      return path == expected && settings.WriteString("JOIN", "channel", "1") &&
             SettingsFile(ProgramSettingsPath(p.program.string(), p.program.string(), p.user.string()))
                     .ReadString("JOIN", "channel") == "1";
    });
    if (!ok) GTEST_SKIP() << "cannot drop root rights here";
    EXPECT_TRUE(*ok) << row.name;
    fs::permissions(p.program, fs::perms(0755));
    // In the read-only rows the program's copy is unchanged, so the write reached only the user's
    // copy.
    EXPECT_EQ(ReadFile(p.program / "setting.ini"),
              row.beside ? std::string(kDefault) + "\n[JOIN]\nchannel=1\n" : std::string(kDefault))
        << row.name;
    if (row.userCopyAfter) {
      const std::string user = ReadFile(p.user / "setting.ini");
      // rfind at position 0 is a prefix test: the copy starts with the default or the earlier
      // content, and channel=1 comes after it.
      EXPECT_EQ(user.rfind(row.userCopyAfter, 0), 0u) << row.name << ": " << user;
      EXPECT_NE(user.find("channel=1"), std::string::npos) << row.name;
    } else {
      // In the portable case no user folder is made at all.
      EXPECT_FALSE(fs::exists(p.user)) << row.name;
    }
  }
}

TEST(SettingsLocation, WithoutAConfigFolderTheInstalledDefaultIsReadOnly) {
  Places p;
  // With no user folder given, the installed file is the answer even though its folder is not
  // writable.
  EXPECT_EQ(ProgramSettingsPath("/nonexistent/bin", p.program.string(), ""), (p.program / "setting.ini").string());
  // Empty inputs give an empty path, which SettingsFile refuses to write.
  EXPECT_EQ(ProgramSettingsPath("", "", ""), "");
}

TEST(SettingsLocation, ConfigAndCacheFoldersFollowXdgConfigAndCacheHome) {
  const struct {
    const char* variable;
    std::string (*folder)(std::string_view);
    const char* underHome;
  } kinds[] = {{"XDG_CONFIG_HOME", UserConfigDir, "/home/someone/.config/quandle-clip-trimmer"},
               {"XDG_CACHE_HOME", UserCacheDir, "/home/someone/.cache/quandle-clip-trimmer"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.variable);
    const char* saved = getenv(kind.variable);
    const std::string keep = saved ? saved : "";
    // The trailing slash of the value is dropped before the program name is added.
    setenv(kind.variable, "/srv/conf/", 1);
    EXPECT_EQ(kind.folder("quandle-clip-trimmer"), "/srv/conf/quandle-clip-trimmer");
    // A relative value counts as unset, so the folder falls back to .config or .cache under HOME.
    setenv(kind.variable, "relative/conf", 1);  // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(kind.folder("quandle-clip-trimmer"), kind.underHome);
    // An empty program name gives an empty folder.
    EXPECT_EQ(kind.folder(""), "");
    if (saved) setenv(kind.variable, keep.c_str(), 1); else unsetenv(kind.variable);
  }
}

// The real thing: a program laid out as installed (<prefix>/bin/<program>,
// <prefix>/share/<program>/) under a prefix nobody may write, started as an ordinary user.
TEST(SettingsLocation, InstalledProgramKeepsItsSettingsUnderXdgConfigHome) {
  TempDir dir;
  const fs::path prefix = dir.path() / "usr";
  const fs::path exe = prefix / "bin" / "quandle-sound-trimmer";
  const fs::path share = prefix / "share" / "quandle-sound-trimmer";
  const fs::path config = dir.path() / "config";
  fs::create_directories(prefix / "bin");
  fs::create_directories(share / "languages");
  // SETTINGS_LOCATION_PROBE is the probe's path from the build; copying it into bin gives it the
  // installed layout.
  fs::copy_file(SETTINGS_LOCATION_PROBE, exe);
  WriteFile(share / "setting.ini", kDefault);
  fs::create_directories(config);
  // Every level from the temp folder down to share becomes read-only, so no folder of the program
  // is writable.
  for (const fs::path& p : {dir.path(), prefix, prefix / "bin", prefix / "share", share}) {
    fs::permissions(p, fs::perms(0555));
  }
  fs::permissions(config, fs::perms(0777));
  std::string first, second;
  const std::optional<bool> ran = test::RunUnprivileged([&] {
    // Set inside the unprivileged run, so both probe processes inherit this config home.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The first run stores /music/mine and prints share, the settings path under config and the
    // stored name. The second run, with no argument, must print the same, which shows the value
    // was kept.
    return test::RunProgram({exe.string(), "/music/mine"}, &first) == 0 &&
           test::RunProgram({exe.string()}, &second) == 0 && first.find(share.string()) == 0 &&
           first == share.string() + "\n" + (config / "quandle-sound-trimmer" / "setting.ini").string() +
                        "\n/music/mine\n" &&
           second == first;
  });
  // Modes are restored before the skip check, so the folders can be written again even when the
  // run was skipped.
  for (const fs::path& p : {dir.path(), prefix, prefix / "bin", prefix / "share", share}) {
    fs::permissions(p, fs::perms(0755));
  }
  if (!ran) GTEST_SKIP() << "cannot drop root rights here";
  EXPECT_TRUE(*ran);
  // The installed default in share is never written to.
  EXPECT_EQ(ReadFile(share / "setting.ini"), kDefault);
  EXPECT_NE(ReadFile(config / "quandle-sound-trimmer" / "setting.ini").find("name=/music/mine"), std::string::npos);
}

}  // namespace
}  // namespace quandle
