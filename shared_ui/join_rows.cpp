/*
 * Keeps column 0 of a list control numbered from 1 after rows change, and moves the selection to a
 * neighbouring row after a delete.
 */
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
  // A negative row starts at 0; starting at row 2 of 5 writes "3", "4" and "5".
  for (int i = std::max(row, 0); i < list.GetItemCount(); ++i) list.SetItemText(i, 0, std::to_string(i + 1));
}

void DeleteRow(CListCtrl& list, int row) {
  list.DeleteItem(row);
  RenumberRows(list, row);
  const int count = list.GetItemCount();
  if (count > 0) {
    // Deleting index 3 of 4 rows selects the new last row, index 2.
    list.SetItemState(std::min(row, count - 1), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
  }
}

}  // namespace quandle
