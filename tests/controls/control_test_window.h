// Test support for the controls: the Qt application every widget test needs, and a parent window
// that records what its child controls post and send to it.
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <vector>

#include "platform/wnd.h"

namespace quandle::test {

// The process's QApplication (made on first use; QT_QPA_PLATFORM is offscreen under CTest).
QApplication& TestApp();

// Runs the events waiting in Qt's queue (posted messages among them).
void RunPending();

struct ParentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT code;  // notify code of WM_NOTIFY, HIWORD(wParam) of WM_COMMAND
  bool operator==(const ParentMessage&) const = default;
};

// A plain top-level window that keeps every user message, command and notification it receives.
class RecordingParent : public CWnd {
 public:
  // Creates the window (400 x 200 at 0, 0) and shows it.
  RecordingParent();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // What arrived of `message` (all of it when 0).
  std::vector<ParentMessage> Received(UINT message = 0) const;
  void Clear() { received_.clear(); }

 private:
  std::vector<ParentMessage> received_;
};

}  // namespace quandle::test
