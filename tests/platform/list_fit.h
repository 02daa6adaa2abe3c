// Checks of a join list's layout in window tests: a column shows its texts whole, and the
// visible columns fit the list's width (no horizontal scroll bar).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/list_ctrl.h"

namespace quandle::test {

inline void ExpectColumnShowsTexts(const CListCtrl& list, int column, const std::vector<std::string>& texts) {
  // A cell draws its text between margins of the style's (3 px and a pixel of focus frame each side).
  constexpr int kCellMarginsPx = 8;
  for (const std::string& text : texts) {
    EXPECT_GE(list.GetColumnWidth(column), list.GetStringWidth(text) + kCellMarginsPx) << "\"" << text << "\" is cut off";
  }
}

inline void ExpectColumnsFitTheList(CListCtrl& list, int columns) {
  int sum = 0;
  for (int c = 0; c < columns; ++c) sum += list.GetColumnWidth(c);
  CRect client;
  list.GetClientRect(&client);
  EXPECT_LE(sum, client.Width());
}

}  // namespace quandle::test
