// Where the running program lives. setting.ini, the languages folder and the still-frame image sit
// beside the executable (a portable program folder); the working directory plays no part.
// Any thread may call these; each call asks the system again (nothing is cached).
#pragma once

#include <string>
#include <string_view>

namespace quandle {

// Absolute path of the running executable (UTF-8 bytes, symbolic links resolved) from
// /proc/self/exe; empty when the system cannot tell.
std::string ExecutablePath();

// The folder of ExecutablePath() without a trailing '/' ("/" for a program in the root folder);
// empty when the executable path is unknown. While a program-folder override is set (below), that
// folder instead.
std::string ExecutableDir();

// For tests of the windows and dialogs: makes ExecutableDir() (and so setting.ini, languages/ and
// images/ of the program folder) answer `folder` instead of the executable's folder, so a test
// reads and writes files it owns rather than files beside the shared test executable. An empty
// `folder` removes the override. The program itself never sets it. Any thread.
void SetProgramDirOverride(std::string folder);

// `folder` + "/" + `name`, without doubling a '/' that `folder` already ends with. An empty
// `folder` (unknown, as from ExecutableDir) gives an empty path, never one in the root folder.
std::string JoinPath(const std::string& folder, std::string_view name);

}  // namespace quandle
