#include "video_ui/settings_dialog_parts.h"

#include "app/language_table.h"
#include "app/settings_file.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "video_ui/output_folder.h"

namespace quandle::clip {

void FillList(CComboBox& list, std::span<const std::string_view> texts, int stored,
              const std::optional<std::string>& first) {
  list.ResetContent();
  if (first.has_value()) list.AddString(*first);
  for (std::string_view text : texts) list.AddString(std::string(text));
  list.SetCurSel(stored >= 0 && stored < list.GetCount() ? stored : -1);
}

std::string LanguageText(std::string_view section, std::string_view key) {
  const SettingsFile language(CurrentLanguageFilePath(SettingsFile::ForProgram()));
  return language.ReadString(section, key);
}

std::string StoredOutputFolder() {
  const std::string stored = SettingsFile::ForProgram().ReadString("PATH", "name");
  return stored.empty() ? UserVideosFolder() : stored;
}

void StoreOutputFolder(const std::string& folder) { SettingsFile::ForProgram().WriteString("PATH", "name", folder); }

bool FolderAcceptedForStart(CWnd& dialog, const std::string& folder, std::uint64_t requiredBytes) {
  switch (CheckOutputFolder(folder, requiredBytes)) {
    case FolderProblem::None: return true;
    case FolderProblem::Missing: dialog.MessageBox(LanguageText("TISHI", "mlbcz"), nullptr, MB_OK); break;
    case FolderProblem::NotWritable: dialog.MessageBox(kStartNotWritableText, nullptr, MB_OK); break;
    case FolderProblem::NoSpace: dialog.MessageBox(kStartNoSpaceText, nullptr, MB_OK); break;
  }
  return false;
}

}  // namespace quandle::clip
