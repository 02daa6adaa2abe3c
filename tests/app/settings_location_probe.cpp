// A stand-in for an installed program in the settings-location tests: prints where it reads its
// files from and where setting.ini lives, then stores argv[1] as PATH/name there (when given).
#include <cstdio>

#include "app/executable_path.h"
#include "app/settings_file.h"

int main(int argc, char** argv) {
  quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  std::printf("%s\n%s\n", quandle::ProgramDataDir().c_str(), settings.Path().c_str());
  if (argc > 1 && !settings.WriteString("PATH", "name", argv[1])) return 1;
  std::printf("%s\n", settings.ReadString("PATH", "name").c_str());
  return 0;
}
