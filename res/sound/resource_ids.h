// Quandle Sound Trimmer: the numbers of its dialog templates (res/sound/dialogs/<n>.dlg), their
// controls and its bitmap resources (res/sound/bitmaps/<n>.png). The windows, the template tests
// and the artwork checks name them from here; a number appears nowhere else in the code.
#pragma once

#include "platform/types.h"

namespace quandle::sound {

// ---- Dialog templates -----------------------------------------------------------------------
inline constexpr UINT IDD_MAIN = 102;           // main window
inline constexpr UINT IDD_PROGRESS = 129;       // progress dialog
inline constexpr UINT IDD_JOIN_SETTINGS = 167;  // join settings
inline constexpr UINT IDD_CUT_SETTINGS = 329;   // re-encoding cut settings

// ---- Main window (IDD_MAIN) -------------------------------------------------------------------
inline constexpr int IDC_CUT_MODE = 10028;
inline constexpr int IDC_JOIN_MODE = 1212;
inline constexpr int IDC_CLOSE = 1213;
inline constexpr int IDC_MINIMIZE = 1214;
inline constexpr int IDC_HELP_LINK = 1180;
inline constexpr int IDC_LANGUAGE_LABEL = 1203;
inline constexpr int IDC_LANGUAGE = 1202;
inline constexpr int IDC_FILE_NAME = 1195;
inline constexpr int IDC_ADD_FILE = 10029;  // the large button shown while no file is loaded
inline constexpr int IDC_POSITION = 1140;   // position slider, 0..1000 thousandths of the length
inline constexpr int IDC_WAVEFORM = 1300;   // the loaded file's waveform
inline constexpr int IDC_OPEN = 1137;
inline constexpr int IDC_PLAY = 1003;
inline constexpr int IDC_STOP = 1135;
inline constexpr int IDC_PLAY_SELECTION = 1177;
inline constexpr int IDC_PLAY_TIME = 1155;
inline constexpr int IDC_LENGTH = 1022;
inline constexpr int IDC_START_LABEL = 1018;
inline constexpr int IDC_END_LABEL = 1019;
inline constexpr int IDC_START_POINT = 1154;
inline constexpr int IDC_END_POINT = 1149;
inline constexpr int IDC_CLIP_LABEL = 1157;
inline constexpr int IDC_CLIP_TIME = 1025;
inline constexpr int IDC_TIME_HINT = 1189;
inline constexpr int IDC_START_TEXT = 1187;  // hidden edits mirroring the points as text
inline constexpr int IDC_END_TEXT = 1188;
inline constexpr int IDC_JOIN_LIST = 1114;
inline constexpr int IDC_ADD = 1000;
inline constexpr int IDC_DELETE = 1092;
inline constexpr int IDC_DELETE_ROW = 1002;  // command only: delete the selected join row (Delete key)
inline constexpr int IDC_REMOVE_ALL = 1001;
inline constexpr int IDC_UP = 10002;
inline constexpr int IDC_DOWN = 1210;
inline constexpr int IDC_SETTING = 1115;
inline constexpr int IDC_OUTPUT_LABEL = 1156;
inline constexpr int IDC_OUTPUT_FOLDER = 1216;
inline constexpr int IDC_BROWSE = 1076;
inline constexpr int IDC_FIND_TARGET = 1005;
inline constexpr int IDC_CONVERT = 1004;
inline constexpr int IDC_MERGE = 1099;
inline constexpr int IDC_ABOUT = 1098;
inline constexpr int IDC_FORMAT = 1105;
inline constexpr int IDC_NOTHING = 1050;  // command only: does nothing
// The two time editors, made at start-up over the labels (not template rows).
inline constexpr int IDC_START_TIME = 1981;
inline constexpr int IDC_END_TIME = 1982;

// ---- Join settings (IDD_JOIN_SETTINGS) ---------------------------------------------------------
inline constexpr int IDC_JS_ENCODER = 1069;
inline constexpr int IDC_JS_BITRATE = 1070;
inline constexpr int IDC_JS_SAMPLE_RATE = 1067;
inline constexpr int IDC_JS_CHANNELS = 1068;
inline constexpr int IDC_JS_UNUSED_FIRST = 1063;  // 1063..1066: emptied and disabled
inline constexpr int IDC_JS_UNUSED_LAST = 1066;
inline constexpr int IDC_JS_ENCODER_LABEL = 1198;
inline constexpr int IDC_JS_BITRATE_LABEL = 1199;
inline constexpr int IDC_JS_SAMPLE_RATE_LABEL = 1200;
inline constexpr int IDC_JS_CHANNELS_LABEL = 1201;
inline constexpr int IDC_JS_FORMAT_LABEL = 1196;
inline constexpr int IDC_JS_FORMAT = 1134;
inline constexpr int IDC_JS_DEFAULT = 1072;

// ---- Cut settings (IDD_CUT_SETTINGS) -------------------------------------------------------------
inline constexpr int IDC_CS_BEGIN_CUT = 3;
inline constexpr int IDC_CS_CLOSE = 1096;
inline constexpr int IDC_CS_ENCODER = 1208;
inline constexpr int IDC_CS_BITRATE = 1207;
inline constexpr int IDC_CS_SAMPLE_RATE = 1206;
inline constexpr int IDC_CS_CHANNELS = 1209;
inline constexpr int IDC_CS_FORMAT = 1134;
inline constexpr int IDC_CS_REASON = 1197;  // why the dialog appeared
inline constexpr int IDC_CS_ENCODER_LABEL = 1198;
inline constexpr int IDC_CS_BITRATE_LABEL = 1199;
inline constexpr int IDC_CS_SAMPLE_RATE_LABEL = 1200;

// ---- Bitmap resources -------------------------------------------------------------------------
// Faces of the skinned buttons: N normal, H hover (the spare face repeats the hover one).
inline constexpr UINT IDB_ADD = 178, IDB_ADD_H = 331;
inline constexpr UINT IDB_CONVERT = 186, IDB_CONVERT_H = 333;  // Convert and Merge
inline constexpr UINT IDB_DELETE = 188, IDB_DELETE_H = 334;
inline constexpr UINT IDB_BROWSE = 199, IDB_BROWSE_H = 332;
inline constexpr UINT IDB_FIND_TARGET = 204, IDB_FIND_TARGET_H = 336;
inline constexpr UINT IDB_OPEN = 254, IDB_OPEN_H = 330;  // Open and About
inline constexpr UINT IDB_TOOL_BACKGROUND = 290;  // background under the round tool buttons
inline constexpr UINT IDB_HEADER_CHECKS = 292;    // check pictures of the join list header
inline constexpr UINT IDB_PLAY_INACTIVE = 301;
inline constexpr UINT IDB_PLAY = 302, IDB_PLAY_H = 342;
inline constexpr UINT IDB_STOP_INACTIVE = 303;
inline constexpr UINT IDB_STOP = 304, IDB_STOP_H = 343;
inline constexpr UINT IDB_PAUSE = 310, IDB_PAUSE_H = 341;
inline constexpr UINT IDB_SLIDER_CHANNEL = 306, IDB_SLIDER_CHANNEL_ACTIVE = 307;
inline constexpr UINT IDB_SLIDER_THUMB = 308;
inline constexpr UINT IDB_START_POINT = 320, IDB_START_POINT_H = 340;
inline constexpr UINT IDB_END_POINT = 321, IDB_END_POINT_H = 335;
inline constexpr UINT IDB_PLAY_SELECTION = 325, IDB_PLAY_SELECTION_H = 337;
inline constexpr UINT IDB_SETTING = 326, IDB_SETTING_H = 339;
inline constexpr UINT IDB_REMOVE_ALL = 328, IDB_REMOVE_ALL_H = 338;
inline constexpr UINT IDB_UP = 344, IDB_UP_H = 345;
inline constexpr UINT IDB_DOWN = 346, IDB_DOWN_H = 347;
inline constexpr UINT IDB_CLOSE = 348, IDB_CLOSE_H = 349;  // also the close buttons of the dialogs
inline constexpr UINT IDB_PROGRESS_STOP = 350, IDB_PROGRESS_STOP_H = 351;
inline constexpr UINT IDB_CUT_MODE = 352, IDB_CUT_MODE_SELECTED = 353;
inline constexpr UINT IDB_JOIN_MODE = 354, IDB_JOIN_MODE_SELECTED = 355;
inline constexpr UINT IDB_MINIMIZE = 356, IDB_MINIMIZE_H = 357;
inline constexpr UINT IDB_OK = 358, IDB_OK_H = 359;
inline constexpr UINT IDB_CANCEL = 360, IDB_CANCEL_H = 361;
inline constexpr UINT IDB_BEGIN_CUT = 362, IDB_BEGIN_CUT_H = 363;
inline constexpr UINT IDB_ADD_FILE = 364, IDB_ADD_FILE_H = 365;

}  // namespace quandle::sound
