// Checks of right-to-left layout in window tests: picking a right-to-left language mirrors every
// child of the window across it (x' = width - x - w, y kept; a control sized to its text keeps
// its leading edge there, or its middle when it centres its text) and lays its texts out right to
// left;
// picking a left-to-right language again puts every child back.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <string>

#include "app/language_table.h"
#include "platform/combo_box.h"
#include "platform/wnd.h"

namespace quandle::test {

inline std::map<const QWidget*, QRect> ChildPlaces(const QWidget& window) {
  std::map<const QWidget*, QRect> places;
  for (QObject* object : window.children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child != nullptr && !child->isWindow()) places[child] = child->geometry();
  }
  return places;
}

inline void PickLanguage(CWnd& window, int languageBoxId, Program program, const std::string& file) {
  auto* languages = static_cast<CComboBox*>(window.GetDlgItem(languageBoxId));
  languages->SetCurSel(LanguageIndexOf(program, file));
  window.SendMessage(WM_COMMAND, MAKEWPARAM(languageBoxId, CBN_SELCHANGE), 0);
}

inline void ExpectMirroredInArabic(CWnd& window, int languageBoxId, Program program) {
  QWidget& w = *window.GetSafeHwnd();
  const std::map<const QWidget*, QRect> english = ChildPlaces(w);
  ASSERT_GT(english.size(), 10u);
  PickLanguage(window, languageBoxId, program, "arabic.ini");
  EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
  const std::map<const QWidget*, QRect> arabic = ChildPlaces(w);
  for (const auto& [child, place] : english) {
    QRect expected(w.width() - place.x() - place.width(), place.y(), place.width(), place.height());
    const QRect got = arabic.at(child);
    if (got.width() != place.width()) {
      // A control sized to its text (the help link): its leading edge mirrored, now on the right,
      // or its middle, when it grows both ways about it (an odd difference of widths rounds).
      const auto* label = qobject_cast<const QLabel*>(child);
      if (label != nullptr && (label->alignment() & Qt::AlignHCenter)) {
        const int middleTwice = 2 * w.width() - (2 * place.x() + place.width());
        expected = QRect((middleTwice - got.width()) / 2, place.y(), got.width(), place.height());
        if (std::abs(got.x() - expected.x()) <= 1) expected.moveLeft(got.x());
      } else {
        expected = QRect(w.width() - place.x() - got.width(), place.y(), got.width(), place.height());
      }
    }
    EXPECT_EQ(got, expected) << child->metaObject()->className() << " at " << place.x() << "," << place.y() << " "
                             << place.width() << "x" << place.height() << " is at " << got.x() << "," << got.y() << " "
                             << got.width() << "x" << got.height() << " in a window " << w.width() << " wide";
  }
  PickLanguage(window, languageBoxId, program, "english.ini");
  EXPECT_EQ(w.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(ChildPlaces(w), english);
}

}  // namespace quandle::test
