/*
 * Maps a language file name to a page in the help folder of the program's data folder, falling
 * back to english.html when the language has no page of its own.
 */
#include "app/help_page.h"

#include <sys/stat.h>

#include "app/executable_path.h"
#include "app/settings_file.h"

namespace quandle {

namespace {

constexpr std::string_view kFallback = "english";

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "german.ini" -> "german"; empty for a name that could leave the folder.
std::string_view LanguageStem(std::string_view fileName) {
  // A '/', a NUL byte or ".." anywhere in the name empties the stem, which sends the caller to the
  // English page; ".ini" is removed only when present.
  if (fileName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos) {
    return {};
  }
  if (fileName.ends_with(".ini")) fileName.remove_suffix(4);
  return fileName;
}

}  // namespace

std::string HelpFolder() {
  const std::string data = ProgramDataDir();
  return data.empty() ? std::string() : JoinPath(data, "help");
}

std::string HelpPagePath(const std::string& folder, std::string_view languageFileName) {
  if (folder.empty()) return {};
  const std::string_view stem = LanguageStem(languageFileName);
  if (!stem.empty()) {
    const std::string page = JoinPath(folder, std::string(stem) + ".html");
    if (IsFile(page)) return page;
  }
  // Only the language page is checked for existence; the English path is returned unchecked, also
  // for an empty or unset LANGUAGE/file.
  return JoinPath(folder, std::string(kFallback) + ".html");
}

std::string HelpPagePath(std::string_view languageFileName) { return HelpPagePath(HelpFolder(), languageFileName); }

std::string CurrentHelpPagePath(const SettingsFile& settings) {
  return HelpPagePath(settings.ReadString("LANGUAGE", "file"));
}

}  // namespace quandle
