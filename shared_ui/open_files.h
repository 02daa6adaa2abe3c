// The open dialog of both main windows (Open, Add, the large Add button): what it offers and
// where it starts. The filter offers every file the program's probe may take by its usual
// extensions, then all files, each label once ("All supported audio files (*.aac *.ac3 ...)");
// the dialog starts in the folder files were last opened from (PATH/input of setting.ini), else
// in the user's Music (Sound Trimmer) or Videos (Clip Trimmer) folder. User-interface thread only
// (the dialog), the rest any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "app/program.h"

class CWnd;

namespace quandle {

class SettingsFile;

// The extensions (without the point) the open dialog offers for `program`.
const std::vector<std::string>& OpenableExtensions(Program program);

// The classic filter text of the open dialog: JIEMIAN/symtwj with every openable extension, for
// the Sound Trimmer JIEMIAN/mp3wj with MP3 alone, then JIEMIAN/sywj with every file.
std::string OpenFileFilter(Program program, const LanguageTable& texts);

// The folder the open dialog starts in: PATH/input of `settings` while it is a folder, else the
// user's Music or Videos folder.
std::string OpenStartFolder(const SettingsFile& settings, Program program);

// Shows the open dialog over `owner` (several files may be chosen); the chosen files, their folder
// kept as PATH/input of the program's setting.ini, or nothing when cancelled.
std::optional<std::vector<std::string>> AskFilesToOpen(CWnd* owner, Program program, const LanguageTable& texts);

}  // namespace quandle
