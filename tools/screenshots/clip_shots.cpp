#include "tools/screenshots/clip_shots.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "controls/control_messages.h"
#include "platform/test_answers.h"
#include "res/clip/resource_ids.h"
#include "res/common_ids.h"
#include "tools/screenshots/shot_helpers.h"
#include "video_ui/main_dlg.h"
#include "video_ui/output_catalogue.h"

namespace fs = std::filesystem;
using namespace quandle::clip;
using quandle::common::IDC_PG_STOP;

namespace quandle::shots {
namespace {

// Media lengths, seconds. The long parts make the running join last several seconds: encoding
// 640x360 runs at a few times real time here, so the file bar is caught part-way.
constexpr int kHolidaySeconds = 20;
constexpr int kPhoneSeconds = 6;
constexpr int kPartSeconds = 60;
constexpr int kFilmSeconds = 2 * 3600;
constexpr int kLongMediaMs = 600000;  // making it may take minutes on a slow machine
constexpr int kZoomNotches = 12;  // the waveform shots' zoom: to the beats
// The still shot: the slider's place (thousandths) and the typed end point, seconds.
constexpr int kStillPermille = 400;
constexpr double kEndPointSeconds = 15.0;
constexpr double kShotPositionMs = 3000;
constexpr int kMinBarPercent = 5;
constexpr int kMaxBarPercent = 95;

// A test pattern of w x h at `fps` with `sound`.
QStringList Video(int seconds, int w, int h, int fps = 25, const QStringList& sound = {}) {
  return QStringList{"-f", "lavfi", "-i",
                     QString("testsrc2=size=%1x%2:rate=%3:duration=%4").arg(w).arg(h).arg(fps).arg(seconds)} +
         (sound.isEmpty() ? SongSound(seconds) : sound) +
         QStringList{"-c:v", "libx264", "-g", QString::number(fps), "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"};
}

class ClipSession {
 public:
  ClipSession(const ClipShotSetup& setup, const std::string& language)
      : setup_(setup), language_(language), programDir_(fs::path(setup.workDir) / "clip-program"),
        jobDir_(fs::path(setup.workDir) / "Clips") {}

  ~ClipSession() {
    if (dlg_ != nullptr && dlg_->GetSafeHwnd() != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
    SetProgramDirOverride({});
  }

  bool Open() {
    if (!LayOutProgramFolder(setup_.resDir, "clip", programDir_.string(), jobDir_.string(), language_)) return false;
    dlg_ = std::make_unique<CClipTrimmerDlg>();
    if (!dlg_->Create(IDD_MAIN)) {
      std::fprintf(stderr, "quandle-clip-screenshots: the main window could not be made\n");
      return false;
    }
    dlg_->ShowWindow(SW_SHOW);
    Pump(kSettleMs);
    return true;
  }

  std::string Path(const char* name) const {
    return (fs::path(setup_.outDir) / ("clip-" + language_ + "-" + name + ".png")).string();
  }

  void Click(int id) { dlg_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  bool SaveMain(const char* name) { return SavePicture(dlg_->GetSafeHwnd(), Path(name)); }
  bool Settled() { return PumpUntil([this] { return !dlg_->Loading() && !dlg_->StillPending(); }); }

  bool CutEmpty() { return SaveMain("cut-empty"); }

  // The holiday video loaded, the slider moved while stopped (the still of that time) and an end
  // point typed.
  bool CutStill() {
    files_.Choose({setup_.media.holiday});
    Click(IDC_OPEN);
    if (!Settled()) return false;
    dlg_->EndEditor().SetValue(kEndPointSeconds);
    dlg_->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(IDC_END_TIME), 0);
    dlg_->Slider().SetPos(kStillPermille);
    dlg_->SendMessage(UM_SLIDER_MOVING, static_cast<WPARAM>(IDC_POSITION), kStillPermille);
    if (!Settled()) return false;
    Pump(kSettleMs);
    return SaveMain("cut-still");
  }

  bool CutPlaying() {
    // Play starts where the still was shown; the picture is taken once a second has played on.
    const double from = static_cast<double>(dlg_->Playback().PositionMs());
    Click(IDC_PLAY);
    if (!PumpUntil([this, from] {
          return dlg_->IsPlaying() && dlg_->PlayPositionMs() > std::max(from + 1000, kShotPositionMs);
        })) {
      return false;
    }
    Pump(2 * CClipTrimmerDlg::kPositionTimerMs);
    // The player draws into the preview's native window: only the screen shows it.
    const bool saved = SaveScreenPicture(dlg_->GetSafeHwnd(), Path("cut-playing"));
    Click(IDC_STOP);
    return saved;
  }

  bool CutSettings() {
    return GrabModal(IsA<CFileInfomation>, Always, IDCANCEL, Path("cut-settings"), [this] { Click(IDC_CONVERT); });
  }

  bool Join() {
    Click(IDC_JOIN_MODE);
    const ClipShotMedia& m = setup_.media;
    files_.Choose({m.holiday, m.phone, m.partA, m.partB});
    Click(IDC_ADD_FILE);
    if (!PumpUntil([this] { return dlg_->JoinList().GetItemCount() == 4 && !dlg_->Loading(); })) return false;
    dlg_->JoinList().SetCheck(1, FALSE);
    Pump(kSettleMs);
    return SaveMain("join");
  }

  bool JoinSettings() {
    return GrabModal(IsA<CClipJoinSettings>, Always, IDCANCEL, Path("join-settings"), [this] { Click(IDC_MERGE); });
  }

  // A re-encoding join of the two long parts, caught part-way, then stopped from the dialog.
  bool Progress() {
    Click(IDC_REMOVE_ALL);
    files_.Choose({setup_.media.partA, setup_.media.partB});
    Click(IDC_ADD_FILE);
    if (!PumpUntil([this] { return dlg_->JoinList().GetItemCount() == 2 && !dlg_->Loading(); })) return false;
    // An indirect join to MPEG-4 with MP3 (the format entry of that pair) into the job folder.
    SettingsFile settings(SettingsFile::ForProgram());
    settings.WriteString("PATH", "name", jobDir_.string());
    for (size_t i = 0; i < quandle::clip::kOutputFormats.size(); ++i) {
      if (quandle::clip::kOutputFormats[i].videoCodec == "MPEG4" && quandle::clip::kOutputFormats[i].audioCodec == "MP3") {
        settings.WriteInt("JOIN", "format", static_cast<int>(i));
      }
    }
    const auto partWay = [this](CWnd*) {
      CAVConvertDlg& progress = dlg_->ProgressDialog();
      const int file = progress.GetFilePercent();
      return file >= kMinBarPercent && file <= kMaxBarPercent;
    };
    // The join settings are confirmed at once; the progress dialog is the picture.
    bool settingsAnswered = false;
    bool saved = false;
    saved = GrabModal(
        [&](CWnd* w) {
          if (!settingsAnswered && IsA<CClipJoinSettings>(w)) {
            settingsAnswered = true;
            w->SendMessage(WM_COMMAND, MAKEWPARAM(quandle::clip::IDC_JS_INDIRECT_TEXT, STN_CLICKED), 0);
            w->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return false;
          }
          return IsA<CAVConvertDlg>(w);
        },
        partWay, IDC_PG_STOP, Path("progress"), [this] { Click(IDC_MERGE); });
    PumpUntil([this] { return !dlg_->JobRunning(); });
    return saved;
  }

  // The waveform strip, stopped with a range typed: the holiday video whole and zoomed in to its
  // beats; the 2-hour film whole and zoomed in.
  bool Waveforms() {
    CWaveformCtrl& wave = dlg_->Waveform();
    bool ok = Load(setup_.media.holiday, 4.0, 12.0) && SaveMain("wave-holiday");
    ZoomWaveform(wave, 0.3, kZoomNotches);
    ok = SaveMain("wave-holiday-zoomed") && ok;
    ok = Load(setup_.media.film, 1800.0, 4500.0) && SaveMain("wave-long") && ok;
    ZoomWaveform(wave, 0.5, kZoomNotches);
    ok = SaveMain("wave-long-zoomed") && ok;
    return ok;
  }

  std::vector<std::string> UnexpectedMessages() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& r : boxes_.shown) {
      if (r.text != dlg_->ProgressDialog().StopQuestion()) texts.push_back(r.text);
    }
    return texts;
  }

 private:
  // Opens `path` (unless it is loaded), waits for its still and its whole waveform, and types the
  // range [startSeconds, endSeconds].
  bool Load(const std::string& path, double startSeconds, double endSeconds) {
    if (dlg_->CurrentFile() != path) {
      files_.Choose({path});
      Click(IDC_OPEN);
    }
    if (!Settled() || !WaveformComplete(dlg_->Waveform())) return false;
    dlg_->StartEditor().SetValue(startSeconds);
    dlg_->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(IDC_START_TIME), 0);
    dlg_->EndEditor().SetValue(endSeconds);
    dlg_->SendMessage(UM_TIME_CHANGED, static_cast<WPARAM>(IDC_END_TIME), 0);
    if (!Settled()) return false;
    Pump(kSettleMs);
    return true;
  }

  const ClipShotSetup& setup_;
  const std::string language_;
  const fs::path programDir_;
  const fs::path jobDir_;
  MessageBoxAnswers boxes_;
  FileDialogAnswers files_;
  ShellOpenRecorder shell_;
  std::unique_ptr<CClipTrimmerDlg> dlg_;
};

}  // namespace

bool MakeClipShotMedia(const std::string& folder, bool waveforms, ClipShotMedia* media) {
  const fs::path dir(folder);
  media->film = (dir / "Film, 2 hours.mp4").string();
  if (waveforms && !RunFfmpeg(Video(kFilmSeconds, 64, 36, 1, LongSound(kFilmSeconds)), media->film, kLongMediaMs)) {
    return false;
  }
  media->holiday = (dir / "Holiday at the sea.mp4").string();
  media->phone = (dir / "phone video.mp4").string();
  media->partA = (dir / "match part 1.mp4").string();
  media->partB = (dir / "match part 2.mp4").string();
  return RunFfmpeg(Video(kHolidaySeconds, 640, 360), media->holiday) &&
         RunFfmpeg(Video(kPhoneSeconds, 360, 640), media->phone) &&
         RunFfmpeg(Video(kPartSeconds, 640, 360), media->partA) &&
         RunFfmpeg(Video(kPartSeconds, 640, 360), media->partB);
}

std::vector<std::string> ShootClipTrimmer(const ClipShotSetup& setup, const std::string& language,
                                          std::vector<std::string>* failures) {
  std::vector<std::string> written;
  ClipSession session(setup, language);
  if (!session.Open()) {
    failures->push_back(language + ": the window could not be opened");
    return written;
  }
  struct Step {
    const char* name;
    bool (ClipSession::*take)();
  };
  const Step steps[] = {{"cut-empty", &ClipSession::CutEmpty},       {"cut-still", &ClipSession::CutStill},
                        {"cut-playing", &ClipSession::CutPlaying},   {"cut-settings", &ClipSession::CutSettings},
                        {"join", &ClipSession::Join},                {"join-settings", &ClipSession::JoinSettings},
                        {"progress", &ClipSession::Progress}};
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
      for (const char* name : {"wave-holiday", "wave-holiday-zoomed", "wave-long", "wave-long-zoomed"}) {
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
