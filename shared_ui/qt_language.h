// Qt's own side of the chosen language: the texts of Qt's dialogs and buttons (file and folder
// dialogs, message-box buttons), from Qt's translation of that language where the system has one
// (Debian: qt6-translations-l10n, /usr/share/qt6/translations), and the program's direction (right
// to left for Arabic), which Qt's widgets follow. Without the translations Qt speaks English and
// the program works the same. User-interface thread only (a QApplication must exist).
#pragma once

#include <string>
#include <string_view>

namespace quandle {

// Switches Qt to the language of `languageFile` ("german.ini", ...): replaces the translation
// installed before (an unknown file name, or a language Qt has no translation of, leaves Qt in
// English) and sets the application's layout direction. True when a translation was installed.
bool UseLanguageForQt(std::string_view languageFile);

// The folder UseLanguageForQt reads Qt's translations from.
std::string QtTranslationsFolder();

}  // namespace quandle
