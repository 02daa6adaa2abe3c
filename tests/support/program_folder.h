// A program folder of the test's own: while the object lives, the windows find setting.ini,
// languages/ and images/ in a fresh temporary folder instead of beside the shared test executable
// (ExecutableDir answers the folder through SetProgramDirOverride). Header-only; the test links
// quandle_app. User-interface thread of the test.
#pragma once

#include <filesystem>
#include <string>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {

class ProgramFolder {
 public:
  ProgramFolder() { SetProgramDirOverride(dir_.path().string()); }
  ~ProgramFolder() { SetProgramDirOverride({}); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path SettingsPath() const { return dir_.path() / "setting.ini"; }
  SettingsFile Settings() const { return SettingsFile(SettingsPath().string()); }
  void WriteSettings(const std::string& text) const { WriteFile(SettingsPath(), text); }
  // languages/<fileName> with `text`.
  void WriteLanguage(const std::string& fileName, const std::string& text) const {
    std::filesystem::create_directories(dir_.path() / "languages");
    WriteFile(dir_.path() / "languages" / fileName, text);
  }

 private:
  TempDir dir_;
};

}  // namespace quandle::test
