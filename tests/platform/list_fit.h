// Checks of a join list's layout in window tests: a column shows its texts whole, the visible
// columns fit the list's width (no horizontal scroll bar), in every language; a selected row
// reads well.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "app/settings_file.h"
#include "platform/combo_box.h"
#include "platform/list_ctrl.h"

namespace quandle::test {

inline void ExpectColumnShowsTexts(const CListCtrl& list, int column, const std::vector<std::string>& texts) {
  // A cell draws its text between margins of the style's (3 px and a pixel of focus frame each side).
  constexpr int kCellMarginsPx = 8;
  for (const std::string& text : texts) {
    EXPECT_GE(list.GetColumnWidth(column), list.GetStringWidth(text) + kCellMarginsPx) << "\"" << text << "\" is cut off";
  }
}

// Row `row` of `list`, selected: its texts stand out from the colour behind them (a contrast
// ratio of 4.5 or more, sRGB relative luminance), with the list focused and with `elsewhere`
// focused.
inline void ExpectSelectedRowReadable(CListCtrl& list, int row, CWnd& elsewhere) {
  auto* view = qobject_cast<QTreeWidget*>(list.GetSafeHwnd());
  ASSERT_NE(view, nullptr);
  list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  const auto luminance = [](QColor c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const auto contrast = [&](QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  for (bool focused : {true, false}) {
    if (focused) {
      view->setFocus();
    } else {
      elsewhere.SetFocus();
    }
    const QImage rows = view->viewport()->grab().toImage();
    QRect cell = view->visualItemRect(view->topLevelItem(row));
    cell.setLeft(view->columnViewportPosition(1));  // past the box and the number
    std::map<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) ++counts[rows.pixel(x, y)];
    }
    const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const QColor ground(most->first);
    double best = 1;
    for (const auto& [pixel, count] : counts) best = std::max(best, contrast(QColor(pixel), ground));
    EXPECT_GE(best, 4.5) << (focused ? "focused" : "not focused") << ", behind the text " << ground.name().toStdString();
  }
}

inline void ExpectColumnsFitTheList(CListCtrl& list, int columns) {
  int sum = 0;
  for (int c = 0; c < columns; ++c) sum += list.GetColumnWidth(c);
  CRect client;
  list.GetClientRect(&client);
  EXPECT_LE(sum, client.Width());
}

// Picks each language of `program` in turn in the window's language box `languageBoxId` and
// checks that the join list's status column shows its header and its waiting, done and failed
// words of that language file whole, that every other header but the path's (column 1, which
// takes the room the others leave) shows whole, and that the list's `columns` columns still fit
// it.
inline void ExpectJoinColumnsFitEveryLanguage(CWnd& window, int languageBoxId, CListCtrl& list,
                                              Program program, int statusColumn, int columns) {
  auto* languages = static_cast<CComboBox*>(window.GetDlgItem(languageBoxId));
  const std::filesystem::path folder = std::filesystem::path(QUANDLE_SOURCE_DIR) / "res" /
                                       (program == Program::Sound ? "sound" : "clip") / "languages";
  const std::vector<std::string>& files = LanguageFileNames(program);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    languages->SetCurSel(static_cast<int>(i));
    window.SendMessage(WM_COMMAND, MAKEWPARAM(languageBoxId, CBN_SELCHANGE), 0);
    const SettingsFile texts(folder / files[i]);
    ExpectColumnShowsTexts(list, statusColumn,
                           {texts.ReadString("JIEMIAN", "zt"), texts.ReadString("JIEMIAN", "zb"),
                            texts.ReadString("TISHI", "wc"), texts.ReadString("TISHI", "sb")});
    CHeaderCtrl* header = list.GetHeaderCtrl();
    for (int c = 0; c < header->GetItemCount(); ++c) {
      HDITEM item;
      item.mask = HDI_TEXT;
      if (c == 1 || !header->GetItem(c, &item) || item.pszText.empty()) continue;
      ExpectColumnShowsTexts(list, c, {item.pszText});
    }
    ExpectColumnsFitTheList(list, columns);
  }
}

}  // namespace quandle::test
