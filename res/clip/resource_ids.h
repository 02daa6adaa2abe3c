// Quandle Clip Trimmer: the numbers of its dialog templates (res/clip/dialogs/<n>.dlg), their
// controls and its bitmap resources (res/clip/bitmaps/<n>.png). The windows, the template tests
// and the artwork checks name them from here; a number appears nowhere else in the code.
#pragma once

#include "platform/types.h"

namespace quandle::clip {

// ---- Main window (IDD_MAIN) -------------------------------------------------------------------
inline constexpr UINT IDD_MAIN = 102;  // main window
inline constexpr int IDC_CONVERT = 1004;
inline constexpr int IDC_ADD = 1000;  // the large button shown while no file is loaded
inline constexpr int IDC_MERGE = 1099;
inline constexpr int IDC_JOIN_LIST = 1114;
inline constexpr int IDC_PREVIEW = 1139;   // the still or the playing video
inline constexpr int IDC_POSITION = 1140;  // position slider, 0..1000 thousandths of the length
inline constexpr int IDC_START_LABEL = 1018;
inline constexpr int IDC_END_LABEL = 1019;
inline constexpr int IDC_OPEN = 1183;
inline constexpr int IDC_PLAY = 1188;
inline constexpr int IDC_STOP = 1282;
inline constexpr int IDC_START_POINT = 1154;
inline constexpr int IDC_END_POINT = 1149;
inline constexpr int IDC_CLIP_LABEL = 1157;
inline constexpr int IDC_CLIP_TIME = 1025;
inline constexpr int IDC_PLAY_TIME = 1155;
inline constexpr int IDC_LENGTH = 1022;      // " / " and the file's duration
inline constexpr int IDC_START_TEXT = 1023;  // hidden edits mirroring the points as text
inline constexpr int IDC_END_TEXT = 1024;
inline constexpr int IDC_FILE_NAME = 1280;
inline constexpr int IDC_HELP_LINK = 1180;
inline constexpr int IDC_LANGUAGE_LABEL = 1278;
inline constexpr int IDC_LANGUAGE = 1105;
inline constexpr int IDC_ADD_FILE = 1255;
inline constexpr int IDC_DELETE = 1254;
inline constexpr int IDC_REMOVE_ALL = 1281;
inline constexpr int IDC_UP = 1283;
inline constexpr int IDC_DOWN = 1003;
inline constexpr int IDC_CUT_MODE = 11286;
inline constexpr int IDC_JOIN_MODE = 11287;
inline constexpr int IDC_MINIMIZE = 11135;
inline constexpr int IDC_CLOSE = 1096;
// Commands that do nothing.
inline constexpr int IDC_NOTHING_1 = 1050, IDC_NOTHING_2 = 1090, IDC_NOTHING_3 = 1250;
// The two time editors, made at start-up over the labels (not template rows).
inline constexpr int IDC_START_TIME = 1981;
inline constexpr int IDC_END_TIME = 1982;

// Faces of the main window's skinned buttons: N normal, H hover (the spare face repeats the
// hover one). IDB_TOOL_BACKGROUND is not among the bitmaps: buttons given it draw without one.
inline constexpr UINT IDB_CONVERT = 186, IDB_CONVERT_H = 338;
inline constexpr UINT IDB_ADD = 334, IDB_ADD_H = 337;
inline constexpr UINT IDB_OPEN = 254, IDB_OPEN_H = 335;
inline constexpr UINT IDB_ADD_FILE = 178, IDB_ADD_FILE_H = 336;
inline constexpr UINT IDB_DELETE = 331, IDB_DELETE_H = 342;
inline constexpr UINT IDB_REMOVE_ALL = 333, IDB_REMOVE_ALL_H = 343;
inline constexpr UINT IDB_MERGE = 295, IDB_MERGE_H = 339;
inline constexpr UINT IDB_PLAY = 326, IDB_PLAY_H = 341;
inline constexpr UINT IDB_PAUSE = 347, IDB_PAUSE_H = 345;
inline constexpr UINT IDB_STOP = 348, IDB_STOP_H = 346;
inline constexpr UINT IDB_START_POINT = 320, IDB_START_POINT_H = 344;
inline constexpr UINT IDB_END_POINT = 321, IDB_END_POINT_H = 340;
inline constexpr UINT IDB_UP = 349, IDB_UP_H = 350;
inline constexpr UINT IDB_DOWN = 351, IDB_DOWN_H = 352;
inline constexpr UINT IDB_CLOSE = 353, IDB_CLOSE_H = 354;
inline constexpr UINT IDB_MINIMIZE = 355, IDB_MINIMIZE_H = 356;
inline constexpr UINT IDB_CUT_MODE = 357, IDB_CUT_MODE_SELECTED = 267;
inline constexpr UINT IDB_JOIN_MODE = 360, IDB_JOIN_MODE_SELECTED = 359;
inline constexpr UINT IDB_TOOL_BACKGROUND = 290;
inline constexpr UINT IDB_HEADER_CHECKS = 292;  // check pictures of the join list header
inline constexpr UINT IDB_SLIDER_CHANNEL = 306, IDB_SLIDER_CHANNEL_ACTIVE = 307;
inline constexpr UINT IDB_SLIDER_THUMB = 308, IDB_SLIDER_THUMB_ACTIVE = 309;

}  // namespace quandle::clip
