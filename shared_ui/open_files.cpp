/*
 * Builds the open dialog's filter text and start folder, and runs the dialog. AskFilesToOpen reads
 * the last folder from the program's settings through OpenStartFolder, shows a multi-select dialog
 * with OpenFileFilter's text, and on OK writes the chosen folder back under PATH/input so that the
 * next dialog starts there. The extension lists are function statics, built once and returned by
 * reference.
 */
#include "shared_ui/open_files.h"

#include "app/settings_file.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "shared_ui/output_folder_check.h"

namespace quandle {

namespace {

constexpr const char* kFolderSection = "PATH";
constexpr const char* kFolderKey = "input";

// Joins extensions into one pattern list: {"mp3", "aac"} gives "*.mp3;*.aac", and an empty list
// gives "".
std::string Patterns(const std::vector<std::string>& extensions) {
  std::string out;
  for (const std::string& extension : extensions) out += (out.empty() ? "*." : ";*.") + extension;
  return out;
}

}  // namespace

const std::vector<std::string>& OpenableExtensions(Program program) {
  // Sound: what FFmpeg reads as sound, by the names such files usually carry. Video: the same for
  // files with pictures.
  static const std::vector<std::string> kSound = {
      "mp3", "aac", "m4a", "m4b", "ogg", "oga", "opus", "flac", "wav", "w64", "wma", "webm", "weba", "mka",
      "ac3", "dts", "aiff", "aif", "aifc", "ape", "wv", "tta", "mpc", "mp2", "mp1", "mpa", "amr", "awb", "caf",
      "au", "snd", "voc", "spx", "ra", "ram", "cda", "3ga", "cue"};
  static const std::vector<std::string> kClip = {
      "mp4", "m4v", "mov", "qt", "mkv", "webm", "avi", "divx", "wmv", "wm", "asf", "flv", "f4v", "swf",
      "mpg", "mpeg", "mpe", "m1v", "m2v", "vob", "dat", "ts", "mts", "m2ts", "m2t", "tod", "mod", "3gp",
      "3g2", "3gpp", "ogv", "ogm", "rm", "rmvb", "dv", "mxf", "nut", "nsv", "h264", "264", "hevc", "h265"};
  // Any program other than Sound gets the clip list.
  return program == Program::Sound ? kSound : kClip;
}

std::string OpenFileFilter(Program program, const LanguageTable& texts) {
  // Each label and its patterns form a pair, and every part is closed by "|", so the text always
  // ends with "|".
  std::string filter = texts.Text("JIEMIAN", "symtwj") + "|" + Patterns(OpenableExtensions(program)) + "|";
  if (program == Program::Sound) filter += texts.Text("JIEMIAN", "mp3wj") + "|*.mp3|";
  filter += texts.Text("JIEMIAN", "sywj") + "|*.*|";
  return filter;
}

std::string OpenStartFolder(const SettingsFile& settings, Program program) {
  const std::string last = settings.ReadString(kFolderSection, kFolderKey);
  // An empty stored value, or a folder that no longer exists, falls back to the user's own folder.
  if (!last.empty() && FolderIsThere(last)) return last;
  return program == Program::Sound ? UserMusicFolder() : UserVideosFolder();
}

std::optional<std::vector<std::string>> AskFilesToOpen(CWnd* owner, Program program, const LanguageTable& texts) {
  SettingsFile settings = SettingsFile::ForProgram();
  const std::string filter = OpenFileFilter(program, texts);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     filter.c_str(), owner);
  dialog.m_ofn.lpstrInitialDir = OpenStartFolder(settings, program);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  const std::string folder = dialog.GetFolderPath();
  // An empty folder from the dialog leaves the stored one as it was; a cancelled dialog stores
  // nothing, since it has already returned.
  if (!folder.empty()) settings.WriteString(kFolderSection, kFolderKey, folder);
  return dialog.GetPathNames();
}

}  // namespace quandle
