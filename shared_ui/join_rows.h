// Row operations of the check-box join lists of both main windows, as list controls: column 0
// holds each row's 1-based position. The rows' data is the window's JoinListModel. User-interface
// thread.
#pragma once

#include <string>
#include <vector>

#include "platform/list_ctrl.h"

namespace quandle {

// The first selected row, -1 when none.
int FirstSelectedRow(const CListCtrl& list);
// Writes the positions into column 0 from `row` to the end.
void RenumberRows(CListCtrl& list, int row);
// Deletes `row`, renumbers, and selects the row now at its place (the last row when it was the
// last); the list gets the keyboard focus when rows remain.
void DeleteRow(CListCtrl& list, int row);

}  // namespace quandle
