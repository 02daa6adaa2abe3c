// What the Clip Trimmer's cut and join settings dialogs share: their skin and colours, list
// filling, the output folder they read from setting.ini, and Start's folder checks with their
// messages. User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/language_table.h"
#include "platform/combo_box.h"
#include "shared_ui/skinned_dialog.h"

namespace quandle::clip {

// The two dialogs differ in height (the cut's third choice), so each has a picture of its own.
inline constexpr CSkinnedDialog::Skin kCutSettingsSkin{"images/cliptrim_bk.png", RGB(255, 255, 255),
                                                       RGB(51, 59, 70), quandle::Program::Clip};
inline constexpr CSkinnedDialog::Skin kJoinSettingsSkin{"images/clipjoin_bk.png", RGB(255, 255, 255),
                                                        RGB(51, 59, 70), quandle::Program::Clip};
inline constexpr COLORREF kAdviceColour = RGB(255, 156, 0);
// The direct choice's text while the inputs allow no direct cut or join.
inline constexpr COLORREF kUnavailableColour = RGB(150, 150, 150);

// Fills `list` with `first` (when given) followed by `texts`, and selects position `stored`;
// a position outside the list leaves no entry selected.
void FillList(CComboBox& list, std::span<const std::string_view> texts, int stored,
              const std::optional<std::string>& first = std::nullopt);

// The output folder a dialog opens with: PATH/name of setting.ini, or the user's Videos folder
// when none is stored.
std::string StoredOutputFolder();
void StoreOutputFolder(const std::string& folder);

// Start's checks of `folder` against `requiredBytes`, each refusal shown in a message owned by
// `dialog` in the words of `texts` (TISHI/mlbcz, mlbkx, kjbz): true when the job may write there.
bool FolderAcceptedForStart(CWnd& dialog, const LanguageTable& texts, const std::string& folder,
                            std::uint64_t requiredBytes);

}  // namespace quandle::clip
