#include "shared_ui/qt_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

#include "app/language_table.h"

namespace quandle {

std::string QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString(); }

bool UseLanguageForQt(std::string_view languageFile) {
  // One translator at a time, kept for the life of the program (Qt holds a pointer to it).
  static std::unique_ptr<QTranslator> installed;
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  QApplication::setLayoutDirection(IsRightToLeftLanguage(languageFile) ? Qt::RightToLeft : Qt::LeftToRight);
  const std::string code = LanguageCode(languageFile);
  if (code == "en") return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QString::fromStdString("qtbase_" + code), QString::fromStdString(QtTranslationsFolder()))) {
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

}  // namespace quandle
