// The look of the Sound Trimmer's two settings dialogs: its own background picture, white text,
// controls on the output row's colour.
#pragma once

#include "shared_ui/skinned_dialog.h"

namespace quandle::sound {

inline constexpr CSkinnedDialog::Skin kSettingsSkin{"images/soundtrim_bk.png", RGB(255, 255, 255),
                                                    RGB(51, 59, 70), quandle::Program::Sound};

}  // namespace quandle::sound
