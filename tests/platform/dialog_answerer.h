// Answers for the program's own modal dialogs in window tests: while a DialogAnswerer lives,
// every visible top-level dialog it matches gets the command `commandId` (as a click on that
// button would), polled by a Qt timer so it also works inside nested modal runs.
#pragma once

#include <functional>
#include <memory>

#include "platform/wnd.h"

namespace quandle::test {

class DialogAnswerer {
 public:
  DialogAnswerer(std::function<bool(CWnd*)> matches, int commandId);
  ~DialogAnswerer();
  int answered = 0;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

template <typename T>
std::unique_ptr<DialogAnswerer> AnswerDialogs(int commandId) {
  return std::make_unique<DialogAnswerer>([](CWnd* w) { return dynamic_cast<T*>(w) != nullptr; }, commandId);
}

}  // namespace quandle::test
