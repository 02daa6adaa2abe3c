#include "tools/screenshots/sound_shots.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "audio_ui/cut_settings_dlg.h"
#include "audio_ui/join_settings_dlg.h"
#include "audio_ui/main_dlg.h"
#include "controls/control_messages.h"
#include "platform/test_answers.h"
#include "platform/wait.h"
#include "res/common_ids.h"
#include "res/sound/resource_ids.h"
#include "tools/screenshots/shot_helpers.h"

namespace fs = std::filesystem;
using namespace quandle::sound;
using quandle::common::IDC_PG_STOP;

namespace quandle::shots {
namespace {

// Media lengths, seconds. The song is long enough that a few seconds in, the selection and the
// thumb sit well inside the slider. The lectures make the running join last several seconds on a
// slow machine: MP3 encoding runs at roughly 50-200 times real time here, so a 5-minute input
// keeps the file bar between kMinBarPercent and kMaxBarPercent for well over one job-timer period.
constexpr int kSongSeconds = 30;
constexpr int kInterviewSeconds = 8;
constexpr int kBirdsongSeconds = 12;
constexpr int kLectureSeconds = 300;
constexpr int kShowSeconds = 2 * 3600;
constexpr int kLongMediaMs = 600000;  // making it may take minutes on a slow machine
// Wheel notches of the waveform shots: to the song's beats, then to its single samples.
constexpr int kBeatNotches = 12;
constexpr int kSampleNotches = 30;

// Cut-mode shot: the start point is set once playback passed kStartPointMs, the end point is typed
// as kEndPointSeconds, and the picture is taken once playback passed kShotPositionMs (the thumb
// then sits inside the selection).
constexpr double kStartPointMs = 2000;
constexpr double kEndPointSeconds = 19.5;
constexpr double kShotPositionMs = 4000;

// The file bar must be this far along (percent) for the progress shot: away from both ends, so
// that the picture shows a bar part-way.
constexpr int kMinBarPercent = 5;
constexpr int kMaxBarPercent = 95;

// A sine tone of `seconds` at `hz`, resampled to `rate` Hz with `channels` channels.
QStringList Tone(int seconds, int hz, int rate, int channels) {
  return {"-f", "lavfi", "-i", QString("sine=frequency=%1:duration=%2").arg(hz).arg(seconds),
          "-ar", QString::number(rate), "-ac", QString::number(channels)};
}

// One language's run: the program folder, the desktop's answers and the window.
class SoundSession {
 public:
  SoundSession(const SoundShotSetup& setup, const std::string& language)
      : setup_(setup), language_(language), programDir_(fs::path(setup.workDir) / "program"),
        jobDir_(fs::path(setup.workDir) / "Trimmed") {}

  ~SoundSession() {
    if (dlg_ != nullptr && dlg_->GetSafeHwnd() != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
    SetProgramDirOverride({});
  }

  // Lays out the program folder (languages, images and setting.ini of res/) with the language and
  // the job output folder set, and opens the window in it. False after a line on stderr.
  bool Open() {
    if (!LayOutProgramFolder(setup_.resDir, "sound", programDir_.string(), jobDir_.string(), language_)) return false;
    dlg_ = std::make_unique<CSoundTrimmerDlg>();
    if (!dlg_->Create(IDD_MAIN)) {
      std::fprintf(stderr, "quandle-screenshots: the main window could not be made\n");
      return false;
    }
    dlg_->ShowWindow(SW_SHOW);
    Pump(kSettleMs);
    return true;
  }

  void Click(int id) { dlg_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  std::string Path(const char* name) const { return SoundShotPath(setup_.outDir, language_, name); }

  bool SaveMain(const char* name) { return SavePicture(dlg_->GetSafeHwnd(), Path(name)); }

  // No file loaded: the window as it starts.
  bool CutEmpty() { return SaveMain("cut-empty"); }

  // The song playing a few seconds in, with a start point set at the playing position and an end
  // point typed into its editor.
  bool CutPlaying() {
    files_.Choose({setup_.media.song});
    Click(IDC_OPEN);
    if (!PumpUntil([this] { return dlg_->IsPlaying() && dlg_->PlayPositionMs() > kStartPointMs; })) return false;
    Click(IDC_START_POINT);
    dlg_->EndEditor().SetValue(kEndPointSeconds);
    dlg_->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(IDC_END_TIME), static_cast<LPARAM>(kEndPointSeconds));
    // Typing the end point moved the position there; the slider takes it back into the range.
    const int64_t length = std::max<int64_t>(dlg_->LoadedLengthMs(), 1);
    dlg_->SendMessage(UM_SLIDER_MOVING, IDC_POSITION,
                      static_cast<LPARAM>((kShotPositionMs + 500) * CSoundTrimmerDlg::kSliderMax / length));
    if (!PumpUntil([this] {
          const double at = dlg_->PlayPositionMs();
          return at > kShotPositionMs && at < kEndPointSeconds * 1000;
        })) {
      return false;
    }
    Pump(2 * CSoundTrimmerDlg::kPositionTimerMs);
    const bool saved = SaveMain("cut-playing");
    Click(IDC_STOP);
    return saved;
  }

  // The re-encoding cut settings. The window opens them only after a failed copy; the tool opens
  // them the same way the window does, over the window, with default settings.
  bool CutSettings() {
    AudioOutputSettings settings;
    CCutSettings dialog(settings, dlg_.get());
    return GrabModal(IsA<CCutSettings>, Always, IDC_CS_CLOSE, Path("cut-settings"), [&] { dialog.DoModal(); });
  }

  // Join mode with four files listed, the second one unticked.
  bool Join() {
    Click(IDC_JOIN_MODE);
    const ShotMedia& m = setup_.media;
    files_.Choose({m.song, m.interview, m.birdsong, m.lectureA});
    Click(IDC_ADD);
    if (!PumpUntil([this] { return dlg_->JoinList().GetItemCount() == 4; })) return false;
    dlg_->JoinList().SetCheck(1, FALSE);
    Pump(kSettleMs);
    return SaveMain("join");
  }

  bool JoinSettings() {
    return GrabModal(IsA<CSettings>, Always, IDCANCEL, Path("join-settings"), [this] { Click(IDC_SETTING); });
  }

  // A join of a short file and two long ones, caught while the second file is part-way (the
  // total bar then shows the first one done), then stopped from the dialog; the stop question is
  // answered Yes by the message-box answers.
  bool Progress() {
    Click(IDC_REMOVE_ALL);
    const ShotMedia& m = setup_.media;
    files_.Choose({m.interview, m.lectureA, m.lectureB});
    Click(IDC_ADD);
    if (!PumpUntil([this] { return dlg_->JoinList().GetItemCount() == 3; })) return false;
    const auto partWay = [this](CWnd*) {
      CAVConvertDlg& progress = dlg_->ProgressDialog();
      const int file = progress.GetFilePercent();
      return progress.GetTotalPercent() > 0 && file >= kMinBarPercent && file <= kMaxBarPercent;
    };
    const bool saved = GrabModal(IsA<CAVConvertDlg>, partWay, IDC_PG_STOP, Path("progress"), [this] { Click(IDC_MERGE); });
    PumpUntil([this] { return !dlg_->JobRunning(); });
    return saved;
  }

  // The waveforms, each with the player paused and a range typed: the song whole, zoomed in to
  // its beats and on to single samples; the interview; the 2-hour show while it is computed,
  // whole, and zoomed in.
  bool Waveforms() {
    CWaveformCtrl& wave = dlg_->Waveform();
    const ShotMedia& m = setup_.media;
    bool ok = Load(m.song, 6.0, 19.5) && SaveMain("wave-song");
    ZoomWaveform(wave, 0.3, kBeatNotches);
    ok = SaveMain("wave-song-beats") && ok;
    ZoomWaveform(wave, 0.3, kSampleNotches);
    ok = SaveMain("wave-song-samples") && ok;
    ok = Load(m.interview, 2.0, 5.5) && SaveMain("wave-speech") && ok;
    files_.Choose({m.show});
    Click(IDC_OPEN);
    ok = PumpUntil([&] { return wave.HasSound() && wave.Computing() && dlg_->IsPlaying(); }) &&
         SaveMain("wave-long-computing") && ok;
    ok = Load(m.show, 1800.0, 4500.0) && SaveMain("wave-long") && ok;
    ZoomWaveform(wave, 0.5, kBeatNotches);
    ok = SaveMain("wave-long-zoomed") && ok;
    Click(IDC_STOP);
    return ok;
  }

  // Messages the window showed that the shots did not ask for.
  std::vector<std::string> UnexpectedMessages() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& r : boxes_.shown) {
      if (r.text != dlg_->ProgressDialog().StopQuestion()) texts.push_back(r.text);
    }
    return texts;
  }

 private:
  // Opens `path` (or plays it, when it is loaded), waits for its whole waveform, pauses the
  // player and types the range [startSeconds, endSeconds].
  bool Load(const std::string& path, double startSeconds, double endSeconds) {
    if (dlg_->CurrentFile() != path) {
      files_.Choose({path});
      Click(IDC_OPEN);
    } else if (!dlg_->IsPlaying()) {
      Click(IDC_PLAY);
    }
    if (!PumpUntil([this] { return dlg_->IsPlaying() && dlg_->PlayPositionMs() > 0; }) ||
        !WaveformComplete(dlg_->Waveform())) {
      return false;
    }
    Click(IDC_PLAY);  // pause
    dlg_->StartEditor().SetValue(startSeconds);
    dlg_->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(IDC_START_TIME), 0);
    dlg_->EndEditor().SetValue(endSeconds);
    dlg_->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(IDC_END_TIME), 0);
    Pump(kSettleMs);
    return true;
  }

  const SoundShotSetup& setup_;
  const std::string language_;
  const fs::path programDir_;
  const fs::path jobDir_;
  MessageBoxAnswers boxes_;
  FileDialogAnswers files_;
  FolderDialogAnswers folders_;
  ShellOpenRecorder shell_;
  std::unique_ptr<CSoundTrimmerDlg> dlg_;
};

}  // namespace

bool MakeShotMedia(const std::string& folder, bool waveforms, ShotMedia* media) {
  const fs::path dir(folder);
  media->song = (dir / "Summer Concert.mp3").string();
  media->interview = (dir / "interview.wav").string();
  media->birdsong = (dir / "birdsong.ogg").string();
  media->lectureA = (dir / "lecture part 1.wav").string();
  media->lectureB = (dir / "lecture part 2.wav").string();
  media->show = (dir / "Radio show, 2 hours.m4a").string();
  if (waveforms && !RunFfmpeg(LongSound(kShowSeconds) + QStringList{"-c:a", "aac", "-b:a", "48k"}, media->show,
                             kLongMediaMs)) {
    return false;
  }
  return RunFfmpeg(SongSound(kSongSeconds) + QStringList{"-c:a", "libmp3lame", "-b:a", "128k"}, media->song) &&
         RunFfmpeg(SpeechSound(kInterviewSeconds), media->interview) &&
         RunFfmpeg(Tone(kBirdsongSeconds, 880, 44100, 2) + QStringList{"-c:a", "libvorbis"}, media->birdsong) &&
         RunFfmpeg(Tone(kLectureSeconds, 220, 22050, 1), media->lectureA) &&
         RunFfmpeg(Tone(kLectureSeconds, 247, 22050, 1), media->lectureB);
}

std::string SoundShotPath(const std::string& outDir, const std::string& language, const std::string& name) {
  return (fs::path(outDir) / ("sound-" + language + "-" + name + ".png")).string();
}

std::vector<std::string> ShootSoundTrimmer(const SoundShotSetup& setup, const std::string& language,
                                           std::vector<std::string>* failures) {
  std::vector<std::string> written;
  SoundSession session(setup, language);
  if (!session.Open()) {
    failures->push_back(language + ": the window could not be opened");
    return written;
  }
  struct Step {
    const char* name;
    bool (SoundSession::*take)();
  };
  const Step steps[] = {{"cut-empty", &SoundSession::CutEmpty},   {"cut-playing", &SoundSession::CutPlaying},
                        {"cut-settings", &SoundSession::CutSettings}, {"join", &SoundSession::Join},
                        {"join-settings", &SoundSession::JoinSettings}, {"progress", &SoundSession::Progress}};
  for (const Step& step : steps) {
    if ((session.*step.take)()) {
      written.push_back(session.Path(step.name));
    } else {
      failures->push_back(session.Path(step.name) + ": not taken");
    }
  }
  if (setup.waveforms) {
    session.Click(IDC_CUT_MODE);
    if (session.Waveforms()) {
      for (const char* name : {"wave-song", "wave-song-beats", "wave-song-samples", "wave-speech", "wave-long-computing",
                               "wave-long", "wave-long-zoomed"}) {
        written.push_back(session.Path(name));
      }
    } else {
      failures->push_back(language + ": the waveform pictures were not all taken");
    }
  }
  for (const std::string& text : session.UnexpectedMessages()) {
    failures->push_back(language + ": the window said \"" + text + "\"");
  }
  return written;
}

}  // namespace quandle::shots
