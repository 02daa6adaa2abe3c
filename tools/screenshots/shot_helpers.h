// What both programs' screenshot runs share: waiting with the event loop running, making media
// with the ffmpeg command line (and the sounds that make a waveform worth a look), saving a
// window, grabbing a modal dialog while it runs, and zooming a waveform with the wheel.
// User-interface thread only; a QApplication must exist.
#pragma once

#include <QStringList>

#include <functional>
#include <string>

#include "platform/wnd.h"

class CWaveformCtrl;
class QWidget;

namespace quandle::shots {

// Let a newly shown window finish its first paints and timers before it is grabbed, ms.
inline constexpr int kSettleMs = 400;
// Longest wait for the player or a dialog, ms.
inline constexpr int kWaitMs = 30000;

void Pump(int ms);
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs);
// ffmpeg -v error -y ARGS OUT, given `timeoutMs` to finish; false after a line on stderr.
bool RunFfmpeg(const QStringList& args, const std::string& out, int timeoutMs = 120000);
// ffmpeg inputs of `seconds` of sound with a waveform a user would recognise: a song (beats, a
// bass line, a quiet bridge, stereo) and speech (syllables at 4 a second, pauses between phrases,
// mono); and a long recording: the song's first minute over and over, its loudness swelling and
// falling over half an hour, with half a minute of silence every 20 minutes.
QStringList SongSound(int seconds, int rate = 44100);
QStringList SpeechSound(int seconds, int rate = 22050);
QStringList LongSound(int seconds, int rate = 22050);
// Turns the mouse wheel by `notches` (positive: in) over the point `share` of the waveform's
// width, as a user would, and lets the window repaint. Waits until no samples are being decoded
// for the view (within kWaitMs).
void ZoomWaveform(CWaveformCtrl& waveform, double share, int notches);
// Waits until `waveform` shows a complete table (within kWaitMs).
bool WaveformComplete(CWaveformCtrl& waveform);
// The top-level window of `widget` as a PNG at `path`.
bool SavePicture(QWidget* widget, const std::string& path);
// The top-level window of `widget` as the screen shows it, with what other libraries draw into
// native child windows (the video preview).
bool SaveScreenPicture(QWidget* widget, const std::string& path);
// Lays out a program folder at `programDir` from `resDir`/`program` (its languages, the skin
// images, setting.ini with LANGUAGE/file = `language`.ini, PATH/name = `jobDir`), empties `jobDir`, and points the program at the folder. False after a line on stderr.
bool LayOutProgramFolder(const std::string& resDir, const std::string& program, const std::string& programDir,
                         const std::string& jobDir, const std::string& language);
// While a modal dialog runs inside `run`, waits until a visible top-level window matches
// `matches` and `ready` holds for it (after kSettleMs), saves it to `path` and ends it by posting
// `endCommand`, as a click on that button would. A dialog that never becomes ready is ended
// after kWaitMs without a picture. True when the picture was saved.
bool GrabModal(const std::function<bool(CWnd*)>& matches, const std::function<bool(CWnd*)>& ready, int endCommand,
               const std::string& path, const std::function<void()>& run);

template <typename T>
bool IsA(CWnd* w) {
  return dynamic_cast<T*>(w) != nullptr;
}
inline bool Always(CWnd*) { return true; }

}  // namespace quandle::shots
