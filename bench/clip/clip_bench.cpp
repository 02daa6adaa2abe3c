// Quandle Clip Trimmer's window driven for the benchmarks of bench/clip_trimmer_*.sh. The program
// starts the way quandle-clip-trimmer does (the same application object, the window run modally,
// the file named on the command line loaded for cutting), in a program folder of its own made from
// res/ (removed at the end), then:
//
//   clip_bench stills FILE PERMILLE...
//     For each slider position (thousandths of the file's length) posts the window the message
//     the slider posts as a drag comes to rest there, and times it until the still of that
//     position has been painted in the preview. Prints one line a position:
//       still permille=<p> seconds=<time asked> ms=<milliseconds>
//   clip_bench play FILE SECONDS
//     Clicks Play once the file is loaded, prints "preview=<W>x<H>" (the preview's size in device
//     pixels) and "playing", then every 500 ms "pictures ms=<since start-up> shown=<pictures
//     presented so far>", and closes the window SECONDS after start-up, printing
//     "position_ms=<where the player was>".
//
// Any failure prints a line to stderr and ends with a non-zero code.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "app/startup/velmora_converter_app.h"
#include "controls/control_messages.h"
#include "res/clip/resource_ids.h"
#include "video_ui/main_dlg.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string mode, file;
  std::vector<int> permille;
  double seconds = 0;
};
Options g_options;
CVelmoraConverterDlg* g_dlg = nullptr;
int g_failed = 0;
fs::path g_programDir;

void Fail(const char* what) {
  std::fprintf(stderr, "clip_bench: %s\n", what);
  g_failed = 1;
}

// Runs the event loop until `done` holds; false after `timeoutMs`. Returns as soon as the events
// that made `done` true have been handled (a 5 ms timer only bounds the wait).
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(5);
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The file is loaded and its still painted.
bool StillOnScreen() {
  CPictureSurface& preview = g_dlg->Preview();
  return !g_dlg->CurrentFile().empty() && !g_dlg->Loading() && !g_dlg->StillPending() &&
         !g_dlg->Still().isNull() && preview.StillsShown() > 0 &&
         preview.StillPainted() == preview.StillsShown();
}

void Close() { g_dlg->PostMessage(WM_CLOSE); }

void RunStills() {
  if (!WaitUntil(StillOnScreen, 30000)) {
    Fail("the file's first still did not show");
    return Close();
  }
  CPictureSurface& preview = g_dlg->Preview();
  CBitmapSlider& slider = g_dlg->Slider();
  for (int permille : g_options.permille) {
    const uint64_t before = preview.StillsShown();
    QElapsedTimer clock;
    clock.start();
    // What the slider does as a drag rests at `permille`: its position, then the message.
    slider.SetPos(permille);
    g_dlg->PostMessage(UM_SLIDER_MOVING, static_cast<WPARAM>(quandle::clip::IDC_POSITION),
                       static_cast<LPARAM>(permille));
    const bool shown = WaitUntil([&] { return preview.StillsShown() > before && StillOnScreen(); }, 30000);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!shown) {
      Fail("a still did not show");
      return Close();
    }
    // The time the window asked the worker for, as ffmpeg's -ss is given it.
    const double seconds = g_dlg->PlayPositionMs() / 1000.0;
    std::printf("still permille=%d seconds=%.3f ms=%.2f\n", permille, seconds, ms);
    std::fflush(stdout);
  }
  Close();
}

void RunPlay(const QElapsedTimer& started) {
  if (!WaitUntil(StillOnScreen, 30000)) {
    Fail("the file did not load");
    return Close();
  }
  const CSize size = g_dlg->Preview().GetDeviceSize();
  std::printf("preview=%dx%d\n", static_cast<int>(size.cx), static_cast<int>(size.cy));
  g_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(quandle::clip::IDC_PLAY, BN_CLICKED), 0);
  if (!WaitUntil([] { return g_dlg->IsPlaying() && g_dlg->PlayPositionMs() > 0; }, 10000)) {
    Fail("Play did not start the video");
    return Close();
  }
  std::printf("playing\n");
  std::fflush(stdout);
  // The pictures presented so far, twice a second (the one wake-up of ours while it plays).
  static QTimer counter;
  QObject::connect(&counter, &QTimer::timeout, [&started] {
    std::printf("pictures ms=%lld shown=%llu\n", static_cast<long long>(started.elapsed()),
                static_cast<unsigned long long>(quandle::PlayerPicturesShown()));
    std::fflush(stdout);
  });
  counter.start(500);
  // One timer ends the run.
  const qint64 left = static_cast<qint64>(g_options.seconds * 1000) - started.elapsed();
  QTimer::singleShot(static_cast<int>(std::max<qint64>(left, 0)), [] {
    counter.stop();
    std::printf("position_ms=%.0f\n", g_dlg->PlayPositionMs());
    std::fflush(stdout);
    Close();
  });
}

// A program folder like build/dist/quandle-clip-trimmer/: setting.ini, languages/, images/.
void MakeProgramDir() {
  char pattern[] = "/tmp/clip-bench.XXXXXX";
  g_programDir = mkdtemp(pattern);
  const fs::path res = fs::path(QUANDLE_SOURCE_DIR) / "res";
  fs::copy(res / "clip" / "languages", g_programDir / "languages", fs::copy_options::recursive);
  fs::create_directories(g_programDir / "images");
  for (const fs::path& images : {res / "common" / "images", res / "clip" / "images"}) {
    fs::copy(images, g_programDir / "images", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  fs::copy_file(res / "clip" / "setting.ini", g_programDir / "setting.ini");
  quandle::SetProgramDirOverride(g_programDir.string());
  quandle::SettingsFile settings((g_programDir / "setting.ini").string());
  settings.WriteString("LANGUAGE", "file", "english.ini");
  settings.WriteString("PATH", "name", g_programDir.string());
}

std::unique_ptr<CDialog> MakeMainDialog() {
  static QElapsedTimer started;
  started.start();
  MakeProgramDir();
  auto dlg = std::make_unique<CVelmoraConverterDlg>(std::vector<std::string>{g_options.file});
  g_dlg = dlg.get();
  // Runs inside the window's modal run, once it is up.
  QTimer::singleShot(0, [] {
    if (g_options.mode == "stills") {
      RunStills();
    } else {
      RunPlay(started);
    }
  });
  return dlg;
}

}  // namespace

CVelmoraConverterApp theApp("Quandle Clip Trimmer", &MakeMainDialog);

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (!((mode == "stills" && argc >= 4) || (mode == "play" && argc == 4))) {
    std::fprintf(stderr, "usage: %s stills FILE PERMILLE...\n       %s play FILE SECONDS\n", argv[0], argv[0]);
    return 2;
  }
  g_options.mode = mode;
  g_options.file = fs::absolute(argv[2]).string();
  if (mode == "stills") {
    for (int i = 3; i < argc; ++i) g_options.permille.push_back(std::atoi(argv[i]));
  } else {
    g_options.seconds = std::atof(argv[3]);
  }
  // Qt sees only the program's name: the window takes its file from the options above.
  int qtArgc = 1;
  const int code = AfxWinMain(qtArgc, argv);
  if (!g_programDir.empty()) fs::remove_all(g_programDir);
  return g_failed != 0 ? 1 : code;
}
