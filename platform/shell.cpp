/*
 * Turns a target string into an address the desktop may open, refusing everything except folders,
 * the program's own help pages and a few address schemes. It then hands the address to
 * QDesktopServices unless a replacement handler is installed. The folder and free-space helpers
 * are independent of that path.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <sys/statvfs.h>

#include "app/help_page.h"

namespace {

ShellOpenHandler& Handler() {
  // One handler serves the whole process and is created on first use; while it is empty, the
  // desktop opens the target.
  static ShellOpenHandler handler;
  return handler;
}

std::string Folder(QStandardPaths::StandardLocation location) {
  QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty() || !QFileInfo(path).isDir()) path = QDir::homePath();
  return QDir::cleanPath(path).toStdString();
}

// A page of the program's own help: an .html file whose real path (links resolved) lies inside
// the real help folder.
bool IsOwnHelpPage(const QFileInfo& file) {
  if (!file.isFile() || !file.fileName().endsWith(QLatin1String(".html"))) return false;
  const QString folder = QFileInfo(QString::fromStdString(quandle::HelpFolder())).canonicalFilePath();
  const QString page = file.canonicalFilePath();
  // Both paths are canonical, so links cannot lead outside the folder. The added '/' stops a
  // sibling folder whose name merely starts with the help folder's name from matching, and a
  // missing file or folder gives an empty path and no match.
  return !folder.isEmpty() && !page.isEmpty() && page.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

std::string ShellOpenAddress(const std::string& target, int* code) {
  auto refuse = [&](int why) {
    if (code != nullptr) *code = why;
    return std::string();
  };
  // The code starts as success and only refuse overwrites it.
  if (code != nullptr) *code = SHELL_OPEN_OK;
  const QString t = QString::fromStdString(target).trimmed();
  if (t.isEmpty()) return refuse(SE_ERR_FNF);
  if (t.startsWith(QLatin1Char('/'))) {
    const QFileInfo info(t);
    if (info.isDir()) return QUrl::fromLocalFile(QDir::cleanPath(t)).toString().toStdString();
    if (IsOwnHelpPage(info)) return QUrl::fromLocalFile(info.canonicalFilePath()).toString(QUrl::FullyEncoded).toStdString();
    if (info.exists()) return refuse(SE_ERR_ACCESSDENIED);
    // A missing path counts as a missing file when its folder exists, and as a missing folder
    // otherwise.
    return refuse(QFileInfo(info.absolutePath()).isDir() ? SE_ERR_FNF : SE_ERR_PNF);
  }
  QUrl url(t, QUrl::StrictMode);
  if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) url = QUrl(QStringLiteral("http://") + t, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || scheme.isEmpty()) return refuse(SE_ERR_FNF);
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp") &&
      scheme != QLatin1String("mailto")) {
    return refuse(SE_ERR_ACCESSDENIED);
  }
  return url.toString(QUrl::FullyEncoded).toStdString();
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

int ShellOpen(const std::string& target) {
  // An installed handler receives the raw target and skips every check in ShellOpenAddress.
  if (Handler()) return Handler()(target);
  int code = SHELL_OPEN_OK;
  const std::string address = ShellOpenAddress(target, &code);
  if (address.empty()) return code;
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode)) ? SHELL_OPEN_OK
                                                                                          : SE_ERR_NOASSOC;
}

std::string UserMusicFolder() { return Folder(QStandardPaths::MusicLocation); }
std::string UserVideosFolder() { return Folder(QStandardPaths::MoviesLocation); }

std::optional<std::uint64_t> FreeBytes(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  // Blocks an ordinary user may still write: those kept for root do not count.
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}
