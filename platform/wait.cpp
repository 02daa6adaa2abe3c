/*
 * Runs a nested QEventLoop that a single-shot timer quits after ms milliseconds.
 */
#include "platform/wait.h"

#include <QEventLoop>
#include <QTimer>

void WaitPumping(int ms) {
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
