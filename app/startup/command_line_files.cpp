#include "app/startup/command_line_files.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

std::vector<std::string> FilesFromArguments(const QStringList& arguments) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (!optionsEnded && arg == QStringLiteral("--")) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg.startsWith(QLatin1Char('-'))) continue;
    QString path = arg;
    if (arg.startsWith(QStringLiteral("file:"))) {
      const QUrl url(arg);
      if (!url.isLocalFile()) continue;
      path = url.toLocalFile();
    }
    if (path.isEmpty()) continue;
    files.push_back(QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toStdString());
  }
  return files;
}
