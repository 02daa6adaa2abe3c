// The scale the skin's artwork was drawn for: the dialog base units of each template point size,
// as the classic rule gives them for the face the skin was measured with (DejaVu Sans at
// 96 dots per inch). A skinned template (STYLE skinscale, dialog_template.h) lays out with these
// base units instead of those of the installed font, so its controls land on the pictures drawn
// for them. The artwork tool (tools/artwork) draws with the same numbers: its skin.txt `factor`
// lines must equal baseWidth / 4 and baseHeight / 8 of these rows, and both the tool and the
// template tests check that they do. Plain constants (no Qt); any thread.
#pragma once

#include <optional>

namespace quandle::skin {

struct SkinScale {
  int pointSize;   // the template's FONT point size
  int baseWidth;   // pixels per 4 horizontal dialog units
  int baseHeight;  // pixels per 8 vertical dialog units
};

// 9 pt: the main windows (1.75 x 1.75 px per dialog unit); 8 pt: the settings and progress
// dialogs (1.75 x 1.625).
inline constexpr SkinScale kSkinScales[] = {
    {9, 7, 14},
    {8, 7, 13},
};

// The skin's scale for templates of `pointSize`; nothing when the skin has none.
constexpr std::optional<SkinScale> SkinScaleOf(int pointSize) {
  for (const SkinScale& s : kSkinScales) {
    if (s.pointSize == pointSize) return s;
  }
  return std::nullopt;
}

}  // namespace quandle::skin
