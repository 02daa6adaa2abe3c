/*
 * Makes the one QApplication on the first call. Later calls find that instance and return at once.
 */
#include "tests/platform/qt_app.h"

#include <QApplication>
#include <cstdlib>

namespace quandle::test {

void EnsureQtApp() {
  if (QApplication::instance() != nullptr) return;
  // The last argument 0 keeps a platform that is already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "platform_test";
  static char* argv[] = {name, nullptr};
  // Lives for the whole test program.
  new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace quandle::test
