// Checks of a window's texts in window tests: every label, check box and button of the window
// shows its text whole in the font it is drawn with (a label that wraps its words has the height
// for its lines).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <initializer_list>
#include <string>

#include "app/language_table.h"
#include "platform/combo_box.h"
#include "platform/wnd.h"

namespace quandle::test {

// Whether `text` shows whole in `label` (its words wrapped when the label wraps them).
inline bool LabelShowsWhole(const QLabel& label, const QString& text) {
  const QRect room = label.contentsRect();
  const QFontMetrics metrics = label.fontMetrics();
  if (!label.wordWrap()) return metrics.horizontalAdvance(text) <= room.width();
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    if (metrics.horizontalAdvance(word) > room.width()) return false;
  }
  // Lines, each as high as the text's own line (a fallback font for another script may be higher
  // than the label's font): as many as the label has room for, and one at least.
  const int line = metrics.boundingRect(QRect(0, 0, 100000, 10000), 0, text).height();
  const int lines = metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text).height() / std::max(line, 1);
  return lines <= std::max(1, (room.height() + line / 3) / std::max(line, 1));
}

// The time labels (position, length, clip length) hold their one line with a sixth to spare, so
// that a desktop font wider than ours does not wrap "/ 00:01:02.000" after its "/".
inline void ExpectTimeLabelsHaveRoom(CWnd& window, std::initializer_list<int> ids) {
  for (int id : ids) {
    const auto* label = qobject_cast<const QLabel*>(window.GetDlgItem(id)->GetSafeHwnd());
    ASSERT_NE(label, nullptr) << id;
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_GE(label->contentsRect().width() * 6, needed * 7)
        << id << ": \"" << label->text().toStdString() << "\" needs " << needed << " px of " << label->contentsRect().width();
  }
}

// Whether the text of a check box or radio button fits beside its indicator.
inline bool ChoiceShowsWhole(const QAbstractButton& button) {
  const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
  const QStyle* style = button.style();
  const int indicator = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                           nullptr, &button) +
                        style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                                           nullptr, &button);
  return indicator + button.fontMetrics().horizontalAdvance(button.text()) <= button.width();
}

// Where a label draws its text, in its parent's coordinates.
inline QRect DrawnTextRect(const QLabel& label) {
  const QRect room = label.contentsRect();
  const int flags = QStyle::visualAlignment(label.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                            label.alignment()) |
                    (label.wordWrap() ? Qt::TextWordWrap : 0);
  return label.fontMetrics().boundingRect(room, static_cast<int>(flags), label.text()).intersected(room).translated(label.pos());
}

// Every text of `window` that a user sees (shown children with a text) shows whole, and no other
// shown control of the same parent lies over a label's text.
inline void ExpectEveryTextFits(const QWidget& window) {
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
    EXPECT_TRUE(LabelShowsWhole(*label, label->text()))
        << "\"" << label->text().toStdString() << "\" (" << label->objectName().toStdString() << ") is cut off in "
        << label->width() << "x" << label->height() << " (needs "
        << label->fontMetrics().horizontalAdvance(label->text()) << " px in one line)";
    const QRect text = DrawnTextRect(*label);
    for (const QObject* object : label->parentWidget()->children()) {
      const auto* other = qobject_cast<const QWidget*>(object);
      if (other == nullptr || other == label || other->isWindow() || !other->isVisibleTo(&window)) continue;
      // A label with a text fills its whole box with its background; a picture or an empty label
      // draws nothing over it.
      if (const auto* otherLabel = qobject_cast<const QLabel*>(other); otherLabel != nullptr && otherLabel->text().isEmpty()) {
        continue;
      }
      const QRect covered = other->geometry();
      const bool hidden = covered.intersects(text);
      EXPECT_FALSE(hidden) << "\"" << label->text().toStdString() << "\" drawn at " << text.x() << "," << text.y() << " "
                           << text.width() << "x" << text.height() << " lies under a " << other->metaObject()->className()
                           << " at " << covered.x() << "," << covered.y() << " " << covered.width() << "x" << covered.height();
    }
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
    if (qobject_cast<const QCheckBox*>(button) == nullptr && qobject_cast<const QRadioButton*>(button) == nullptr) {
      continue;
    }
    EXPECT_TRUE(ChoiceShowsWhole(*button)) << "\"" << button->text().toStdString() << "\" is cut off in "
                                           << button->width();
  }
}

// Picks each language of `program` in turn in the window's language box `languageBoxId` and, after
// each click of `modeButtons` (the window's modes), checks that every text of the window fits.
inline void ExpectEveryTextFitsInEveryLanguage(CWnd& window, int languageBoxId, Program program,
                                               std::initializer_list<int> modeButtons) {
  auto* languages = static_cast<CComboBox*>(window.GetDlgItem(languageBoxId));
  const std::vector<std::string>& files = LanguageFileNames(program);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    languages->SetCurSel(static_cast<int>(i));
    window.SendMessage(WM_COMMAND, MAKEWPARAM(languageBoxId, CBN_SELCHANGE), 0);
    for (int mode : modeButtons) {
      SCOPED_TRACE(mode);
      window.SendMessage(WM_COMMAND, MAKEWPARAM(mode, BN_CLICKED), 0);
      ExpectEveryTextFits(*window.GetSafeHwnd());
    }
  }
}

}  // namespace quandle::test
