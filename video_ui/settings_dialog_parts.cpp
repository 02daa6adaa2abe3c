/*
 * Shared helpers of the cut and join settings dialogs: filling a combo box, reading and writing
 * the output folder in the program's settings file, and turning Start's folder check into a
 * warning.
 */
#include "video_ui/settings_dialog_parts.h"

#include "app/language_table.h"
#include "app/settings_file.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "shared_ui/right_to_left.h"
#include "video_ui/output_folder.h"

namespace quandle::clip {

void FillList(CComboBox& list, std::span<const std::string_view> texts, int stored,
              const std::optional<std::string>& first) {
  list.ResetContent();
  if (first.has_value()) list.AddString(*first);
  for (std::string_view text : texts) list.AddString(ValueForList(text));
  // Positions count the optional first entry: with first given and three texts the list has four
  // entries, so stored 4 selects nothing.
  list.SetCurSel(stored >= 0 && stored < list.GetCount() ? stored : -1);
}

std::string StoredOutputFolder() {
  const std::string stored = SettingsFile::ForProgram().ReadString("PATH", "name");
  // An empty stored value counts as none stored.
  return stored.empty() ? UserVideosFolder() : stored;
}

void StoreOutputFolder(const std::string& folder) { SettingsFile::ForProgram().WriteString("PATH", "name", folder); }

bool FolderAcceptedForStart(CWnd& dialog, const LanguageTable& texts, const std::string& folder,
                            std::uint64_t requiredBytes) {
  const char* key = nullptr;
  switch (CheckOutputFolder(folder, requiredBytes)) {
    case FolderProblem::None: return true;
    case FolderProblem::Missing: key = "mlbcz"; break;
    case FolderProblem::NotWritable: key = "mlbkx"; break;
    case FolderProblem::NoSpace: key = "kjbz"; break;
  }
  // Each refusal shows one warning and returns false; only FolderProblem::None lets Start go on.
  dialog.MessageBox(texts.Text("TISHI", key), nullptr, MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace quandle::clip
