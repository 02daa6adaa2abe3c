// Checks of a join list's layout in window tests: a column shows its texts whole, and the
// visible columns fit the list's width (no horizontal scroll bar), in every language.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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

inline void ExpectColumnsFitTheList(CListCtrl& list, int columns) {
  int sum = 0;
  for (int c = 0; c < columns; ++c) sum += list.GetColumnWidth(c);
  CRect client;
  list.GetClientRect(&client);
  EXPECT_LE(sum, client.Width());
}

// Picks each language of `program` in turn in the window's language box `languageBoxId` and
// checks that the join list's status column shows its header and its waiting, done and failed
// words of that language file whole, and that the list's `columns` columns still fit it.
inline void ExpectStatusColumnFitsEveryLanguage(CWnd& window, int languageBoxId, CListCtrl& list,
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
    ExpectColumnsFitTheList(list, columns);
  }
}

}  // namespace quandle::test
