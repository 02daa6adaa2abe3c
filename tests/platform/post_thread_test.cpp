// Posting from worker threads while the user-interface thread destroys the window, and the
// timers of a window that goes away.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/wnd.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

constexpr UINT UM_WORK = WM_APP + 7;
constexpr int kPosters = 4;
// Posts each thread makes before the window may go (the rest race with its destruction).
constexpr int kPostsBeforeDestroy = 200;

template <class F>
bool RunUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) QTest::qWait(1);
  return done();
}

// Records every UM_WORK: wParam = poster, lParam = that poster's running number.
class CSink : public CWnd {
 public:
  std::vector<std::vector<LPARAM>> got = std::vector<std::vector<LPARAM>>(kPosters);
  std::vector<UINT_PTR> ticks;

 protected:
  LRESULT OnWork(WPARAM w, LPARAM l) {
    got.at(w).push_back(l);
    return 0;
  }
  void OnTimer(UINT_PTR id) override { ticks.push_back(id); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSink, CWnd)
  ON_MESSAGE(UM_WORK, &CSink::OnWork)
END_MESSAGE_MAP()

// What one poster saw: how many posts were taken, and whether one was taken after a refusal.
struct PosterLog {
  std::atomic<int> accepted{0};
  std::atomic<bool> refused{false};
  std::atomic<bool> acceptedAfterRefusal{false};
};

class PostThreads : public QtTest {};

// Four threads post through the window (or its mailbox) without pause; the user-interface thread
// handles some of it, then destroys the window (and, through the mailbox, the CWnd object too)
// while they go on. Nothing reaches a deleted widget; each thread's messages that arrive are its
// first ones, in its order, and once refused a thread is refused for good.
TEST_F(PostThreads, WorkersPostWhileTheWindowIsDestroyed) {
  for (const bool throughMailbox : {false, true}) {
    auto sink = std::make_unique<CSink>();
    ASSERT_TRUE(sink->Create(nullptr, "sink", 0, CRect(0, 0, 10, 10), nullptr, 0));
    std::vector<std::vector<LPARAM>> got;
    std::shared_ptr<WndMailbox> box = sink->Mailbox();
    PosterLog logs[kPosters];
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
      posters.emplace_back([&, p, wnd = sink.get()] {
        for (LPARAM n = 0; !stop.load(); ++n) {
          const BOOL ok = throughMailbox ? box->Post(UM_WORK, p, n) : wnd->PostMessage(UM_WORK, p, n);
          if (ok) {
            if (logs[p].refused) logs[p].acceptedAfterRefusal = true;
            ++logs[p].accepted;
          } else {
            logs[p].refused = true;
            QThread::yieldCurrentThread();
          }
        }
      });
    }
    ASSERT_TRUE(RunUntil([&] {
      for (const PosterLog& l : logs) {
        if (l.accepted < kPostsBeforeDestroy) return false;
      }
      return true;
    }));
    QApplication::processEvents();
    sink->DestroyWindow();
    got = sink->got;
    if (throughMailbox) sink.reset();  // the posters only hold the mailbox now
    ASSERT_TRUE(RunUntil([&] {
      for (const PosterLog& l : logs) {
        if (!l.refused) return false;
      }
      return true;
    }));
    stop = true;
    for (std::thread& t : posters) t.join();
    QApplication::processEvents();
    if (sink) {
      EXPECT_EQ(sink->got, got) << "nothing arrives after the window is gone";
    }
    EXPECT_FALSE(box->IsOpen());
    for (int p = 0; p < kPosters; ++p) {
      EXPECT_FALSE(logs[p].acceptedAfterRefusal) << p;
      const std::vector<LPARAM>& seen = got[p];
      EXPECT_LE(static_cast<int>(seen.size()), logs[p].accepted.load()) << p;
      for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i], static_cast<LPARAM>(i)) << "poster " << p << ": in order, none lost before the end";
      }
    }
  }
}

// A window's mailbox follows the window across widgets: open while it has one, closed between.
TEST_F(PostThreads, MailboxFollowsTheWindowAcrossWidgets) {
  CSink sink;
  const std::shared_ptr<WndMailbox> box = sink.Mailbox();
  EXPECT_FALSE(box->Post(UM_WORK, 0, 0));
  ASSERT_TRUE(sink.Create(nullptr, "first", 0, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_TRUE(box->Post(UM_WORK, 0, 0));
  QApplication::processEvents();
  EXPECT_EQ(sink.got[0], std::vector<LPARAM>{0});
  // Deleted by Qt, not by the window (as when a parent goes first).
  delete sink.GetSafeHwnd();
  EXPECT_FALSE(box->IsOpen());
  ASSERT_TRUE(sink.Create(nullptr, "second", 0, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_EQ(sink.Mailbox(), box);
  EXPECT_TRUE(box->Post(UM_WORK, 0, 1));
  QApplication::processEvents();
  EXPECT_EQ(sink.got[0], (std::vector<LPARAM>{0, 1}));
  // Let go of the widget: posts stop with it.
  QWidget* widget = sink.UnsubclassWindow();
  EXPECT_FALSE(sink.PostMessage(UM_WORK, 0, 2));
  delete widget;
}

// Timers stop with the widget, whichever way the window loses it, and do not tick into the
// next widget of the same object.
TEST_F(PostThreads, TimersStopWhenTheWindowLosesItsWidget) {
  enum class Loss { Destroyed, DeletedByQt, Unsubclassed };
  for (const Loss loss : {Loss::Destroyed, Loss::DeletedByQt, Loss::Unsubclassed}) {
    CSink sink;
    ASSERT_TRUE(sink.Create(nullptr, "timers", 0, CRect(0, 0, 10, 10), nullptr, 0));
    sink.SetTimer(1, 10);
    sink.SetTimer(2, 10);
    ASSERT_TRUE(RunUntil([&] { return !sink.ticks.empty(); }));
    QWidget* leftOver = nullptr;
    switch (loss) {
      case Loss::Destroyed: sink.DestroyWindow(); break;
      case Loss::DeletedByQt: delete sink.GetSafeHwnd(); break;
      case Loss::Unsubclassed: leftOver = sink.UnsubclassWindow(); break;
    }
    sink.ticks.clear();
    // The same object with a new widget and no timers of its own.
    ASSERT_TRUE(sink.Create(nullptr, "again", 0, CRect(0, 0, 10, 10), nullptr, 0));
    QTest::qWait(60);
    EXPECT_TRUE(sink.ticks.empty()) << static_cast<int>(loss);
    EXPECT_FALSE(sink.KillTimer(1));
    delete leftOver;
  }
}

}  // namespace
