#include "controls/control_button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "platform/test_answers.h"
#include "tests/controls/control_test_window.h"

namespace quandle::test {
namespace {

constexpr UINT kButtonId = 1003;
const QColor kNormalFace(10, 120, 10);
const QColor kHoverFace(200, 200, 20);
const QColor kPressedFace(20, 20, 200);

// 40 x 20 faces: a solid colour; 500 is a round shape on white; 290 a background picture.
QImage Picture(UINT id) {
  QImage image(40, 20, QImage::Format_RGB32);
  switch (id) {
    case 178: image.fill(kNormalFace); return image;
    case 331: image.fill(kHoverFace); return image;
    case 310: image.fill(kPressedFace); return image;
    case 500:
      image.fill(Qt::white);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
          if ((x - 20) * (x - 20) / 4 + (y - 10) * (y - 10) < 81) image.setPixel(x, y, qRgb(0, 0, 0));
      return image;
    default: return {};
  }
}

struct Button {
  RecordingParent parent;
  CButton templateButton;  // stands for the dialog template's button
  CControlButton button;
  BitmapResourceAnswers bitmaps{Picture};

  Button() {
    EXPECT_TRUE(templateButton.Create("Play", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                      CRect(50, 50, 90, 70), &parent, kButtonId));
    EXPECT_TRUE(button.SubclassDlgItem(kButtonId, &parent));
    button.SetBitmaps(331, 178, 178, 331);
  }
  QWidget* W() const { return button.GetSafeHwnd(); }
  QColor Face() const { return W()->grab().toImage().pixelColor(20, 10); }
};

TEST(ControlButton, SubclassingMakesItOwnerDrawnAndClicksReachTheParent) {
  Button b;
  EXPECT_EQ(b.button.GetButtonStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(b.Face(), kNormalFace);
  QTest::mouseClick(b.W(), Qt::LeftButton, {}, QPoint(20, 10));
  RunPending();
  const auto commands = b.parent.Received(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0].wParam), kButtonId);
  EXPECT_EQ(commands[0].code, BN_CLICKED);
}

TEST(ControlButton, HoverFaceWhileTheMouseIsOverIt) {
  Button b;
  QTest::mouseMove(b.W(), QPoint(20, 10));
  EXPECT_TRUE(QTest::qWaitFor([&] { return b.button.IsHover() != FALSE; }, 2000));
  EXPECT_EQ(b.Face(), kHoverFace);
  QEvent leave(QEvent::Leave);  // the mouse went elsewhere
  QApplication::sendEvent(b.W(), &leave);
  EXPECT_TRUE(QTest::qWaitFor([&] { return b.button.IsHover() == FALSE; }, 2000));
  EXPECT_EQ(b.Face(), kNormalFace);
}

TEST(ControlButton, PressedFaceOverTheCurrentFaceUntilRelease) {
  Button b;
  b.button.SetBitmaps(331, 178, 310, 331);
  QTest::mousePress(b.W(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(b.Face(), kPressedFace);
  QTest::mouseRelease(b.W(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(b.Face(), kNormalFace);
}

// The keyboard's focus (Tab) shows as a ring in the skin's accent round the face; focus from a
// mouse click shows none.
TEST(ControlButton, KeyboardFocusShowsARing) {
  Button b;
  QWidget* window = b.W()->window();
  window->show();
  QApplication::setActiveWindow(window);
  b.W()->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.W()->hasFocus(); }, 2000));
  QImage picture = b.W()->grab().toImage();
  EXPECT_EQ(picture.pixelColor(0, 10), kNormalFace);

  b.W()->clearFocus();
  QTest::keyClick(window, Qt::Key_Tab);  // the only button takes the focus
  ASSERT_TRUE(b.W()->hasFocus());
  picture = b.W()->grab().toImage();
  for (const QPoint edge : {QPoint(0, 10), QPoint(1, 10), QPoint(39, 10), QPoint(20, 0), QPoint(20, 19)}) {
    EXPECT_EQ(picture.pixelColor(edge), QColor(255, 156, 0)) << edge.x() << "," << edge.y();
  }
  EXPECT_EQ(picture.pixelColor(20, 10), kNormalFace);
}

// A caption: the word beside the icon, after it left to right and before it right to left.
TEST(ControlButton, CaptionBesideTheIcon) {
  Button b;
  b.button.MoveWindow(50, 50, 120, 36);  // 120 x 36, as the action buttons
  const auto inkPixels = [&](bool leftHalf) {
    const QImage picture = b.W()->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = leftHalf ? 0 : 60; x < (leftHalf ? 60 : 120); ++x) count += picture.pixelColor(x, y) == Qt::white;
    }
    return count;
  };
  EXPECT_EQ(inkPixels(true) + inkPixels(false), 0);
  b.button.SetCaption("Cut", RGB(255, 255, 255));
  EXPECT_GT(inkPixels(false), 20);
  b.W()->setLayoutDirection(Qt::RightToLeft);
  EXPECT_GT(inkPixels(true), 20);
  EXPECT_EQ(inkPixels(false), 0);
}

TEST(ControlButton, MissingBitmapLeavesThatFaceEmpty) {
  Button b;
  b.button.SetBitmaps(999, 998, 997, 996);  // none of them exists
  const QColor before = b.Face();
  QTest::mousePress(b.W(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(b.Face(), before);  // nothing drawn for the pressed face either
  QTest::mouseRelease(b.W(), Qt::LeftButton, {}, QPoint(20, 10));
}

TEST(ControlButton, MaskedFaceOverTheParentsBackground) {
  Button b;
  // Background: the button's piece at (50, 50) is blue; mask: black (face) on the left half only.
  BitmapResourceAnswers masked([](UINT id) -> QImage {
    if (id == 290) {
      QImage back(400, 200, QImage::Format_RGB32);
      back.fill(QColor(0, 0, 255));
      return back;
    }
    if (id == 501) {
      QImage mask(40, 20, QImage::Format_RGB32);
      mask.fill(Qt::white);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) mask.setPixel(x, y, qRgb(0, 0, 0));
      return mask;
    }
    if (id == 502) {  // face: red on the left, white (neutral for AND) on the right
      QImage face(40, 20, QImage::Format_RGB32);
      face.fill(Qt::white);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) face.setPixel(x, y, qRgb(255, 0, 0));
      return face;
    }
    return {};
  });
  b.button.SetBackground(290, 50, 50, 40, 20);
  b.button.SetMaskBitmap(501, TRUE);
  b.button.SetBitmaps(502, 502, 502, 502);
  const QImage picture = b.W()->grab().toImage();
  EXPECT_EQ(picture.pixelColor(5, 10), QColor(255, 0, 0));
  EXPECT_EQ(picture.pixelColor(35, 10), QColor(0, 0, 255));
}

TEST(ControlButton, WindowShapeFromTheBitmap) {
  Button b;
  EXPECT_TRUE(b.button.SetRegionFromBitmap(500, TRUE));
  EXPECT_TRUE(b.button.IsRegionApplied());
  const QRegion shape = b.W()->mask();
  EXPECT_TRUE(shape.contains(QPoint(20, 10)));
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.contains(QPoint(39, 19)));
  EXPECT_FALSE(b.button.SetRegionFromBitmap(999, TRUE));
}

}  // namespace
}  // namespace quandle::test
