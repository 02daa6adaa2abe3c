// The output folder of the Clip Trimmer's settings dialogs: the checks Start makes before a job
// writes there, and Browse. User-interface thread (Browse shows the folder browser and messages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shared_ui/output_folder_check.h"

class CWnd;

namespace quandle::clip {

// The checks themselves are shared_ui/output_folder_check.h (a directory, the write probe, room).
using quandle::CheckOutputFolder;
using quandle::FolderProblem;

// The fixed messages of the checks (the missing folder's text is the language's TISHI/mlbcz).
inline constexpr const char* kStartNotWritableText =
    "Create file failure! Please click browse button to save as other directory!";
inline constexpr const char* kStartNoSpaceText =
    "Not enough disk space，Please click browse button to save as other directory!";
inline constexpr const char* kBrowseTitle = "Please select output folder:";
inline constexpr const char* kBrowseMissingText = "The output folder name is invalid! please save to other directory!";
inline constexpr const char* kBrowseNotWritableText = "No write right，please save to other directory!";

// The folder browser, opened at `initialFolder`: a chosen folder that does not exist is refused
// with its message and the browser opens again; one that cannot be written to is refused with its
// message and ends the choice. Nothing when refused or cancelled; messages are owned by `owner`.
std::optional<std::string> BrowseOutputFolder(CWnd* owner, const std::string& initialFolder);

}  // namespace quandle::clip
