/*
 * Checks the text that HyperlinkErrorReason and HyperlinkWarningText give for shell error codes,
 * and checks CHyperLink after it subclasses a static. It covers the shown text and address,
 * fitting the size to one line, underline modes, colours, opening on click, the warning box when
 * opening fails, and the hand cursor. ShellOpenRecorder and MessageBoxAnswers capture the opens
 * and boxes instead of letting them happen.
 */
#include "controls/hyperlink.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFontMetrics>
#include <QTest>

#include "controls/hyperlink_errors.h"
#include "platform/test_answers.h"
#include "tests/controls/control_test_window.h"

namespace quandle::test {
namespace {

constexpr UINT kLinkId = 1180;
constexpr char kAddress[] = "https://example.org/quandle/help";

TEST(HyperlinkErrors, ReasonPerCode) {
  const std::pair<int, const char*> cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {5, "The operating system denied\naccess to the specified file."},
      {26, "A sharing violation occurred. "},
      {31, "There is no application associated\nwith the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
      {1, "Unknown Error (1) occurred."},
      {-7, "Unknown Error (-7) occurred."},
  };
  // Codes 1 and -7 have no reason text of their own, so the code number itself appears in "Unknown
  // Error".
  for (const auto& [code, reason] : cases) EXPECT_EQ(HyperlinkErrorReason(code), reason) << code;
  // The warning text is a fixed heading, a blank line, and then the reason for the code.
  EXPECT_EQ(HyperlinkWarningText(3), "Unable to open hyperlink:\n\nThe specified path was not found.");
}

// Width the text needs to stay on one line in a label of `w`'s font.
int OneLineWidth(QWidget* w, const char* text) {
  // A 2000-pixel-wide box keeps word wrap from breaking the text, so the width is that of a single
  // line.
  return QFontMetrics(w->font()).boundingRect(QRect(0, 0, 2000, 100), Qt::TextWordWrap, text).width();
}

struct Link {
  RecordingParent parent;
  CStatic label;  // stands for the dialog template's static
  CHyperLink link;

  // URL and underline mode are set before subclassing. An empty url leaves the address unset, so
  // the label's text becomes the address.
  explicit Link(const std::string& text, const std::string& url = kAddress, int underline = CHyperLink::kUnderlineHover) {
    EXPECT_TRUE(label.Create(text.c_str(), WS_CHILD | WS_VISIBLE, CRect(20, 20, 320, 40), &parent, kLinkId));
    if (!url.empty()) link.SetURL(url);
    link.SetUnderline(underline);
    EXPECT_TRUE(link.SubclassDlgItem(kLinkId, &parent));
  }
  QWidget* W() const { return link.GetSafeHwnd(); }
  void Hover() { QTest::mouseMove(W(), QPoint(5, 5)); }
  // The mouse moves away; the leave check notices on its next tick.
  void Leave() {
    // Moving the cursor sends the widget no event, so the test waits up to 2 s for the link's own
    // check to notice.
    QCursor::setPos(W()->mapToGlobal(QPoint(200, 300)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return link.IsOver() == FALSE; }, 2000));
  }
};

TEST(Hyperlink, EmptyTextShowsTheAddressAndTheTipShowsIt) {
  Link l("");
  EXPECT_EQ(l.link.GetWindowText(), kAddress);
  EXPECT_EQ(l.W()->toolTip().toStdString(), kAddress);
  // Fitted to its text (all of it on one line), at the template's place.
  EXPECT_GE(l.W()->width(), OneLineWidth(l.W(), kAddress));
  EXPECT_LT(l.W()->width(), 300);
  EXPECT_EQ(l.W()->height(), QFontMetrics(l.W()->font()).height());
  EXPECT_EQ(l.W()->pos(), QPoint(20, 20));

  Link named("How to use software", "");
  EXPECT_EQ(named.link.GetURL(), "How to use software");  // the text serves as the address
  EXPECT_GE(named.W()->width(), OneLineWidth(named.W(), "How to use software"));
}

TEST(Hyperlink, UnderlineModes) {
  struct Case {
    int mode;
    bool before, over, after;
  };
  const Case cases[] = {
      {CHyperLink::kUnderlineHover, false, true, false},
      {CHyperLink::kUnderlineAlways, true, true, true},
      {CHyperLink::kUnderlineNever, false, false, false},
  };
  for (const Case& c : cases) {
    Link l("How to use software", kAddress, c.mode);
    EXPECT_EQ(l.W()->font().underline(), c.before) << c.mode;
    l.Hover();
    EXPECT_TRUE(l.link.IsOver());
    EXPECT_EQ(l.W()->font().underline(), c.over) << c.mode;
    // Red while over the link, then 0, 0, 238 after leaving, because the link is not yet visited.
    EXPECT_EQ(l.link.GetTextColour(), RGB(255, 0, 0));
    l.Leave();
    EXPECT_EQ(l.W()->font().underline(), c.after) << c.mode;
    EXPECT_EQ(l.link.GetTextColour(), RGB(0, 0, 238));
  }
}

TEST(Hyperlink, ColoursReachThePaintedText) {
  Link l("How to use software");
  // Grabbing forces a paint, which is where the colour reaches the palette.
  l.W()->grab();
  EXPECT_EQ(l.W()->palette().color(QPalette::WindowText), QColor(0, 0, 238));
  l.link.SetVisited(TRUE);
  l.W()->grab();
  EXPECT_EQ(l.W()->palette().color(QPalette::WindowText), QColor(85, 26, 139));
}

TEST(Hyperlink, ClickOpensTheAddressAndMarksItVisited) {
  Link l("How to use software");
  ShellOpenRecorder shell;
  MessageBoxAnswers boxes;
  QTest::mouseClick(l.W(), Qt::LeftButton, {}, QPoint(5, 5));
  // The click opens the address once, marks it visited, shows no box, and switches to the visited
  // colour.
  EXPECT_EQ(shell.opened, (std::vector<std::string>{kAddress}));
  EXPECT_TRUE(l.link.GetVisited());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(l.link.GetTextColour(), RGB(85, 26, 139));
}

TEST(Hyperlink, AddressNothingCanOpenShowsTheReason) {
  struct Case {
    int result;
    const char* reason;
  };
  const Case cases[] = {
      {SE_ERR_NOASSOC, "There is no application associated\nwith the given filename extension."},
      {SE_ERR_ACCESSDENIED, "The operating system denied\naccess to the specified file."},
      {SE_ERR_FNF, "The specified file was not found."},
  };
  for (const Case& c : cases) {
    Link l("How to use software", "ftp://nowhere.invalid/");
    ShellOpenRecorder shell;
    // The queued result is what the recorded open returns, so the click fails with that code.
    shell.results.push_back(c.result);
    MessageBoxAnswers boxes;
    QTest::mouseClick(l.W(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, std::string("Unable to open hyperlink:\n\n") + c.reason);
    EXPECT_EQ(boxes.shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // A failed open leaves the link unvisited.
    EXPECT_FALSE(l.link.GetVisited());
  }
}

TEST(Hyperlink, HandCursorOverTheLink) {
  Link l("How to use software");
  // The link cursor is a pointing hand even before hovering, and the widget shows it once the
  // mouse is over it.
  EXPECT_EQ(l.link.GetLinkCursor()->shape(), Qt::PointingHandCursor);
  l.Hover();
  EXPECT_EQ(l.W()->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
}  // namespace quandle::test
