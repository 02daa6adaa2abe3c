// The output folder of the Clip Trimmer's settings dialogs: the checks Start makes before a job
// writes there, and Browse. User-interface thread (Browse shows the folder browser and messages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/language_table.h"
#include "shared_ui/output_folder_check.h"

class CWnd;

namespace quandle::clip {

// The checks themselves are shared_ui/output_folder_check.h (a directory, the write probe, room).
using quandle::CheckOutputFolder;
using quandle::FolderProblem;

// The folder browser (titled JIEMIAN/xzml of `texts`), opened at `initialFolder`: a chosen folder
// that does not exist is refused with TISHI/mlwx and the browser opens again; one that cannot be
// written to is refused with TISHI/mlwqx and ends the choice. Nothing when refused or cancelled;
// messages are owned by `owner`.
std::optional<std::string> BrowseOutputFolder(CWnd* owner, const LanguageTable& texts, const std::string& initialFolder);

}  // namespace quandle::clip
