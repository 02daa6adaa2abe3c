#include "tools/screenshots/shot_helpers.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <cstdio>

#include "app/executable_path.h"
#include "app/settings_file.h"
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

bool LayOutProgramFolder(const std::string& resDir, const std::string& program, const std::string& programDir,
                         const std::string& jobDir, const std::string& language) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir(programDir);
  fs::remove_all(dir, ec);
  fs::remove_all(jobDir, ec);
  const fs::path res(resDir);
  fs::create_directories(dir / "images", ec);
  fs::create_directories(jobDir, ec);
  if (!ec) fs::copy(res / program / "languages", dir / "languages", fs::copy_options::recursive, ec);
  for (const fs::path& images : {res / "common" / "images", res / program / "images"}) {
    if (!ec) fs::copy(images, dir / "images", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  }
  if (!ec) fs::copy_file(res / program / "setting.ini", dir / "setting.ini", ec);
  if (ec) {
    std::fprintf(stderr, "quandle-screenshots: cannot lay out %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  SettingsFile settings((dir / "setting.ini").string());
  if (!settings.WriteString("LANGUAGE", "file", language + ".ini") || !settings.WriteString("PATH", "name", jobDir)) {
    std::fprintf(stderr, "quandle-screenshots: cannot write %s/setting.ini\n", dir.c_str());
    return false;
  }
  SetProgramDirOverride(dir.string());
  return true;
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
