// The output folder row: the checks made before a job writes, Browse and Find Target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/settings_file.h"
#include "audio_ui/main_dlg.h"
#include "platform/folder_dialog.h"
#include "platform/shell.h"
#include "res/sound/resource_ids.h"

using namespace quandle::sound;

namespace {

constexpr const char* kBrowseTitle = "Please select output folder:";
constexpr const char* kBrowseMissing = "Invalid directory! please click browse button to save as other directory";
constexpr const char* kBrowseNoWrite = "No write right, please save to other directory!";
constexpr const char* kJobNoWrite = "Can not create mp3 file, please click browse button to save as a different folder!";
constexpr const char* kReencodeNoWrite = "MP3文件生成失败，请点击浏览按钮选择保存到其他目录!";
constexpr const char* kJobNoSpace = "Not enough disk space，Please click browse button to save as other directory!";
constexpr const char* kReencodeNoSpace = "磁盘可用容量不够，请点击浏览按钮选择保存到其他盘!";

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Whether a file can be made in `folder`: creates a probe file of a name of its own and removes
// it again (a user's file never has its name, so nothing of the user's is touched).
bool CanCreateFileIn(const std::string& folder) {
  std::string name = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + ".jlewhqlhqwenqfwk-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(name.c_str());
  return true;
}

}  // namespace

bool CVelmoraConverterDlg::CheckOutputFolder(const std::string& folder, uint64_t bytes, FolderCheck kind) {
  if (folder == "\\") return false;
  const bool job = kind == FolderCheck::kJob;
  if (job ? !IsDirectory(folder) : !Exists(folder)) {
    Message(Tishi("mlbcz"));
    return false;
  }
  if (!CanCreateFileIn(folder)) {
    Message(job ? kJobNoWrite : kReencodeNoWrite);
    return false;
  }
  // The file system that holds the folder; when it cannot tell, the writes themselves will.
  const std::optional<std::uint64_t> free = FreeBytes(folder);
  if (free.has_value() && *free < bytes) {
    Message(job ? kJobNoSpace : kReencodeNoSpace);
    return false;
  }
  return true;
}

void CVelmoraConverterDlg::OnBrowse() {
  for (;;) {
    const std::optional<std::string> chosen = BrowseForFolder(nullptr, kBrowseTitle, m_outputBoxText);
    if (!chosen.has_value()) return;
    const std::string& path = *chosen;
    if (!Exists(path)) {
      Message(kBrowseMissing);
      continue;  // asked again
    }
    if (!CanCreateFileIn(path)) {
      Message(kBrowseNoWrite);
      return;
    }
    if (path.empty()) return;
    m_outputBoxText = path;
    m_outputFolder = path;
    SetText(IDC_OUTPUT_FOLDER, path);
    quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
    settings.WriteString("PATH", "name", path);
    UpdateData(FALSE);
    return;
  }
}

void CVelmoraConverterDlg::OnFindTarget() { ShellOpen(GetDlgItemText(IDC_OUTPUT_FOLDER)); }
