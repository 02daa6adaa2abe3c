// Temporary output files left behind by a job that was killed (SIGKILL, a power cut) before it
// could remove or publish its file (see OutputFile in engine_state.h). Any thread; no FFmpeg.
#pragma once

#include <string>

namespace quandle {

// True when `name` (a file name, no folder) is one of the engine's temporary output files.
bool IsOutputLeftoverName(const std::string& name);

// Removes from `folder` the engine's temporary output files last changed more than
// `olderThanSeconds` ago (a running job touches its file all the time); returns how many.
// Nothing else in the folder is touched; a missing or unreadable folder removes nothing.
int RemoveOutputLeftovers(const std::string& folder, double olderThanSeconds = 24 * 60 * 60);

}  // namespace quandle
