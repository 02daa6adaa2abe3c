// Where the running program lives and where it finds its files; the working directory plays no
// part. Two layouts:
//   - a portable program folder (build/dist/<program>/): the executable with languages/,
//     images/, help/ and setting.ini beside it;
//   - an installed program: <prefix>/bin/<program>, its read-only files in
//     <prefix>/share/<program>/, and the user's setting.ini under $XDG_CONFIG_HOME/<program>/
//     (see SettingsFile::ForProgram).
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

// The executable's file name ("quandle-sound-trimmer"); empty when unknown.
std::string ProgramName();

// The folder the program reads its languages/, images/ and help/ from: the executable's folder
// when it holds a languages folder (a portable program folder), otherwise
// <executable folder>/../share/<ProgramName()> when that exists (an installed program),
// otherwise the executable's folder. While a program-folder override is set, that folder.
std::string ProgramDataDir();

// $XDG_CONFIG_HOME/<program>, or ~/.config/<program> when XDG_CONFIG_HOME is unset or not an
// absolute path; empty when neither the variable nor a home folder is known or `program` is
// empty. Nothing is created.
std::string UserConfigDir(std::string_view program);

// $XDG_CACHE_HOME/<program>, or ~/.cache/<program>, by the same rules: where the program keeps
// what it can make again (the waveforms of files already opened). Nothing is created.
std::string UserCacheDir(std::string_view program);

// The running program's cache folder: UserCacheDir(ProgramName()); while a program-folder override
// is set (tests), <override>/cache instead, so tests never touch the user's cache.
std::string ProgramCacheDir();

// The program-folder override below, empty when none is set.
std::string ProgramDirOverride();

// For tests of the windows and dialogs: makes ExecutableDir() (and so setting.ini, languages/ and
// images/ of the program folder) answer `folder` instead of the executable's folder, so a test
// reads and writes files it owns rather than files beside the shared test executable. An empty
// `folder` removes the override. The program itself never sets it. Any thread.
void SetProgramDirOverride(std::string folder);

// `folder` + "/" + `name`, without doubling a '/' that `folder` already ends with. An empty
// `folder` (unknown, as from ExecutableDir) gives an empty path, never one in the root folder.
std::string JoinPath(const std::string& folder, std::string_view name);

}  // namespace quandle
