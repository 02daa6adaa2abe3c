/*
 * Decides from its codec and disposition whether a stream is a cover picture or navigation data
 * rather than media, and reads a video stream's rotation from its tag or its display matrix,
 * turned into clockwise degrees.
 */
#include "engine/stream_rules.h"

#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavutil/display.h>
}

namespace quandle {

bool IsCoverOrNavigation(const AVFormatContext* input, const AVStream* stream, Program program) {
  const AVCodecID id = stream->codecpar->codec_id;
  if (id == AV_CODEC_ID_PNG || id == AV_CODEC_ID_DVD_NAV) return true;
  if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return true;
  if (id == AV_CODEC_ID_MJPEG) return program == Program::Sound || input->nb_streams > 2;
  return false;
}

int StreamRotation(const AVStream* stream) {
  if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
    // atoi gives 0 for a tag that is not a number, and the tag's value is returned as written, not
    // folded into 0..359.
    return std::atoi(tag->value);
  }
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  // The matrix gives counter-clockwise degrees; the tag convention is clockwise.
  const double ccw = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(ccw)) return 0;
  // Negates and rounds the counter-clockwise angle, then folds it into 0..359: 90
  // counter-clockwise gives -90 % 360 = -90, plus 360 = 270; -90 gives 90.
  int clockwise = static_cast<int>(std::lround(-ccw)) % 360;
  if (clockwise < 0) clockwise += 360;
  return clockwise;
}

}  // namespace quandle
