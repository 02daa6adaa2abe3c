/*
 * Provides the single QApplication that control tests need and a top-level parent window that logs
 * the messages its child controls post or send. Tests compare the log with what they expect,
 * calling RunPending first so that posted messages arrive.
 */
#include "tests/controls/control_test_window.h"

#include <QEventLoop>

namespace quandle::test {

QApplication& TestApp() {
  // QApplication keeps references to argc and argv, so they are statics that live as long as the
  // application.
  static int argc = 1;
  static char name[] = "controls_test";
  static char* argv[] = {name, nullptr};
  // Widget tests need no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Created on first call and never destroyed, so every test shares one application.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void RunPending() {
  // Three rounds let events posted while earlier ones are handled run as well.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

RecordingParent::RecordingParent() {
  // The application must exist before any widget is created.
  TestApp();
  Create(nullptr, "controls test", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0);
}

LRESULT RecordingParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Only the notify code is kept. The NMHDR pointer in lParam is not stored, because it is read
    // only during this call.
    received_.push_back({message, wParam, 0, hdr != nullptr ? hdr->code : 0});
  } else if (message == WM_COMMAND) {
    received_.push_back({message, wParam, 0, HIWORD(wParam)});
  } else if (message >= WM_USER && message < WM_REFLECT_BASE) {
    received_.push_back({message, wParam, lParam, 0});
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<ParentMessage> RecordingParent::Received(UINT message) const {
  std::vector<ParentMessage> out;
  for (const ParentMessage& m : received_)
    if (message == 0 || m.message == message) out.push_back(m);
  return out;
}

}  // namespace quandle::test
