// Desktop services: opening a folder, a help page or a web address in the desktop's default
// program, the user's Music and Videos folders, and the free space of the file system holding a
// folder.
// Opening goes through one replaceable function (a test installs its own to collect what the
// program opened). User-interface thread for ShellOpen; the rest from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Results of ShellOpen, as the classic shell call reports them: above 32 means success.
inline constexpr int SHELL_OPEN_OK = 42;
inline constexpr int SE_ERR_FNF = 2;             // the file was not found
inline constexpr int SE_ERR_PNF = 3;             // the path (folder) was not found
inline constexpr int SE_ERR_ACCESSDENIED = 5;    // refused: not something this program opens
inline constexpr int SE_ERR_NOASSOC = 31;        // no program to open it with

// `target`: an absolute folder path, a page of the program's own help (an .html file inside
// quandle::HelpFolder(), app/help_page.h), or an address (http, https, ftp, mailto; "www." alone is
// taken as http). Returns a result code above.
using ShellOpenHandler = std::function<int(const std::string& target)>;
// Installs `handler` (nullptr: the desktop's) and returns the one it replaces.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// Opens `target` with the desktop's default program (QDesktopServices, no shell involved).
// Folders open in the file manager and help pages in the browser; every other file and other
// kinds of address are refused (SE_ERR_ACCESSDENIED), so a text from a settings or language file
// cannot start a program.
int ShellOpen(const std::string& target);
// The address ShellOpen would open for `target` ("" when it refuses it, with the code in *code).
std::string ShellOpenAddress(const std::string& target, int* code = nullptr);

// The user's Music / Videos folder (XDG user directories); the home folder when that folder does
// not exist. UTF-8, without a trailing '/'.
std::string UserMusicFolder();
std::string UserVideosFolder();

// All free bytes of the file system that holds `folder` (also those reserved for the system
// administrator); nothing when it cannot be asked (missing folder).
std::optional<std::uint64_t> FreeBytes(const std::string& folder);
