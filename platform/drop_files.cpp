#include "platform/drop_files.h"

#include <QSysInfo>
#include <QUrl>

UINT DragQueryFile(HDROP drop, UINT index, std::string* path) {
  if (drop == nullptr) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  if (path != nullptr) *path = drop->paths[index];
  return static_cast<UINT>(drop->paths[index].size());
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  if (drop == nullptr || point == nullptr) return FALSE;
  *point = drop->point;
  return TRUE;
}

std::vector<std::string> LocalPathsFromUriList(const std::string& uriList) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start <= uriList.size()) {
    size_t end = uriList.find('\n', start);
    if (end == std::string::npos) end = uriList.size();
    std::string line = uriList.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line.erase(0, first);
    if (line[0] == '#') continue;
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(line), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) continue;
    // file://<this machine>/path names a local file too; another machine's files are not ours.
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost") &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0) {
      continue;
    }
    // The path's %XX escapes decoded to the bytes they stand for: a name that is not UTF-8
    // stays the file's name (decoding to text would turn those bytes into replacement marks).
    const QByteArray local = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!local.isEmpty()) paths.push_back(local.toStdString());
  }
  return paths;
}
