// The checks both programs make on an output folder before a job writes there: it is there, a
// file can be made in it, and its file system has room. The write probe makes a file of the
// program's own unique name and removes it again, so no file of the user's is ever touched.
// Any thread (the checks only ask the file system).
#pragma once

#include <cstdint>
#include <string>

namespace quandle {

enum class FolderProblem {
  None,
  Missing,      // not there (see FolderNeed)
  NotWritable,  // no file can be made there
  NoSpace,      // its file system has fewer free bytes than the job needs
};

// What counts as "there": an existing directory, or any existing path (the re-encoding cut of the
// Sound Trimmer asks only that).
enum class FolderNeed { kDirectory, kAnyPath };

// The folder a user typed: a relative one (or one under "~") is taken from the home folder
// ($HOME), never from wherever the program was started. "" stays "".
std::string FolderFromTypedText(const std::string& typed);

bool FolderIsThere(const std::string& folder, FolderNeed need = FolderNeed::kDirectory);
bool CanCreateFileIn(const std::string& folder);
// Presence, then the write probe, then the free bytes of the file system holding `folder`
// against `requiredBytes` (passes when the system cannot tell: the writes themselves will).
FolderProblem CheckOutputFolder(const std::string& folder, std::uint64_t requiredBytes,
                                FolderNeed need = FolderNeed::kDirectory);

}  // namespace quandle
