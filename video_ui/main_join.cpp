// Join mode: the check-box list of files (add, delete, remove all, up, down) and Merge.
#include <cstdio>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "engine/video_direct_join_rule.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/join_rows.h"
#include "video_ui/main_dlg.h"

using namespace quandle::clip;

namespace {

// Columns of the join list; the last two are hidden (width 0) and carry data for Merge, as does
// each row's item data: the file's size in bytes, for the free-space check.
enum Column {
  kNumber = 0, kPath, kFormat, kLength, kFrameSize, kBitRate, kFrameRate, kStatus, kProfile, kPcmInMp4,
  kColumnCount
};
constexpr const char* kTooManyFiles = "At most 9999 files can be joined at once. Please untick some files.";
constexpr const char* kMovFormat = "mov";

}  // namespace

void CVelmoraConverterDlg::AppendJoinRow(const quandle::video::ProbeInfo& info) {
  const int row = m_joinList.GetItemCount();
  if (row > 0) m_joinList.SetItemState(0, 0, LVIS_SELECTED);
  std::string extension = quandle::ExtensionOf(info.path);
  if (!extension.empty()) extension.erase(0, 1);
  char frameRate[32] = "";
  if (info.frameRateDen != 0) {
    std::snprintf(frameRate, sizeof frameRate, "%5.2f",
                  static_cast<double>(info.frameRateNum) / static_cast<double>(info.frameRateDen));
  }
  m_joinList.InsertItem(row, std::to_string(row + 1));
  m_joinList.SetItemText(row, kPath, info.path);
  m_joinList.SetItemText(row, kFormat, extension);
  m_joinList.SetItemText(row, kLength, quandle::FormatTimeMs(info.lengthUs / 1000));
  m_joinList.SetItemText(row, kFrameSize, std::to_string(info.width) + "*" + std::to_string(info.height));
  m_joinList.SetItemText(row, kBitRate, std::to_string(info.videoBitRate / 1000) + "kbps");
  m_joinList.SetItemText(row, kFrameRate, std::string(frameRate) + "fps");
  m_joinList.SetItemText(row, kStatus, m_texts.Text("JIEMIAN", "zb"));
  m_joinList.SetItemText(row, kProfile, std::to_string(info.profile));
  m_joinList.SetItemText(row, kPcmInMp4, info.pcmInMp4 ? "1" : "0");
  m_joinList.SetItemData(row, static_cast<UINT_PTR>(info.bytes));
  m_joinList.SetCheck(row, TRUE);
  m_joinList.Invalidate();
}

void CVelmoraConverterDlg::OnDelete() {
  const int row = quandle::FirstSelectedRow(m_joinList);
  if (row < 0 || JobRunning()) return;
  quandle::DeleteRow(m_joinList, row);
}

void CVelmoraConverterDlg::OnRemoveAll() {
  if (JobRunning()) return;
  m_joinList.DeleteAllItems();
}

void CVelmoraConverterDlg::OnUp() {
  const int row = quandle::FirstSelectedRow(m_joinList);
  if (row < 1 || JobRunning()) return;
  quandle::MoveRow(m_joinList, row, row - 1, kColumnCount);
}

void CVelmoraConverterDlg::OnDown() {
  const int row = quandle::FirstSelectedRow(m_joinList);
  if (row < 0 || row + 1 >= m_joinList.GetItemCount() || JobRunning()) return;
  quandle::MoveRow(m_joinList, row, row + 1, kColumnCount);
}

void CVelmoraConverterDlg::OnMerge() {
  UpdateData(TRUE);
  if (JobRunning() || Loading()) return;
  const int rows = m_joinList.GetItemCount();
  if (rows == 0) {
    Message(Tishi("qxtjsp"));
    return;
  }
  m_entryRow.clear();
  std::vector<quandle::video::JoinCandidate> candidates;
  bool allPcmInMp4 = true;  // every ticked file, the first included
  for (int row = 0; row < rows; ++row) {
    if (!m_joinList.GetCheck(row)) continue;
    m_entryRow.push_back(row);
    quandle::video::JoinCandidate c;
    c.path = m_joinList.GetItemText(row, kPath);
    std::sscanf(m_joinList.GetItemText(row, kFrameSize).c_str(), "%d*%d", &c.width, &c.height);
    c.profile = std::atoi(m_joinList.GetItemText(row, kProfile).c_str());
    candidates.push_back(std::move(c));
    if (m_joinList.GetItemText(row, kPcmInMp4) != "1") allPcmInMp4 = false;
  }
  if (m_entryRow.size() < 2) {
    Message(Tishi("zslgwj"));
    return;
  }
  if (m_entryRow.size() > static_cast<size_t>(quandle::kMaxInputs)) {
    Message(kTooManyFiles);
    return;
  }
  const bool directPossible = quandle::video::DirectJoinRefusal(candidates).empty();
  uint64_t requiredBytes = 0;
  for (int row : m_entryRow) requiredBytes += m_joinList.GetItemData(row);
  quandle::video::OutputChoice choice;
  if (!AskJoinSettings(directPossible, quandle::BaseNameOf(candidates.front().path), requiredBytes, &choice)) return;
  const bool reencode = !(choice.direct && directPossible);
  const bool pcmCopy = !reencode && allPcmInMp4;

  if (JobRunning()) return;
  m_filesDone = 0;
  quandle::JobRequest request;
  request.program = quandle::Program::Clip;
  request.join = true;
  for (int row : m_entryRow) {
    const double seconds = static_cast<double>(quandle::ParseTimeText(m_joinList.GetItemText(row, kLength))) / 1000.0;
    request.inputs.push_back({m_joinList.GetItemText(row, kPath), pcmCopy ? kMovFormat : "", 0, seconds});
  }
  // A copy keeps the container of the first file (its extension; the format's when it has none).
  std::string extension = choice.extension;
  if (!reencode) {
    extension = quandle::ExtensionOf(request.inputs.front().path);
    if (extension.empty()) extension = choice.extension;
  }
  m_outputFolder = choice.folder;
  m_outputPath = quandle::UniqueOutputPath(quandle::JoinPath(choice.folder, choice.fileName + extension));
  request.outputPath = m_outputPath;
  request.muxer = pcmCopy ? kMovFormat : "";
  if (reencode) request.reencode = choice.settings;
  StartJob(request);
}
