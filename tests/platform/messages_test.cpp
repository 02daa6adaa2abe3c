/*
 * Tests the message layer: posted and sent messages on CRecorder, timers by id, message-map
 * dispatch by control id and notify code on CMapped, real control events reaching that map, and a
 * button click reflected to the control before its parent. RunUntil pumps the Qt event loop in 5
 * ms waits, so posted messages and timer ticks are delivered between checks.
 */
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/list_ctrl.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

// Runs the event loop until `done` holds (or a generous deadline passes, so a fault fails
// instead of hanging).
template <class F>
bool RunUntil(F done) {
  // The 10 s cap keeps a fault from hanging the test; the final call to done() reports whether the
  // condition was met or the deadline passed.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) QTest::qWait(5);
  return done();
}

constexpr UINT UM_ONE = WM_APP + 1;
// This value lies below WM_APP, in the WM_USER range, and ON_MESSAGE must dispatch it just the
// same.
constexpr UINT UM_TWO = 10449;

class CRecorder : public CWnd {
 public:
  struct Got {
    UINT message;
    WPARAM w;
    LPARAM l;
    // The defaulted comparison lets whole vectors of Got be compared in EXPECT_EQ.
    bool operator==(const Got&) const = default;
  };
  std::vector<Got> got;
  std::vector<UINT_PTR> ticks;

 protected:
  LRESULT OnOne(WPARAM w, LPARAM l) {
    got.push_back({UM_ONE, w, l});
    // Each handler returns a different value, which shows which one answered a SendMessage.
    return 11;
  }
  LRESULT OnTwo(WPARAM w, LPARAM l) {
    got.push_back({UM_TWO, w, l});
    return 22;
  }
  void OnTimer(UINT_PTR id) override {
    ticks.push_back(id);
    // Kills the timer inside its own third tick, so no further ticks should follow.
    if (ticks.size() == 3) KillTimer(id);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecorder, CWnd)
  ON_MESSAGE(UM_ONE, &CRecorder::OnOne)
  ON_MESSAGE(UM_TWO, &CRecorder::OnTwo)
END_MESSAGE_MAP()

class Messages : public QtTest {};

TEST_F(Messages, PostedMessagesArriveInOrderWithBothParameters) {
  CRecorder w;
  ASSERT_TRUE(w.Create(nullptr, "recorder", 0, CRect(0, 0, 10, 10), nullptr, 0));
  // A 48-bit value checks that WPARAM is not cut to 32 bits on the way through the queue.
  const WPARAM big = static_cast<WPARAM>(0xFFFFFFFFFFFFull);
  ASSERT_TRUE(w.PostMessage(UM_ONE, 1140, 999));
  // The -5 checks that LPARAM keeps its sign.
  ASSERT_TRUE(w.PostMessage(UM_TWO, big, -5));
  // Sent messages do not wait in the queue.
  EXPECT_EQ(w.SendMessage(UM_TWO, 3, 4), 22);
  ASSERT_TRUE(w.PostMessage(UM_ONE, 0, 0));
  // Only the sent message has arrived so far; the posts wait for the event loop.
  ASSERT_EQ(w.got.size(), 1u);
  QApplication::processEvents();
  const std::vector<CRecorder::Got> expected = {
      {UM_TWO, 3, 4}, {UM_ONE, 1140, 999}, {UM_TWO, big, -5}, {UM_ONE, 0, 0}};
  EXPECT_EQ(w.got, expected);

  // A window that is gone takes no posts, and what was queued for it is dropped.
  w.PostMessage(UM_ONE, 7, 7);
  w.DestroyWindow();
  EXPECT_FALSE(w.PostMessage(UM_ONE, 8, 8));
  QApplication::processEvents();
  // Neither the post queued before DestroyWindow nor the refused one reaches the handler, so the
  // count stays at four.
  EXPECT_EQ(w.got.size(), 4u);
}

TEST_F(Messages, TimersTickByIdUntilKilled) {
  CRecorder w;
  ASSERT_TRUE(w.Create(nullptr, "timer", 0, CRect(0, 0, 10, 10), nullptr, 0));
  // On success SetTimer returns the id it was given.
  EXPECT_EQ(w.SetTimer(7, 10), 7u);
  ASSERT_TRUE(RunUntil([&] { return w.ticks.size() >= 3; }));
  // A further 60 ms wait would catch any tick that still arrived after the kill.
  QTest::qWait(60);
  EXPECT_EQ(w.ticks, (std::vector<UINT_PTR>{7, 7, 7}));  // killed inside its own tick
  // The timer is already gone, so a second kill fails.
  EXPECT_FALSE(w.KillTimer(7));
  CWnd none;
  EXPECT_EQ(none.SetTimer(1, 10), 0u);  // no window, no timer
}

class CMapped : public CDialog {
 public:
  CMapped() : CDialog(900) {}
  std::vector<std::string> calls;
  CEdit edit;

 protected:
  // Ties `edit` to template control 200; the next test changes its text through this object and
  // expects the change to reach the map.
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 200, edit); }
  void OnPress() { calls.push_back("press"); }
  void OnEditChange() { calls.push_back("change"); }
  void OnSelChange() { calls.push_back("sel"); }
  void OnRange(UINT id) { calls.push_back("range" + std::to_string(id)); }
  void OnItemChanged(NMHDR* hdr, LRESULT*) {
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    calls.push_back("item" + std::to_string(nm->iItem) + ":" + std::to_string(nm->uOldState) + ">" +
                    std::to_string(nm->uNewState));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapped, CDialog)
  ON_BN_CLICKED(100, &CMapped::OnPress)
  ON_EN_CHANGE(200, &CMapped::OnEditChange)
  ON_CBN_SELCHANGE(300, &CMapped::OnSelChange)
  ON_COMMAND_RANGE(1000, 1002, &CMapped::OnRange)
  ON_NOTIFY(LVN_ITEMCHANGED, 400, &CMapped::OnItemChanged)
END_MESSAGE_MAP()

TEST_F(Messages, MapDispatchesByIdAndNotifyCode) {
  CMapped dialog;
  ASSERT_TRUE(dialog.Create(900));
  struct Case {
    UINT id;
    UINT code;
    const char* handler;  // "" = nobody
  };
  // A double click, a kill-focus, a wrong id and an id past the range end reach nobody, and the
  // range 1000-1002 includes both ends.
  const Case cases[] = {
      {100, BN_CLICKED, "press"}, {100, BN_DOUBLECLICKED, ""}, {200, EN_CHANGE, "change"}, {200, EN_KILLFOCUS, ""},
      {201, EN_CHANGE, ""},       {300, CBN_SELCHANGE, "sel"},  {1001, 0, "range1001"},    {1003, 0, ""},
  };
  for (const Case& c : cases) {
    dialog.calls.clear();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
    const std::string got = dialog.calls.empty() ? "" : dialog.calls.back();
    EXPECT_EQ(got, c.handler) << c.id << "/" << c.code;
    // No message may run more than one handler.
    EXPECT_LE(dialog.calls.size(), 1u);
  }
  NMLISTVIEW nm;
  nm.hdr.idFrom = 400;
  nm.hdr.code = LVN_ITEMCHANGED;
  nm.iItem = 2;
  dialog.calls.clear();
  // Only this LVN_ITEMCHANGED send matches a map entry; the NM_CLICK sent next for the same
  // control goes unhandled.
  dialog.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&nm));
  nm.hdr.code = NM_CLICK;
  dialog.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"item2:0>0"}));
  dialog.DestroyWindow();
}

TEST_F(Messages, ControlsReportThroughTheMap) {
  CMapped dialog;
  ASSERT_TRUE(dialog.Create(900));
  dialog.ShowWindow(SW_SHOW);
  QTest::mouseClick(dialog.GetDlgItem(100)->GetSafeHwnd(), Qt::LeftButton);
  dialog.edit.SetWindowText("typed");  // a subclassed control reports like the template one
  auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(400));
  ASSERT_NE(list, nullptr);
  list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  list->InsertColumn(0, "", LVCFMT_LEFT, 50);
  dialog.calls.clear();
  // Check boxes live in the state-image bits, where 4096 means unchecked and 8192 checked.
  // Inserting reports 0>4096, and each real change adds one more report.
  list->InsertItem(0, "a.mp3");
  list->SetCheck(0, TRUE);
  list->SetCheck(0, TRUE);  // no change, no report
  auto* tree = qobject_cast<QTreeWidget*>(list->GetSafeHwnd());
  // Changing the Qt item directly still reports, this time as 8192>4096.
  tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);  // as a click on the box does
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"item0:0>4096", "item0:4096>8192", "item0:8192>4096"}));
  EXPECT_FALSE(list->GetCheck(0));
  dialog.DestroyWindow();
}

// A control that handles its own click: the parent does not hear of it.
class CSelfClick : public CButton {
 public:
  int clicks = 0;

 protected:
  // ON_CONTROL_REFLECT handles the click inside the button, so the parent's map never sees
  // BN_CLICKED.
  void OnClicked() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfClick, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &CSelfClick::OnClicked)
END_MESSAGE_MAP()

// One that looks at it and lets the parent have it too.
class CPeekClick : public CButton {
 public:
  int clicks = 0;

 protected:
  BOOL OnClicked() {
    ++clicks;
    // Returning FALSE passes the click on to the parent as well, so CMapped records "press".
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPeekClick, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CPeekClick::OnClicked)
END_MESSAGE_MAP()

TEST_F(Messages, ReflectionReachesTheControlFirst) {
  for (bool passOn : {false, true}) {
    CMapped dialog;
    ASSERT_TRUE(dialog.Create(900));
    dialog.ShowWindow(SW_SHOW);
    CSelfClick self;
    CPeekClick peek;
    // Each pass lets exactly one of the two buttons take over control 100.
    CButton& button = passOn ? static_cast<CButton&>(peek) : self;
    ASSERT_TRUE(button.SubclassDlgItem(100, &dialog));
    QTest::mouseClick(button.GetSafeHwnd(), Qt::LeftButton);
    EXPECT_EQ(passOn ? peek.clicks : self.clicks, 1);
    // The parent's handler runs only when the reflected handler passes the click on.
    EXPECT_EQ(dialog.calls, passOn ? std::vector<std::string>{"press"} : std::vector<std::string>{});
    dialog.DestroyWindow();
  }
}

}  // namespace
