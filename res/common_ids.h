// Numbers both programs share: the progress dialog's template and controls, and the numbers in
// which its two templates and skins differ (the check-box caption, the faces of its close and stop
// buttons; the Sound Trimmer's faces are its IDB_CLOSE and IDB_PROGRESS_STOP of
// res/sound/resource_ids.h). The dialog picks them through its ProgressDialogLook.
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

// Faces of the Clip Trimmer's progress buttons (res/clip/bitmaps): N normal, H hover.
inline constexpr UINT IDB_PG_CLOSE_CLIP = 353, IDB_PG_CLOSE_CLIP_H = 354;
inline constexpr UINT IDB_PG_STOP_CLIP = 369, IDB_PG_STOP_CLIP_H = 370;

}  // namespace quandle::common
