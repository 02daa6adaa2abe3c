// quandle-screenshots and quandle-clip-screenshots: pictures of Quandle Sound Trimmer and of
// Quandle Clip Trimmer as users meet them, for people and the README (one tool per program: each
// carries its program's templates and window). Needs a real X display (tools/screenshots.sh provides Xvfb when there is none) and the
// ffmpeg command line, which makes the media it loads.
//
//   quandle-screenshots OUTDIR [--languages english,german,arabic,chinese_tradition] [--waveforms]
//       writes sound-<language>-<state>.png (clip-... for the Clip Trimmer) into OUTDIR and prints each path written; exits 1
//       when a picture could not be taken. --waveforms adds the waveform pictures (wave-...), among
//       them a 2-hour file's, which takes a minute or two to make.
//   quandle-screenshots --check PNG...
//       exits 1 unless every file is a picture showing more than one flat colour.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/screenshots/picture_check.h"
#if QUANDLE_SHOTS_CLIP
#include "tools/screenshots/clip_shots.h"
#else
#include "tools/screenshots/sound_shots.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultLanguages = "english,german,arabic,chinese_tradition";
#if QUANDLE_SHOTS_CLIP
constexpr const char* kProgramRes = "clip";
constexpr const char* kMediaFolder = "/Videos";
#else
constexpr const char* kProgramRes = "sound";
constexpr const char* kMediaFolder = "/Music";
#endif

int Usage() {
  std::fprintf(stderr,
               "usage: quandle-screenshots OUTDIR [--languages %s] [--waveforms]\n"
               "       quandle-screenshots --check PNG...\n",
               kDefaultLanguages);
  return 2;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

int Check(int argc, char** argv) {
  int bad = 0;
  for (int i = 2; i < argc; ++i) {
    std::string why;
    if (!quandle::shots::IsRealPicture(argv[i], &why)) {
      std::fprintf(stderr, "%s: %s\n", argv[i], why.c_str());
      ++bad;
    }
  }
  return argc > 2 && bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--check") return Check(argc, argv);
  if (argc < 2 || std::string(argv[1]).rfind("--", 0) == 0) return Usage();
  std::string languageList = kDefaultLanguages;
  bool waveforms = false;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--languages" && i + 1 < argc) {
      languageList = argv[++i];
    } else if (option == "--waveforms") {
      waveforms = true;
    } else {
      return Usage();
    }
  }
  const std::vector<std::string> languages = SplitCommas(languageList);
  if (languages.empty()) return Usage();
  for (const std::string& language : languages) {
    const fs::path file = fs::path(QUANDLE_RES_DIR) / kProgramRes / "languages" / (language + ".ini");
    if (!fs::exists(file)) {
      std::fprintf(stderr, "quandle-screenshots: no language file %s\n", file.c_str());
      return 2;
    }
  }

  // The windows are grabbed from a real X display; the player must not reach a sound card.
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  QTemporaryDir work(QDir::tempPath() + "/shots-XXXXXX");
  if (!work.isValid()) {
    std::fprintf(stderr, "quandle-screenshots: no scratch folder in %s\n", QDir::tempPath().toLocal8Bit().data());
    return 1;
  }
  if (getenv("XDG_RUNTIME_DIR") == nullptr) {
    const std::string runtime = work.path().toStdString() + "/runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  // The engine describes every file it opens on stderr; only the tool's own lines matter here.
  av_log_set_level(AV_LOG_ERROR);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

#if QUANDLE_SHOTS_CLIP
  quandle::shots::ClipShotSetup setup;
#else
  quandle::shots::SoundShotSetup setup;
#endif
  setup.resDir = QUANDLE_RES_DIR;
  setup.workDir = work.path().toStdString();
  setup.outDir = fs::absolute(argv[1]).string();
  setup.waveforms = waveforms;
  std::error_code ec;
  fs::create_directories(setup.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "quandle-screenshots: cannot make %s: %s\n", setup.outDir.c_str(), ec.message().c_str());
    return 1;
  }
  const std::string mediaDir = setup.workDir + kMediaFolder;
  fs::create_directories(mediaDir, ec);
#if QUANDLE_SHOTS_CLIP
  if (ec || !quandle::shots::MakeClipShotMedia(mediaDir, waveforms, &setup.media)) return 1;
#else
  if (ec || !quandle::shots::MakeShotMedia(mediaDir, waveforms, &setup.media)) return 1;
#endif

  std::vector<std::string> failures;
  for (const std::string& language : languages) {
#if QUANDLE_SHOTS_CLIP
    const std::vector<std::string> written = quandle::shots::ShootClipTrimmer(setup, language, &failures);
#else
    const std::vector<std::string> written = quandle::shots::ShootSoundTrimmer(setup, language, &failures);
#endif
    for (const std::string& path : written) {
      std::printf("%s\n", path.c_str());
      std::fflush(stdout);
    }
  }
  for (const std::string& failure : failures) std::fprintf(stderr, "quandle-screenshots: %s\n", failure.c_str());
  return failures.empty() ? 0 : 1;
}
