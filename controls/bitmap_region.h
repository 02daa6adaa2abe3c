// Turns a bitmap into the window shape of a skinned control: the region covering its pixels that
// are not of the transparent (key) colour. Used by CControlButton on the user-interface thread;
// works on images only, so it also runs without any window.
#pragma once

#include <QImage>
#include <QRegion>

#include <optional>

#include "platform/types.h"

namespace quandle {

// `key` and `tolerance` are colour references (0x00BBGGRR: red in the low byte). A pixel is
// transparent when each of its red, green and blue lies in [key, min(key + tolerance, 255)] of
// that channel, or when it is fully transparent (alpha 0). Each maximal run of other pixels in a
// row becomes a rectangle (rows with the same runs share one rectangle per run), and the
// rectangles are merged into the region 2000 at a time. Returns nothing for a null image.
std::optional<QRegion> BitmapToRegion(const QImage& bitmap, COLORREF key,
                                      COLORREF tolerance);

}  // namespace quandle
