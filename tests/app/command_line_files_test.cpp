// Files named on a program's command line reach the window as the bytes the system gave: a name
// that is not UTF-8 opens like any other.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/startup/command_line_files.h"

namespace {

std::string Cwd() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

TEST(CommandLineFiles, KeepTheBytesOfEveryName) {
  const std::string latin1 = "/m\xfcsik/li\xe9\x64.mp3";  // ISO 8859-1 bytes, not UTF-8
  const std::vector<std::string> arguments = {
      "quandle-sound-trimmer", "--some-option", latin1, "file:///m%FCsik/li%E9d.mp3",
      "file://localhost/a%20b/c.ogg", "relative/../song.mp3", "http://example.org/x.mp3",
      "file://elsewhere.example/x.mp3", "--", "-dash.mp3"};
  const std::vector<std::string> expected = {latin1, latin1, "/a b/c.ogg", Cwd() + "/song.mp3",
                                             Cwd() + "/-dash.mp3"};
  EXPECT_EQ(FilesFromArguments(arguments), expected);
}

}  // namespace
