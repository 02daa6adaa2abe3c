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
  const UINT_PTR data = list.GetItemData(row);
  list.DeleteItem(row);
  list.InsertItem(to, texts[0]);
  for (int c = 1; c < columns; ++c) list.SetItemText(to, c, texts[static_cast<size_t>(c)]);
  list.SetCheck(to, ticked);
  list.SetItemData(to, data);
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

namespace {

void MarkDone(CListCtrl& list, int row, int statusColumn, const std::string& doneText) {
  if (!list.GetCheck(row)) return;
  list.SetItemText(row, statusColumn, doneText);
  list.SetCheck(row, FALSE);
}

}  // namespace

void FollowJoin(CListCtrl& list, const std::vector<int>& entryRow, const ConversionJob& job, int index,
                int statusColumn, const std::string& doneText, const std::string& failedText, int* filesDone) {
  const int entries = static_cast<int>(entryRow.size());
  if (index <= 0 || index > entries) return;
  const FileState state = job.fileState[static_cast<size_t>(index - 1)].load(std::memory_order_acquire);
  if (state == FileState::Failed) {
    list.SetItemText(entryRow[static_cast<size_t>(index - 1)], statusColumn, failedText);
  } else if (state == FileState::Done) {
    *filesDone = index;
    for (int k = 0; k < index; ++k) MarkDone(list, entryRow[static_cast<size_t>(k)], statusColumn, doneText);
  }
}

void FinishJoin(CListCtrl& list, const std::vector<int>& entryRow, const ConversionJob& job, int statusColumn,
                const std::string& doneText, const std::string& failedText, int* filesDone) {
  const int files = std::min<int>(job.fileCount, static_cast<int>(entryRow.size()));
  int done = 0;
  for (int k = 0; k < files; ++k) {
    const int row = entryRow[static_cast<size_t>(k)];
    const FileState state = job.fileState[static_cast<size_t>(k)].load();
    if (state == FileState::Done) {
      ++done;
      MarkDone(list, row, statusColumn, doneText);
    } else if (state == FileState::Failed) {
      list.SetItemText(row, statusColumn, failedText);
    }
  }
  *filesDone = done;
}

}  // namespace quandle
