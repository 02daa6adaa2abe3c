// Row operations of the check-box join lists of both main windows: column 0 holds each row's
// 1-based position, the other columns the row's data. User-interface thread.
#pragma once

#include <string>
#include <vector>

#include "engine/conversion_job.h"
#include "platform/list_ctrl.h"

namespace quandle {

// The first selected row, -1 when none.
int FirstSelectedRow(const CListCtrl& list);
// Writes the positions into column 0 from `row` to the end.
void RenumberRows(CListCtrl& list, int row);
// Moves `row` to `to` with the texts of its `columns` columns, its tick and its item data,
// renumbers, and gives the moved row the focus and the selection.
void MoveRow(CListCtrl& list, int row, int to, int columns);
// Deletes `row`, renumbers, and selects the row now at its place (the last row when it was the
// last); the list gets the keyboard focus when rows remain.
void DeleteRow(CListCtrl& list, int row);

// The join list as a join job moves on; `entryRow`[n] is the list row of job entry n.
// FollowJoin is the job timer's step for entry `index` - 1 having ended: a failed one shows
// `failedText` in `statusColumn`; a done one makes every entry before `index` whose row is still
// ticked show `doneText` and lose its tick, and gives *filesDone = `index`. FinishJoin does the
// same for every entry once the job has ended and gives *filesDone the number of done entries.
void FollowJoin(CListCtrl& list, const std::vector<int>& entryRow, const ConversionJob& job, int index,
                int statusColumn, const std::string& doneText, const std::string& failedText, int* filesDone);
void FinishJoin(CListCtrl& list, const std::vector<int>& entryRow, const ConversionJob& job, int statusColumn,
                const std::string& doneText, const std::string& failedText, int* filesDone);

}  // namespace quandle
