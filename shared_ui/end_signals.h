// EndSignals: SIGTERM and SIGINT (a session ending, `kill`, Ctrl-C in the terminal that started
// the program) reach the main window as a message posted to its mailbox, so the window ends as
// after its close button: a running job is stopped and its partial output finished and kept, or
// removed when nothing was written (conversion.h). A second signal while the window is ending
// ends the process at once, as a second Ctrl-C does in quandle-trim.
//
// One per program, made by the main window once its mailbox exists; the handlers that were there
// before come back when it goes. Threads: the signal handler only writes to a pipe (safe in a
// handler); a thread of this object reads the pipe and posts. Construction and destruction on the
// user-interface thread.
#pragma once

#include <memory>
#include <thread>

#include "platform/wnd.h"

namespace quandle {

class EndSignals {
 public:
  // Posts `message` (wParam: the signal's number) to `mailbox` at the first SIGTERM or SIGINT.
  EndSignals(std::shared_ptr<WndMailbox> mailbox, UINT message);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  void Watch();

  std::shared_ptr<WndMailbox> mailbox_;
  UINT message_;
  int pipe_[2] = {-1, -1};
  std::thread watcher_;  // last: stopped and joined first
};

}  // namespace quandle
