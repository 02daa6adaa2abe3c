#include "tools/screenshots/shot_helpers.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

#include "platform/wait.h"

namespace quandle::shots {

namespace {
// Period of the watcher that looks for a modal dialog, ms.
constexpr int kWatchMs = 50;

}  // namespace

void Pump(int ms) { WaitPumping(ms); }

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    WaitPumping(20);
  }
  return true;
}

bool RunFfmpeg(const QStringList& args, const std::string& out) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + args + QStringList{QString::fromStdString(out)});
  if (!ffmpeg.waitForStarted() || !ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
      ffmpeg.exitCode() != 0) {
    std::fprintf(stderr, "quandle-screenshots: ffmpeg could not make %s\n", out.c_str());
    return false;
  }
  return true;
}

bool SavePicture(QWidget* widget, const std::string& path) {
  const QPixmap picture = widget->window()->grab();
  return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
}

bool SaveScreenPicture(QWidget* widget, const std::string& path) {
  QWidget* top = widget->window();
  const QPixmap picture = top->screen()->grabWindow(top->winId());
  return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
}

bool GrabModal(const std::function<bool(CWnd*)>& matches, const std::function<bool(CWnd*)>& ready, int endCommand,
               const std::string& path, const std::function<void()>& run) {
  bool saved = false;
  bool ended = false;
  std::chrono::steady_clock::time_point seen{};
  QTimer watcher;
  watcher.setInterval(kWatchMs);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (ended) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      CWnd* wnd = CWnd::FromHandle(w);
      if (wnd == nullptr || !matches(wnd)) continue;
      const auto now = std::chrono::steady_clock::now();
      if (seen == std::chrono::steady_clock::time_point{}) seen = now;
      const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(now - seen).count();
      if (shown < kSettleMs) return;
      if (ready(wnd)) {
        saved = SavePicture(w, path);
      } else if (shown < kWaitMs) {
        return;
      }
      ended = true;
      wnd->PostMessage(WM_COMMAND, MAKEWPARAM(endCommand, BN_CLICKED), 0);
      return;
    }
  });
  watcher.start();
  run();
  watcher.stop();
  return saved;
}

}  // namespace quandle::shots
