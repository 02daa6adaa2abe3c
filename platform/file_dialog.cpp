/*
 * Runs the open and save file dialogs through one replaceable handler held in a function-local
 * static: RunFileDialog calls the installed handler or, when none is set, the Qt dialog.
 * CFileDialog gathers its constructor arguments into a request, merges the m_ofn fields at each
 * DoModal, and keeps the answer's paths for the getters and for the POSITION walk.
 */
#include "platform/file_dialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileDialog>
#include <filesystem>

#include "platform/wnd.h"

namespace {

FileDialogHandler& Handler() {
  static FileDialogHandler handler;
  return handler;
}

// Empty parts are kept: "a||b" gives "a", "", "b", and an empty string gives one empty part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// The bytes of a local path Qt handed over as text. Qt shows bytes of a name that are not UTF-8
// as replacement marks, so such a name's text no longer names the file: its folder is then
// searched for the entry whose name reads as that text.
std::string LocalPathBytes(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  struct stat info {};
  // A path that is empty or already names an entry is returned as encoded.
  if (encoded.isEmpty() || ::lstat(encoded.constData(), &info) == 0) return encoded.toStdString();
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return encoded.toStdString();
  // The folder's own bytes come from the same search, one level up at a time; a slash at 0 means
  // the root.
  const std::string folder = slash == 0 ? std::string() : LocalPathBytes(path.left(slash));
  const QString name = path.mid(slash + 1);
  if (DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str())) {
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
      // The first entry whose decoded name equals the text wins; with no match the plain encoding
      // is returned.
      if (QFile::decodeName(entry->d_name) == name) {
        found = folder + "/" + entry->d_name;
        break;
      }
    }
    ::closedir(dir);
    if (!found.empty()) return found;
  }
  return encoded.toStdString();
}

QString QtFilter(const FileFilter& f) {
  QStringList patterns;
  // "All Files (*.*)" with pattern "*.*" becomes "All Files (*.*) (*)".
  for (const std::string& p : f.patterns) patterns << (p == "*.*" ? QStringLiteral("*") : QString::fromStdString(p));
  return QString::fromStdString(f.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileDialogAnswer StandardDialog(const FileDialogRequest& r) {
  QFileDialog dialog(r.owner != nullptr ? r.owner->window() : nullptr, QString::fromStdString(r.title),
                     QString::fromStdString(r.initialFolder));
  dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(!r.open ? QFileDialog::AnyFile : r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!r.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
  // Overwrite confirmation stays on only when the flags ask for it.
  if (!r.open && !(r.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const FileFilter& f : r.filters) filters << QtFilter(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The 1-based index is clamped into range: with two filters, 0 selects the first and 5 the
    // second.
    const int index = std::clamp(r.filterIndex, 1, static_cast<int>(filters.size())) - 1;
    dialog.selectNameFilter(filters[index]);
  }
  if (!r.fileName.empty()) dialog.selectFile(QString::fromStdString(r.fileName));
  FileDialogAnswer answer;
  if (dialog.exec() != QDialog::Accepted) return answer;
  for (const QString& f : dialog.selectedFiles()) answer.paths.push_back(LocalPathBytes(f));
  answer.accepted = !answer.paths.empty();
  // A selected filter that is not in the list gives 0.
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return answer;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilter> filters;
  const std::vector<std::string> parts = Split(filter, '|');
  // Example: "A|*.a; *.b|B||" splits into A, "*.a; *.b", B, "", "": A gets the trimmed patterns
  // "*.a" and "*.b", B has an empty pattern half and is dropped, and the odd last part is never
  // read.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing "||"
    FileFilter f;
    f.label = parts[i];
    for (std::string p : Split(parts[i + 1], ';')) {
      const size_t a = p.find_first_not_of(' ');
      const size_t b = p.find_last_not_of(' ');
      if (a == std::string::npos) continue;
      f.patterns.push_back(p.substr(a, b - a + 1));
    }
    if (!f.patterns.empty()) filters.push_back(std::move(f));
  }
  return filters;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

FileDialogAnswer RunFileDialog(const FileDialogRequest& request) {
  if (Handler()) return Handler()(request);
  return StandardDialog(request);
}

CFileDialog::CFileDialog(BOOL open, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent) {
  request_.open = open != FALSE;
  request_.owner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  request_.defaultExtension = defaultExtension != nullptr ? defaultExtension : "";
  request_.fileName = fileName != nullptr ? fileName : "";
  request_.filters = ParseFileFilter(filter != nullptr ? filter : "");
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  // Works on a copy, so m_ofn can change between calls; a filter index of 0 is read as 1.
  FileDialogRequest r = request_;
  r.flags = m_ofn.Flags;
  r.multiSelect = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
  r.title = m_ofn.lpstrTitle;
  r.initialFolder = m_ofn.lpstrInitialDir;
  r.filterIndex = static_cast<int>(m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex);
  const FileDialogAnswer answer = RunFileDialog(r);
  paths_.clear();
  // A cancel leaves paths_ empty, so the getters return empty text.
  if (!answer.accepted || answer.paths.empty()) return IDCANCEL;
  paths_ = answer.paths;
  // Without multi-select only the first path is kept; the chosen filter is written back to m_ofn
  // only on IDOK.
  if (!r.multiSelect) paths_.resize(1);
  m_ofn.nFilterIndex = static_cast<DWORD>(answer.filterIndex);
  return IDOK;
}

std::string CFileDialog::GetPathName() const { return paths_.empty() ? std::string() : paths_.front(); }

std::string CFileDialog::GetFileName() const {
  return std::filesystem::path(GetPathName()).filename().string();
}

std::string CFileDialog::GetFileExt() const {
  const std::string ext = std::filesystem::path(GetPathName()).extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

std::string CFileDialog::GetFileTitle() const {
  return std::filesystem::path(GetPathName()).stem().string();
}

std::string CFileDialog::GetFolderPath() const {
  return std::filesystem::path(GetPathName()).parent_path().string();
}

POSITION CFileDialog::GetStartPosition() const {
  // A POSITION holds the next index plus one, so it is never null while paths remain.
  return paths_.empty() ? nullptr : reinterpret_cast<POSITION>(std::intptr_t{1});
}

std::string CFileDialog::GetNextPathName(POSITION& pos) const {
  const auto index = static_cast<size_t>(reinterpret_cast<std::intptr_t>(pos)) - 1;
  if (pos == nullptr || index >= paths_.size()) {
    pos = nullptr;
    return {};
  }
  // After the last path pos becomes null, which ends the caller's loop.
  pos = index + 1 < paths_.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(index + 2)) : nullptr;
  return paths_[index];
}
