// CMainWindowBase: what the main windows of both programs do alike, whatever they show: the
// frameless window moves when its body is pressed; the hand cursor over the position slider and
// the I-beam over the two time editors; the Delete key removes the selected join row whatever has
// the focus; the position timer and the job timer dispatch to the window; the player reports its
// position and its end into two atomics the position timer reads; the progress dialog reaches the
// job timer and the "open the folder when done" switch.
//
// Threads: user-interface thread, except SetPlayPosition and SetPlayEnded (player threads).
#pragma once

#include <atomic>

#include "platform/dialog.h"
#include "player/player.h"
#include "shared_ui/progress_dlg.h"

class CMainWindowBase : public CDialog, public quandle::ProgressOwner, public quandle::PlayerWindow {
 public:
  // The numbers the shared behaviour needs of a window.
  struct Ids {
    int slider;          // position slider: hand cursor
    int startEditor;     // time editors: I-beam cursor
    int endEditor;
    UINT_PTR positionTimer;
    UINT_PTR jobTimer;
  };
  CMainWindowBase(UINT templateId, CWnd* parent, Ids ids);

  double PlayPositionMs() const { return m_playPositionMs.load(); }

  // ---- ProgressOwner (CancelJob is the window's: it owns the job) ----
  void KillJobTimer() override { KillTimer(m_ids.jobTimer); }
  void SetOpenFolderWhenDone(bool open) override { m_openFolderWhenDone = open; }

  // ---- PlayerWindow (player threads) ----
  void SetPlayPosition(double ms) override { m_playPositionMs.store(ms, std::memory_order_relaxed); }
  void SetPlayEnded() override { m_playEnded.store(1, std::memory_order_release); }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

  virtual void OnPositionTimer() = 0;
  virtual void OnJobTimer() = 0;
  // The Delete key, pressed anywhere in the window.
  virtual void OnDeleteKey() = 0;

  // Written by the player's threads, read by the position timer: ms from the file's start, and 1
  // once the file has played to its end (or cannot play).
  std::atomic<double> m_playPositionMs{0};
  std::atomic<int> m_playEnded{0};
  // DIR/open, and the progress dialog's check box.
  bool m_openFolderWhenDone = true;

 private:
  Ids m_ids;
};
