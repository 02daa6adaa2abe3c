// Numbers both programs share: the progress dialog's template and controls. The ids that differ
// between the programs (the check-box caption, the button faces) are in each program's
// resource_ids.h and reach the dialog through its ProgressDialogLook.
#pragma once

#include "platform/types.h"

namespace quandle::common {

inline constexpr UINT IDD_PROGRESS = 129;
inline constexpr int IDC_PG_FILE_LABEL = 1158;
inline constexpr int IDC_PG_FILE = 1018;    // current file, percent and the word for it
inline constexpr int IDC_PG_FILE_BAR = 1011;
inline constexpr int IDC_PG_TOTAL_LABEL = 1159;
inline constexpr int IDC_PG_TOTAL = 1019;   // finished and total file counts
inline constexpr int IDC_PG_TOTAL_BAR = 1012;
inline constexpr int IDC_PG_OPEN_FOLDER = 1148;
inline constexpr int IDC_PG_STOP = 1000;
inline constexpr int IDC_PG_CLOSE = 1096;
// The check box's clickable caption.
inline constexpr int IDC_PG_OPEN_FOLDER_CAPTION_SOUND = 1211;
inline constexpr int IDC_PG_OPEN_FOLDER_CAPTION_CLIP = 1293;

}  // namespace quandle::common
