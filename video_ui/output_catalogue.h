// STUB: stands in for the output-format catalogue until it lands; only what the main window
// uses, with trivial bodies. Every call goes through video_ui/main_settings.cpp.
#pragma once

#include <cstdlib>
#include <string>

namespace quandle::video {

// FFmpeg codec id (AVCodecID as int) of an encoder name of the settings dialogs; 0 when unknown.
inline int VideoCodecIdOf(const std::string& name) {
  if (name == "H.264") return 27;  // AV_CODEC_ID_H264
  if (name == "MPEG4") return 12;  // AV_CODEC_ID_MPEG4
  return 0;
}
inline int AudioCodecIdOf(const std::string& name) {
  if (name == "MP2") return 86016;  // AV_CODEC_ID_MP2
  if (name == "MP3") return 86017;  // AV_CODEC_ID_MP3
  if (name == "AAC") return 86018;  // AV_CODEC_ID_AAC
  if (name == "AC3") return 86019;  // AV_CODEC_ID_AC3
  return 0;
}
// Frames per second of a frame-rate entry ("25", "29.97"); 0 keeps the source's rate.
inline double FrameRateOfText(const std::string& text) {
  char* end = nullptr;
  const double rate = std::strtod(text.c_str(), &end);
  return end != text.c_str() && rate > 0 ? rate : 0;
}
// The extension (point included) of the container that carries the two codecs.
inline std::string ExtensionOfFormat(const std::string& videoCodecName, const std::string& audioCodecName) {
  (void)audioCodecName;
  return videoCodecName == "H.264" || videoCodecName == "MPEG4" ? ".mp4" : ".mkv";
}

}  // namespace quandle::video
