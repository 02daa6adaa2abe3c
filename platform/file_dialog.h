// The open-file (and save-file) dialog. Every dialog goes through one replaceable function: the
// standard one shows a modal Qt file dialog; a test installs its own that records the request and
// answers at once. The filter is the classic text "label|patterns|label|patterns|...|", patterns
// separated by ';' ("Audio Files(*.mp3;*.wav)|*.mp3;*.wav|All Files (*.*)|*.*||"); "*.*" means
// every file. Paths are UTF-8. User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

class CWnd;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

struct FileFilter {
  std::string label;
  std::vector<std::string> patterns;  // "*.mp3", "*" ...
};

// The filters of a classic filter text, in order; a missing pattern half gives no entry.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

struct FileDialogRequest {
  HWND owner = nullptr;
  bool open = true;             // false: a save dialog
  bool multiSelect = false;
  std::string title;            // empty: the system's
  std::string initialFolder;    // empty: the system's
  std::string fileName;         // proposed name
  std::string defaultExtension; // without the point
  std::vector<FileFilter> filters;
  int filterIndex = 1;          // 1-based
  DWORD flags = 0;
};

struct FileDialogAnswer {
  bool accepted = false;
  std::vector<std::string> paths;  // absolute; several only with multiSelect
  int filterIndex = 1;
};

using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// Installs `handler` (nullptr: the standard dialog) and returns the one it replaces.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
FileDialogAnswer RunFileDialog(const FileDialogRequest& request);

class CFileDialog {
 public:
  explicit CFileDialog(BOOL open, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                       CWnd* parent = nullptr);
  // IDOK with the chosen paths, or IDCANCEL.
  virtual INT_PTR DoModal();

  // The first chosen path, its name, its extension (without the point), its name without the
  // extension, its folder.
  std::string GetPathName() const;
  std::string GetFileName() const;
  std::string GetFileExt() const;
  std::string GetFileTitle() const;
  std::string GetFolderPath() const;
  const std::vector<std::string>& GetPathNames() const { return paths_; }
  POSITION GetStartPosition() const;
  std::string GetNextPathName(POSITION& pos) const;

  // The classic knobs the windows set before DoModal.
  struct {
    DWORD Flags = 0;
    std::string lpstrTitle;
    std::string lpstrInitialDir;
    DWORD nFilterIndex = 1;
  } m_ofn;

 private:
  FileDialogRequest request_;
  std::vector<std::string> paths_;
};
