// Whether a saved screenshot shows a window rather than nothing: it loads, is at least
// kMinSide pixels each way, and holds more than kMinColours distinct colours (a failed grab
// comes out as one flat colour, a window with text and artwork has hundreds).
#pragma once

#include <string>

namespace quandle::shots {

inline constexpr int kMinSide = 64;
inline constexpr int kMinColours = 16;

// True when `path` passes; otherwise false with the reason in *why.
bool IsRealPicture(const std::string& path, std::string* why);

}  // namespace quandle::shots
