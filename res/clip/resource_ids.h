// Quandle Clip Trimmer: the numbers of its dialog templates (res/clip/dialogs/<n>.dlg), their
// controls and its bitmap resources (res/clip/bitmaps/<n>.png). The windows, the template tests
// and the artwork checks name them from here; a number appears nowhere else in the code.
#pragma once

#include "platform/types.h"

namespace quandle::clip {

// ---- Dialog templates -----------------------------------------------------------------------
inline constexpr UINT IDD_MAIN = 102;           // main window
inline constexpr UINT IDD_PROGRESS = 129;       // progress dialog
inline constexpr UINT IDD_CUT_SETTINGS = 165;   // cut settings (CFileInfomation)
inline constexpr UINT IDD_JOIN_SETTINGS = 167;  // join settings (CClipJoinSettings)

// ---- Cut settings (IDD_CUT_SETTINGS) -------------------------------------------------------------
inline constexpr int IDC_CS_MODE_LABEL = 1259;
inline constexpr int IDC_CS_DIRECT = 1189;         // radio button without text
inline constexpr int IDC_CS_DIRECT_TEXT = 1289;    // a click chooses the direct cut
inline constexpr int IDC_CS_INDIRECT = 1007;       // radio button without text
inline constexpr int IDC_CS_INDIRECT_TEXT = 1290;  // a click chooses the indirect cut
inline constexpr int IDC_CS_EXACT = 1294;          // radio button without text
inline constexpr int IDC_CS_EXACT_TEXT = 1295;     // a click chooses the exact cut
inline constexpr int IDC_CS_FORMAT_LABEL = 1260;
inline constexpr int IDC_CS_FORMAT = 1105;
inline constexpr int IDC_CS_VIDEO_BITRATE_LABEL = 1261;
inline constexpr int IDC_CS_VIDEO_BITRATE = 1190;
inline constexpr int IDC_CS_SIZE_LABEL = 1262;
inline constexpr int IDC_CS_SIZE = 1191;
inline constexpr int IDC_CS_FRAME_RATE_LABEL = 1263;
inline constexpr int IDC_CS_FRAME_RATE = 1065;
inline constexpr int IDC_CS_AUDIO_BITRATE_LABEL = 1264;
inline constexpr int IDC_CS_AUDIO_BITRATE = 1192;
inline constexpr int IDC_CS_SAMPLE_RATE_LABEL = 1265;
inline constexpr int IDC_CS_SAMPLE_RATE = 1197;
inline constexpr int IDC_CS_ADVICE = 1193;         // drawn in orange
inline constexpr int IDC_CS_FOLDER_LABEL = 1266;
inline constexpr int IDC_CS_FOLDER = 1003;         // read-only
inline constexpr int IDC_CS_BROWSE = 1076;
inline constexpr int IDC_CS_NAME_LABEL = 1267;
inline constexpr int IDC_CS_NAME = 1075;           // output file name without extension
inline constexpr int IDC_CS_START = 1194;
inline constexpr int IDC_CS_CLOSE = 1096;

// ---- Join settings (IDD_JOIN_SETTINGS) -----------------------------------------------------------
inline constexpr int IDC_JS_MODE_LABEL = 1268;
inline constexpr int IDC_JS_DIRECT = 1256;         // radio button without text
inline constexpr int IDC_JS_DIRECT_TEXT = 1291;    // a click chooses the direct join
inline constexpr int IDC_JS_INDIRECT = 1007;       // radio button without text
inline constexpr int IDC_JS_INDIRECT_TEXT = 1292;  // a click chooses the indirect join
inline constexpr int IDC_JS_FORMAT_LABEL = 1269;
inline constexpr int IDC_JS_FORMAT = 1105;
inline constexpr int IDC_JS_UNUSED_FORMAT = 1064;  // hidden, never filled
inline constexpr int IDC_JS_VIDEO_BITRATE_LABEL = 1270;
inline constexpr int IDC_JS_VIDEO_BITRATE = 1066;
inline constexpr int IDC_JS_SIZE_LABEL = 1271;
inline constexpr int IDC_JS_SIZE = 1063;
inline constexpr int IDC_JS_FRAME_RATE_LABEL = 1272;
inline constexpr int IDC_JS_FRAME_RATE = 1065;
inline constexpr int IDC_JS_AUDIO_BITRATE_LABEL = 1273;
inline constexpr int IDC_JS_AUDIO_BITRATE = 1070;
inline constexpr int IDC_JS_SAMPLE_RATE_LABEL = 1274;
inline constexpr int IDC_JS_SAMPLE_RATE = 1067;
inline constexpr int IDC_JS_ADVICE = 1275;         // drawn in orange
inline constexpr int IDC_JS_FOLDER_LABEL = 1276;
inline constexpr int IDC_JS_FOLDER = 1003;         // read-only
inline constexpr int IDC_JS_BROWSE = 1072;
inline constexpr int IDC_JS_NAME_LABEL = 1277;
inline constexpr int IDC_JS_NAME = 1075;           // output file name without extension
inline constexpr int IDC_JS_CHANNELS = 1068;       // hidden; always "2 Channel Stereo"
inline constexpr int IDC_JS_UNUSED_ENCODER = 1069; // hidden, never filled
inline constexpr int IDC_JS_START = 1;             // the dialog's IDOK (default button)
inline constexpr int IDC_JS_CLOSE = 1096;

// ---- Bitmaps of the settings dialogs ------------------------------------------------------------
// Faces of the skinned buttons: N normal, H hover (the spare face repeats the hover one).
inline constexpr UINT IDB_SETTINGS_CLOSE = 353, IDB_SETTINGS_CLOSE_H = 354;
inline constexpr UINT IDB_SETTINGS_BROWSE = 363, IDB_SETTINGS_BROWSE_H = 364;
inline constexpr UINT IDB_SETTINGS_START = 365, IDB_SETTINGS_START_H = 366;  // Start and Start join

// ---- Main window (IDD_MAIN) -------------------------------------------------------------------
inline constexpr int IDC_CONVERT = 1004;
inline constexpr int IDC_ADD = 1000;  // the large button shown while no file is loaded
inline constexpr int IDC_MERGE = 1099;
inline constexpr int IDC_JOIN_LIST = 1114;
inline constexpr int IDC_PREVIEW = 1139;   // the still or the playing video
inline constexpr int IDC_POSITION = 1140;  // position slider, 0..1000 thousandths of the length
inline constexpr int IDC_WAVEFORM = 1300;  // the sound's waveform, above the slider
inline constexpr int IDC_START_LABEL = 1018;
inline constexpr int IDC_END_LABEL = 1019;
inline constexpr int IDC_OPEN = 1183;
inline constexpr int IDC_PLAY = 1188;
inline constexpr int IDC_STOP = 1282;
inline constexpr int IDC_START_POINT = 1154;
inline constexpr int IDC_END_POINT = 1149;
inline constexpr int IDC_CLIP_LABEL = 1157;
inline constexpr int IDC_CLIP_TIME = 1025;
inline constexpr int IDC_DIRECT_START = 1301;  // where a direct cut of the range really starts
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
// hover one). The round tool buttons are drawn straight on the window, without a background piece.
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
inline constexpr UINT IDB_HEADER_CHECKS = 292;  // check pictures of the join list header
inline constexpr UINT IDB_SLIDER_CHANNEL = 306, IDB_SLIDER_CHANNEL_ACTIVE = 307;
inline constexpr UINT IDB_SLIDER_THUMB = 308, IDB_SLIDER_THUMB_ACTIVE = 309;

}  // namespace quandle::clip
