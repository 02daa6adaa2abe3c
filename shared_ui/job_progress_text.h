// The two lines the main windows write into the progress dialog from their job timers, and the
// file-name helpers both windows use to name outputs. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "app/language_table.h"

namespace quandle {

// "<name>   <percent>% <TISHI wjwc>": the file being worked on, by its name without its folder
// (the line has room for a name, not for a path).
std::string FileProgressLine(const LanguageTable& texts, const std::string& path, int percent);
// "<done> <TISHI wjwczg> <count> <TISHI wj1>": the whole job.
std::string TotalProgressLine(const LanguageTable& texts, int done, int count);

// The name of `path` after its last '/'.
std::string FileNameOf(const std::string& path);
// The extension of `path`'s name from its last '.', point included; "" when the name has none
// (a leading point starts a hidden name, not an extension).
std::string ExtensionOf(const std::string& path);
// The name of `path` without folder and extension.
std::string BaseNameOf(const std::string& path);
// `folder` + "/" + `name`, without doubling the separator.
std::string JoinPath(std::string folder, const std::string& name);
// Size of the file at `path` in bytes; 0 when it cannot be read.
uint64_t FileSizeOf(const std::string& path);

}  // namespace quandle
