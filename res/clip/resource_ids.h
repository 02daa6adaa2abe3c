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

}  // namespace quandle::clip
