#include "engine/video_rotation.h"

extern "C" {
#include <libavutil/display.h>
}

#include <string>

namespace quandle::video {

namespace {

constexpr size_t kMatrixBytes = 9 * sizeof(int32_t);

int Wrap(int degrees) { return ((degrees % 360) + 360) % 360; }

}  // namespace

int QuarterTurns(int rotation) {
  int r = Wrap(rotation);
  return Wrap(((r + 45) / 90) * 90);
}

int WriteRotation(AVStream& output, int rotation) {
  if (rotation == 0) return 0;
  // The tag for containers that keep tags but no matrix (Matroska); MP4 writes the matrix.
  int rc = av_dict_set(&output.metadata, "rotate", std::to_string(rotation).c_str(), 0);
  if (rc < 0) return rc;
  uint8_t* matrix = av_stream_new_side_data(&output, AV_PKT_DATA_DISPLAYMATRIX, kMatrixBytes);
  if (!matrix) return AVERROR(ENOMEM);
  // Set takes clockwise degrees (get gives counter-clockwise ones).
  av_display_rotation_set(reinterpret_cast<int32_t*>(matrix), static_cast<double>(rotation));
  return 0;
}

}  // namespace quandle::video
