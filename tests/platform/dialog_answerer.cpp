/*
 * Polls every 30 ms while the answerer lives, looking for a visible top-level widget whose CWnd
 * passes `matches`, and posts it a BN_CLICKED command carrying `commandId`.
 */
#include "tests/platform/dialog_answerer.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace quandle::test {

struct DialogAnswerer::Impl {
  QTimer timer;
};

DialogAnswerer::DialogAnswerer(std::function<bool(CWnd*)> matches, int commandId) : impl_(std::make_unique<Impl>()) {
  impl_->timer.setInterval(30);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this, matches = std::move(matches), commandId] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      CWnd* wnd = CWnd::FromHandle(w);
      if (wnd == nullptr || !matches(wnd)) continue;
      // The return stops the scan after the first match, so each tick answers one dialog at most;
      // a dialog still visible on the next tick is answered again.
      ++answered;
      wnd->PostMessage(WM_COMMAND, MAKEWPARAM(commandId, BN_CLICKED), 0);
      return;
    }
  });
  impl_->timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

}  // namespace quandle::test
