// JoinListModel: the join list of a main window as data. Each row is a struct (the file, what its
// probe found, its tick and its status); the window's list control only shows the rows, and Merge
// reads them from here, never from displayed text. The rows a join job takes are remembered when
// it starts, so the list can follow the job by the engine's per-input states.
//
// Plain data, no display: tested without one. User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion_job.h"
#include "engine/media_probe.h"

namespace quandle {

struct JoinRow {
  enum class Status { Waiting, Done, Failed };

  std::string path;       // UTF-8
  std::string format;     // the name's extension without its point ("mp4"; "" without one)
  int64_t startMs = 0;    // the range the join takes: the whole file
  int64_t endMs = 0;
  int64_t lengthMs = 0;
  uint64_t bytes = 0;     // size when probed (Merge's free-space check)
  // Files with video.
  int width = 0;
  int height = 0;
  int32_t videoBitRate = 0;  // bits per second
  int frameRateNum = 0;
  int frameRateDen = 0;
  int profile = 0;
  bool pcmInMp4 = false;  // PCM sound in an MP4 (a direct join then writes MOV)
  // The streams as the probe found them: whether the file can be joined by copying.
  std::vector<StreamSignature> streams;
  bool ticked = true;
  Status status = Status::Waiting;
  // Failed because the file ended early: where its sound and pictures ended, ms; -1 otherwise.
  int64_t endedAtMs = -1;
  bool operator==(const JoinRow&) const = default;
};

class JoinListModel {
 public:
  int Count() const { return static_cast<int>(rows_.size()); }
  const JoinRow& Row(int index) const { return rows_[static_cast<size_t>(index)]; }
  const std::vector<JoinRow>& Rows() const { return rows_; }

  void Append(JoinRow row) { rows_.push_back(std::move(row)); }
  // False for an index outside the list.
  bool Remove(int index);
  void Clear() { rows_.clear(); }
  // Moves row `from` to `to`; false when either is outside the list.
  bool Move(int from, int to);
  void SetTicked(int index, bool ticked);

  // The ticked rows, in list order, and the bytes they hold.
  std::vector<int> TickedRows() const;
  uint64_t TickedBytes() const;

  // ---- A join job over the ticked rows ----
  // Remembers the ticked rows as the job's inputs, in order, and returns them.
  const std::vector<int>& StartJob();
  const std::vector<int>& JobRows() const { return jobRows_; }
  // Input `entry` of the job ended as `state`: Done marks its row done and unticks it, Failed
  // marks it failed; Pending changes nothing. Returns the row that changed, -1 for none.
  int MarkEntry(int entry, FileState state);
  // Input `entry` of the job failed because its file ended at `ms`: its row is failed and says
  // where. Returns the row, -1 for none.
  int MarkEndedEarly(int entry, int64_t ms);

 private:
  std::vector<JoinRow> rows_;
  std::vector<int> jobRows_;
};

}  // namespace quandle
