// The English texts compiled into the programs: the shipped res/<prog>/languages/english.ini of
// each program, embedded at build time (cmake/EmbedEnglish.cmake). Every language table starts
// from them, so a missing, unreadable or damaged language file, or a key a file lacks, shows
// English instead of nothing. Pure; any thread.
#pragma once

#include <string_view>

#include "app/program.h"

namespace quandle {

// The whole text of `program`'s English language file, as shipped.
std::string_view BuiltInEnglishText(Program program);

}  // namespace quandle
