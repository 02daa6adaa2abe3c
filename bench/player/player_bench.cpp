// Plays a file through the preview player on a real preview control (a native Qt child window,
// as in Quandle Clip Trimmer) for a given play time, optionally with a seek on the way, and prints
// what the read-ahead held at most. The benchmark scripts run it under GNU time.
//
//   player_bench FILE PLAY_SECONDS [SEEK_PERMILLE SECONDS_BEFORE_SEEK]
//
// Prints one line of key=value pairs: played_ms, and the largest amounts seen while playing in
// the audio queue, the video queue (seconds of packets and bytes) and the sample FIFO (seconds).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "player/player.h"
#include "player/player_context.h"

namespace {

class Preview : public QWidget {
 public:
  explicit Preview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QPaintEngine* paintEngine() const override { return nullptr; }
};

class Window : public quandle::PlayerWindow {
 public:
  void SetPlayPosition(double ms) override { position = ms; }
  void SetPlayEnded() override { ended = true; }
  std::atomic<double> position{0};
  std::atomic<bool> ended{false};
};

struct Peaks {
  double audioSec = 0, videoSec = 0, fifoSec = 0;
  int64_t audioBytes = 0, videoBytes = 0;

  void Sample(quandle::PlayerContext& p) {
    if (!p.inputOpen.load()) return;
    audioSec =
        std::max(audioSec, static_cast<double>(p.audioQueue.Duration()) * av_q2d(p.audioTimeBase));
    videoSec =
        std::max(videoSec, static_cast<double>(p.videoQueue.Duration()) * av_q2d(p.videoTimeBase));
    audioBytes = std::max(audioBytes, p.audioQueue.Bytes());
    videoBytes = std::max(videoBytes, p.videoQueue.Bytes());
    std::lock_guard lock(p.fifoMutex);
    if (p.sampleFifo)
      fifoSec = std::max(fifoSec, static_cast<double>(av_audio_fifo_size(p.sampleFifo.get())) /
                                      quandle::kOutputRate);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: %s FILE PLAY_SECONDS [SEEK_PERMILLE SECONDS_BEFORE_SEEK]\n",
                 argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const double playMs = std::atof(argv[2]) * 1000;
  const int seekPermille = argc == 5 ? std::atoi(argv[3]) : -1;
  const double seekAfterMs = argc == 5 ? std::atof(argv[4]) * 1000 : 0;

  QApplication app(argc, argv);
  QWidget top;
  top.resize(680, 400);
  auto* preview = new Preview(&top);
  preview->setGeometry(20, 20, 640, 360);
  top.show();
  QApplication::processEvents();

  Window window;
  quandle::PlayerRunOptions options{path, quandle::Program::Clip,
                                    static_cast<std::uintptr_t>(preview->winId())};
  std::atomic<bool> runDone{false};
  std::thread run([&] {
    quandle::PlayerRun(window, options);
    runDone = true;
  });

  // Play time is counted from the position the player reports, across the seek.
  Peaks peaks;
  double playedBeforeSeek = -1;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    peaks.Sample(quandle::ThePlayer());
    const double position = window.position.load();
    if (seekPermille >= 0 && playedBeforeSeek < 0 && position >= seekAfterMs) {
      playedBeforeSeek = position;
      quandle::PlayerSeekPermille(seekPermille);
      return;
    }
    double played = position;
    if (playedBeforeSeek >= 0)
      played = playedBeforeSeek +
               std::max(0.0, position - seekPermille / 1000.0 *
                                            quandle::ThePlayer().seekBasisSec.load() * 1000);
    if (played >= playMs || window.ended.load() || runDone.load()) {
      quandle::PlayerStop();
      timer.stop();
      app.quit();
    }
  });
  timer.start(20);
  app.exec();
  quandle::PlayerStop();
  run.join();

  std::printf(
      "played_ms=%.0f max_audio_queue_s=%.2f max_audio_queue_bytes=%lld max_video_queue_s=%.2f "
      "max_video_queue_bytes=%lld max_fifo_s=%.2f\n",
      window.position.load(), peaks.audioSec, static_cast<long long>(peaks.audioBytes),
      peaks.videoSec, static_cast<long long>(peaks.videoBytes), peaks.fifoSec);
  return 0;
}
