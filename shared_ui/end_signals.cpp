#include "shared_ui/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace quandle {

namespace {

// The pipe's writing end the handler reaches (-1: no watcher), and whether a signal came.
std::atomic<int> gSignalPipe{-1};
std::atomic<bool> gSignalled{false};
struct sigaction gPreviousTerm {};
struct sigaction gPreviousInt {};

// A byte that tells the watcher to stop rather than a signal's number.
constexpr unsigned char kStopWatching = 0;

void OnEndSignal(int number) {
  if (gSignalled.exchange(true)) {
    // A second signal: the window is already ending and the user wants it gone now.
    ::signal(number, SIG_DFL);
    ::raise(number);
    return;
  }
  const int fd = gSignalPipe.load();
  const auto byte = static_cast<unsigned char>(number);
  if (fd >= 0) (void)!::write(fd, &byte, 1);
}

}  // namespace

EndSignals::EndSignals(std::shared_ptr<WndMailbox> mailbox, UINT message)
    : mailbox_(std::move(mailbox)), message_(message) {
  if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
  gSignalled = false;
  gSignalPipe = pipe_[1];
  watcher_ = std::thread([this] { Watch(); });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &gPreviousTerm);
  sigaction(SIGINT, &action, &gPreviousInt);
}

EndSignals::~EndSignals() {
  if (pipe_[1] < 0) return;
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
  sigaction(SIGINT, &gPreviousInt, nullptr);
  gSignalPipe = -1;
  const unsigned char stop = kStopWatching;
  (void)!::write(pipe_[1], &stop, 1);
  if (watcher_.joinable()) watcher_.join();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void EndSignals::Watch() {
  for (;;) {
    unsigned char byte = kStopWatching;
    const ssize_t got = ::read(pipe_[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == kStopWatching) return;
    mailbox_->Post(message_, byte, 0);
  }
}

}  // namespace quandle
