// The folder browser. Every use goes through one replaceable function: the standard one shows a
// modal Qt folder dialog; a test installs its own that records the request and answers at once.
// Paths are UTF-8. User-interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/types.h"

class CWnd;

struct FolderDialogRequest {
  HWND owner = nullptr;
  std::string title;
  std::string initialFolder;  // empty: the user's home folder
};

// The chosen folder, or nothing when the user cancelled.
using FolderDialogHandler = std::function<std::optional<std::string>(const FolderDialogRequest&)>;
// Installs `handler` (nullptr: the standard dialog) and returns the one it replaces.
FolderDialogHandler SetFolderDialogHandler(FolderDialogHandler handler);
std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title,
                                           const std::string& initialFolder = std::string());
