#include "app/startup/command_line_files.h"

#include <unistd.h>

#include <QByteArray>
#include <QSysInfo>
#include <QUrl>
#include <filesystem>

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// The local path of a file: address, as bytes (its %XX escapes decoded to the bytes they stand
// for, whatever the encoding); "" when it names no local file.
std::string LocalPathOfAddress(const std::string& address) {
  const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::TolerantMode);
  if (!url.isValid() || !url.isLocalFile()) return {};
  const QString host = url.host();
  if (!host.isEmpty() && host != QLatin1String("localhost") &&
      host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0) {
    return {};
  }
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::string WorkingFolder() {
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace

std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && !arg.empty() && arg[0] == '-') continue;
    // Another scheme's address ("http://...") names no local file.
    const size_t scheme = arg.find("://");
    if (scheme != std::string::npos && scheme > 0 && arg.find('/') > scheme && arg.rfind("file:", 0) != 0) continue;
    std::string path = arg.rfind("file:", 0) == 0 ? LocalPathOfAddress(arg) : arg;
    if (path.empty()) continue;
    if (path[0] != '/') path = WorkingFolder() + "/" + path;
    // Bytes in, bytes out: std::filesystem on Linux does not decode names.
    std::string clean = fs::path(path).lexically_normal().string();
    if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    files.push_back(clean);
  }
  return files;
}

void KeepArguments(int argc, char** argv) {
  Arguments().assign(argv, argv + argc);
}

const std::vector<std::string>& KeptArguments() { return Arguments(); }
