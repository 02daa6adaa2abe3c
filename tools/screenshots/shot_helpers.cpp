/*
 * Shared helpers for the screenshot runs: waits that keep the event loop running, ffmpeg runs that
 * make the media, window pictures, a fresh program folder for each language, and a watcher that
 * catches a modal dialog while it runs. The sound builders return ffmpeg input arguments whose
 * lavfi graph string is element 3, which LongSound extends.
 */
#include "tools/screenshots/shot_helpers.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "controls/waveform_ctrl.h"
#include "platform/wait.h"

namespace quandle::shots {

namespace {
// Period of the watcher that looks for a modal dialog, ms.
constexpr int kWatchMs = 50;

}  // namespace

void Pump(int ms) { WaitPumping(ms); }

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock, so one that is already true returns at once, and one
  // that turns true during the last wait still wins.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    WaitPumping(20);
  }
  return true;
}

bool RunFfmpeg(const QStringList& args, const std::string& out, int timeoutMs) {
  QProcess ffmpeg;
  // -y lets ffmpeg overwrite a file already at out; its own error lines reach this program's
  // stderr.
  ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + args + QStringList{QString::fromStdString(out)});
  // A crash, a non-zero exit or running past timeoutMs all count as failure.
  if (!ffmpeg.waitForStarted() || !ffmpeg.waitForFinished(timeoutMs) || ffmpeg.exitStatus() != QProcess::NormalExit ||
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
  // Both folders are emptied first so that nothing from the previous language's run survives.
  fs::remove_all(dir, ec);
  fs::remove_all(jobDir, ec);
  const fs::path res(resDir);
  fs::create_directories(dir / "images", ec);
  fs::create_directories(jobDir, ec);
  // Each later step runs only while ec is clear, so the first failure skips the rest and is the
  // one reported.
  if (!ec) fs::copy(res / program / "languages", dir / "languages", fs::copy_options::recursive, ec);
  for (const fs::path& images : {res / "common" / "images", res / program / "images"}) {
    // Common images go first, so a program image with the same name replaces the common one.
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
  // Set last, so a failed layout never leaves the program pointed at a half-made folder.
  SetProgramDirOverride(dir.string());
  return true;
}

bool GrabModal(const std::function<bool(CWnd*)>& matches, const std::function<bool(CWnd*)>& ready, int endCommand,
               const std::string& path, const std::function<void()>& run) {
  // The timer's lambda captures these locals by reference, which holds because the watcher is
  // stopped before the function returns.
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
      // seen marks the first tick at which a matching window was found and is never reset, so
      // kSettleMs and kWaitMs both count from that tick.
      if (seen == std::chrono::steady_clock::time_point{}) seen = now;
      const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(now - seen).count();
      if (shown < kSettleMs) return;
      if (ready(wnd)) {
        saved = SavePicture(w, path);
      } else if (shown < kWaitMs) {
        return;
      }
      // ended stops every later tick, so endCommand is posted only once; posting rather than
      // sending lets the timer slot return before the dialog closes.
      ended = true;
      wnd->PostMessage(WM_COMMAND, MAKEWPARAM(endCommand, BN_CLICKED), 0);
      return;
    }
  });
  watcher.start();
  // The timer's ticks are delivered by whatever event loop runs inside run(), the modal dialog's
  // own included.
  run();
  watcher.stop();
  return saved;
}

QStringList SongSound(int seconds, int rate) {
  // Two bars a second: a kick and a plucked bass on the beat, a hi-hat off it, a pad that swells;
  // the right channel plays the bass a fifth up. It fades in over 3 s, and every minute has a
  // 10 s bridge at a third of the loudness.
  const QString loud = "min(t/3,1)*if(between(mod(t,60),15,25),0.35,1)";
  const QString beat = "mod(t,0.5)";
  const QString left = QString("%1*(0.45*exp(-30*%2)*sin(2*PI*55*t)+0.3*exp(-5*%2)*sin(2*PI*110*t)"
                               "+0.12*exp(-40*mod(t+0.25,0.5))*(random(0)-0.5)+0.12*sin(2*PI*440*t)*(0.6+0.4*sin(2*PI*t/8)))")
                           .arg(loud, beat);
  const QString right = QString("%1*(0.45*exp(-30*%2)*sin(2*PI*55*t)+0.3*exp(-5*%2)*sin(2*PI*165*t)"
                                "+0.12*exp(-40*mod(t+0.25,0.5))*(random(1)-0.5)+0.12*sin(2*PI*554*t)*(0.6+0.4*cos(2*PI*t/8)))")
                            .arg(loud, beat);
  // aevalsrc takes one expression per channel, split by '|', with s the sample rate and d the
  // length.
  return {"-f", "lavfi", "-i", QString("aevalsrc='%1|%2':s=%3:d=%4").arg(left, right).arg(rate).arg(seconds)};
}

QStringList LongSound(int seconds, int rate) {
  // Computing the song's expression for every sample of two hours takes minutes; a minute of it,
  // looped, takes seconds.
  QStringList song = SongSound(60, rate);
  // aloop repeats the first 60*rate samples without end and atrim cuts them to `seconds`; volume,
  // evaluated per frame, is 0.3 at t=0, 1.0 at t=900, and 0 whenever t mod 1200 is at most 30, for
  // example from 1200 to 1230 s.
  song[3] += QString(",aloop=loop=-1:size=%1,atrim=duration=%2,"
                     "volume='(0.3+0.7*abs(sin(PI*t/1800)))*gt(mod(t,1200),30)':eval=frame")
                 .arg(60 * rate)
                 .arg(seconds);
  return song;
}

QStringList SpeechSound(int seconds, int rate) {
  // A voice around 140 Hz with its pitch moving, in syllables (four a second) that make words and
  // phrases: quiet where the slow gate is closed, a breath of noise with each syllable.
  const QString syllable = "pow(sin(PI*4*t),2)";
  const QString phrase = "gt(sin(2*PI*0.37*t+1)+0.5*sin(2*PI*1.3*t),-0.4)";
  const QString level = "(0.45+0.35*sin(2*PI*0.11*t))";
  const QString voice = QString("%1*%2*%3*(0.8*sin(2*PI*(140+25*sin(2*PI*0.9*t))*t)+0.25*sin(2*PI*(280+50*sin(2*PI*0.9*t))*t)"
                                "+0.1*(random(0)-0.5))")
                            .arg(level, syllable, phrase);
  return {"-f", "lavfi", "-i", QString("aevalsrc='%1':s=%2:d=%3").arg(voice).arg(rate).arg(seconds)};
}

void ZoomWaveform(CWaveformCtrl& waveform, double share, int notches) {
  QWidget* widget = waveform.GetSafeHwnd();
  if (widget == nullptr) return;
  const QPointF at(widget->width() * share, widget->height() / 3.0);
  const QPointF global = widget->mapToGlobal(at);
  for (int i = 0; i < std::abs(notches); ++i) {
    // 120 is one wheel notch in Qt's angle units; each event is sent synchronously, one per notch.
    QWheelEvent wheel(at, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
  }
  // The samples of a fine view arrive from the worker; give them time to land and be drawn.
  Pump(kSettleMs);
}

bool WaveformComplete(CWaveformCtrl& waveform) {
  // False once kWaitMs passes with the sound missing or still being computed.
  return PumpUntil([&] { return waveform.HasSound() && !waveform.Computing(); });
}

}  // namespace quandle::shots
