/*
 * Keeps the rows in a vector. For a running join, jobRows_ maps each job entry (the engine's input
 * index) to the row index captured at StartJob. MarkEntry and MarkEndedEarly translate an entry to
 * its row, change its status and return that row, so the window redraws only the row that changed.
 */
#include "shared_ui/join_list_model.h"

namespace quandle {

bool JoinListModel::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  rows_.erase(rows_.begin() + index);
  return true;
}

bool JoinListModel::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) return false;
  // After the erase the row is inserted at `to`, so it ends at index `to`; moving 0 to 2 in A B C
  // gives B C A.
  JoinRow row = std::move(rows_[static_cast<size_t>(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(row));
  return true;
}

void JoinListModel::SetTicked(int index, bool ticked) {
  if (index >= 0 && index < Count()) rows_[static_cast<size_t>(index)].ticked = ticked;
}

std::vector<int> JoinListModel::TickedRows() const {
  std::vector<int> ticked;
  for (int i = 0; i < Count(); ++i) {
    if (rows_[static_cast<size_t>(i)].ticked) ticked.push_back(i);
  }
  return ticked;
}

uint64_t JoinListModel::TickedBytes() const {
  uint64_t bytes = 0;
  for (const JoinRow& row : rows_) {
    if (row.ticked) bytes += row.bytes;
  }
  return bytes;
}

const std::vector<int>& JoinListModel::StartJob() {
  // A copy taken at the start, so ticks changed later do not change the job's entries.
  jobRows_ = TickedRows();
  return jobRows_;
}

int JoinListModel::MarkEntry(int entry, FileState state) {
  if (entry < 0 || entry >= static_cast<int>(jobRows_.size())) return -1;
  const int index = jobRows_[static_cast<size_t>(entry)];
  // Guards against a row that has gone since the job began, such as after Clear.
  if (index >= Count()) return -1;
  JoinRow& row = rows_[static_cast<size_t>(index)];
  if (state == FileState::Done) {
    // A row already done and unticked is left alone and returns -1, so repeated timer calls redraw
    // nothing; unticking leaves the row out of the next join.
    if (row.status == JoinRow::Status::Done && !row.ticked) return -1;
    row.status = JoinRow::Status::Done;
    row.ticked = false;
    row.endedAtMs = -1;
    return index;
  }
  if (state == FileState::Failed) {
    // A plain failure is reported once; a row that MarkEndedEarly marked loses its time here.
    if (row.status == JoinRow::Status::Failed && row.endedAtMs < 0) return -1;
    row.status = JoinRow::Status::Failed;
    row.endedAtMs = -1;
    return index;
  }
  // Pending, or any other state, changes nothing.
  return -1;
}

int JoinListModel::MarkEndedEarly(int entry, int64_t ms) {
  if (entry < 0 || entry >= static_cast<int>(jobRows_.size())) return -1;
  const int index = jobRows_[static_cast<size_t>(entry)];
  if (index >= Count()) return -1;
  JoinRow& row = rows_[static_cast<size_t>(index)];
  row.status = JoinRow::Status::Failed;
  // Negative times are stored as 0, so endedAtMs >= 0 always means the file ended early.
  row.endedAtMs = ms < 0 ? 0 : ms;
  return index;
}

}  // namespace quandle
