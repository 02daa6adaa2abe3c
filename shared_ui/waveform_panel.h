// WaveformPanel: the waveform of a main window, in the few calls the window makes: the control
// (the window subclasses its template placeholder with Control()), the worker that fills it with
// the loaded file's peaks (from the cache, or scanned while the user already plays and marks), and
// the mailbox message its news arrive as.
//
// The window: Open when a file is loaded for cutting, Cancel when a join-list probe wants the disk
// and the cores (Resume takes the scan up again later), Close when no file is loaded; SetPosition
// from its position timer; SetRange whenever its points change; OnNews from the message `news`
// in its message map. The control posts UM_WAVEFORM_SEEK and UM_WAVEFORM_RANGE to the window.
//
// User-interface thread only; the worker's threads only post `news`. The worker is stopped and
// joined when the panel goes.
#pragma once

#include <memory>
#include <string>

#include "app/language_table.h"
#include "controls/waveform_ctrl.h"
#include "platform/wnd.h"
#include "waveform/waveform_worker.h"

namespace quandle {

class WaveformPanel {
 public:
  // `window`: the main window, which posts itself `news` when the worker has something to show.
  // `cacheFolder`: where the peaks of files already scanned are kept ("" keeps none).
  WaveformPanel(CWnd& window, UINT news, std::string cacheFolder);
  ~WaveformPanel();
  WaveformPanel(const WaveformPanel&) = delete;
  WaveformPanel& operator=(const WaveformPanel&) = delete;

  CWaveformCtrl& Control() { return m_control; }

  // Shows the waveform of `path` (from the cache, or scanned from now on).
  void Open(const std::string& path);
  // Stops a scan under way; what it found so far stays shown.
  void Cancel();
  // Takes up a scan that was cancelled (from the start; the cache is looked at first).
  void Resume();
  // No file: an empty control.
  void Close();
  // The window's message `news`.
  void OnNews();

  void SetPosition(int64_t ms) { m_control.SetPosition(ms); }
  void SetRange(int64_t startMs, int64_t endMs) { m_control.SetSelection(startMs, endMs); }
  // Texts of the current language: the note shown while the waveform is computed.
  void ApplyLanguage(const LanguageTable& texts);

  bool Computing() const { return m_state == waveform::WaveformWorker::State::Computing; }

 private:
  CWaveformCtrl m_control;
  std::string m_path;  // the file shown; "" none
  uint64_t m_job = 0;  // the worker's job for it
  waveform::WaveformWorker::State m_state = waveform::WaveformWorker::State::Idle;
  std::unique_ptr<waveform::WaveformWorker> m_worker;  // last: its threads stop first
};

}  // namespace quandle
