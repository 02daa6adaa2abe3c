#include "shared_ui/join_rows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quandle {

int FirstSelectedRow(const CListCtrl& list) {
  POSITION pos = list.GetFirstSelectedItemPosition();
  return pos == nullptr ? -1 : list.GetNextSelectedItem(pos);
}

void RenumberRows(CListCtrl& list, int row) {
  for (int i = std::max(row, 0); i < list.GetItemCount(); ++i) list.SetItemText(i, 0, std::to_string(i + 1));
}

void MoveRow(CListCtrl& list, int row, int to, int columns) {
  std::vector<std::string> texts(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) texts[static_cast<size_t>(c)] = list.GetItemText(row, c);
  const BOOL ticked = list.GetCheck(row);
  list.DeleteItem(row);
  list.InsertItem(to, texts[0]);
  for (int c = 1; c < columns; ++c) list.SetItemText(to, c, texts[static_cast<size_t>(c)]);
  list.SetCheck(to, ticked);
  RenumberRows(list, std::min(row, to));
  list.SetFocus();
  list.SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void DeleteRow(CListCtrl& list, int row) {
  list.DeleteItem(row);
  RenumberRows(list, row);
  const int count = list.GetItemCount();
  if (count > 0) {
    list.SetItemState(std::min(row, count - 1), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
  }
}

}  // namespace quandle
