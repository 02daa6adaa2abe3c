// The controls that draw themselves (the position slider, the waveform) run right to left when
// their window does: they draw and think in left-to-right client coordinates, flip the finished
// picture (XCMemDC::Mirror) and take mouse x through MirroredX. User-interface thread only.
#pragma once

#include "platform/wnd.h"

namespace quandle {

// Whether `control` lies in a window laid out right to left now.
bool RunsRightToLeft(const CWnd& control);

// Client x `x` of a control `width` pixels wide seen from the other side: the left-to-right x a
// right-to-left control draws at for what shows at `x`, and back.
inline int MirroredX(int x, int width) { return width - 1 - x; }

}  // namespace quandle
