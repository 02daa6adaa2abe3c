// What the Clip Trimmer's settings dialogs hand to its main window: the output of the last cut or
// join started from them. The main window owns one of each for the life of the process, passes it
// by reference to the dialog it opens and fills the job from it once the dialog ended with IDOK.
// Codec names are the engine's, as output_catalogue.h offers them (OffersVideoCodec / OffersAudioCodec);
// the frame rate stays the entry's text (FrameRateOfText gives the job's number).
#pragma once

#include <cstdint>
#include <string>

namespace quandle::clip {

struct CutOutputSettings {
  std::string videoCodecName = "H.264";
  std::string audioCodecName = "AAC";
  std::string frameRateText;   // the frame-rate entry as shown; the "keep" text keeps the source's
  int32_t videoBitRate = 0;    // bits per second; 0 keeps the source's
  int32_t outWidth = 0;        // pixels; 0 x 0 keeps the source's size
  int32_t outHeight = 0;
  int32_t audioBitRate = 32000;  // bits per second
  int32_t sampleRate = 22050;    // Hz
  int32_t channels = 2;          // always 2
  bool direct = false;           // direct cut chosen and allowed
  bool exact = false;            // exact cut chosen and allowed (direct is then false)
  bool operator==(const CutOutputSettings&) const = default;
};

struct JoinOutputSettings {
  std::string videoCodecName = "MPEG4";
  std::string audioCodecName = "AAC";
  std::string frameRateText = "29.97 fps";
  int32_t videoBitRate = 3000000;  // bits per second
  int32_t outWidth = 320;          // pixels
  int32_t outHeight = 240;
  int32_t audioBitRate = 192000;   // bits per second
  int32_t sampleRate = 44100;      // Hz
  int32_t channels = 2;
  bool direct = false;             // direct join chosen and allowed
  bool operator==(const JoinOutputSettings&) const = default;
};

}  // namespace quandle::clip
