// Join mode: the check-box list of files (add, delete, remove all, up, down), the join
// settings, and Merge.
#include "app/time_text.h"
#include "app/unique_name.h"
#include "audio_ui/join_settings_dlg.h"
#include "audio_ui/main_dlg.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/join_rows.h"

using namespace quandle::sound;

namespace {

// Columns of the join list.
// A row's item data is the file's size in bytes, for Merge's free-space check.
enum Column { kNumber = 0, kPath = 1, kStart = 2, kEnd = 3, kFormat = 4, kStatus = 5, kLengthMs = 6 };
constexpr int kColumnCount = 7;
constexpr const char* kFormatEntry = "MP3-MPEG Layer-3 Audio(*.mp3)";
constexpr const char* kZeroTime = "00:00:00.000";
constexpr const char* kTooManyFiles = "At most 9999 files can be joined at once. Please untick some files.";

// The extension of the output format entry: between its last '*' and the following ')'.
std::string FormatExtension(const std::string& entry) {
  const size_t star = entry.find_last_of('*');
  if (star == std::string::npos) return {};
  const size_t close = entry.find(')', star);
  return entry.substr(star + 1, close == std::string::npos ? std::string::npos : close - star - 1);
}

}  // namespace

void CVelmoraConverterDlg::AppendJoinRow(const quandle::sound::ProbeInfo& info) {
  const int row = m_joinList.GetItemCount();
  if (row > 0) m_joinList.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_joinList.InsertItem(row, std::to_string(row + 1));
  m_joinList.SetItemText(row, kPath, info.path);
  m_joinList.SetItemText(row, kStart, quandle::FormatTimeMs(info.startUs / 1000));
  m_joinList.SetItemText(row, kEnd, quandle::FormatTimeMs(info.durationUs / 1000));
  m_joinList.SetItemText(row, kFormat, kFormatEntry);
  m_joinList.SetItemText(row, kStatus, m_texts.Text("JIEMIAN", "zb"));
  m_joinList.SetItemText(row, kLengthMs, std::to_string(info.lengthUs / 1000));
  m_joinList.SetItemData(row, static_cast<UINT_PTR>(info.bytes));
  m_joinList.SetCheck(row, TRUE);
}

void CVelmoraConverterDlg::OnDeleteRow() {
  const int row = quandle::FirstSelectedRow(m_joinList);
  if (row < 0 || JobRunning()) return;
  quandle::DeleteRow(m_joinList, row);
}

void CVelmoraConverterDlg::OnDelete() {
  OnDeleteRow();
  StopPlayback();
  for (int id : {IDC_PLAY_TIME, IDC_LENGTH, IDC_START_TEXT, IDC_END_TEXT, IDC_CLIP_TIME}) SetText(id, kZeroTime);
}

void CVelmoraConverterDlg::OnRemoveAll() {
  if (JobRunning()) return;
  // Files still waiting to be listed go too, and the one being probed is dropped when it comes.
  if (!m_loadForCut && Loading()) {
    m_pendingLoad.clear();
    m_probesAsked.Clear();
  }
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

void CVelmoraConverterDlg::OnSetting() {
  CSettings settings(m_joinSettings, this);
  settings.DoModal();
}

void CVelmoraConverterDlg::OnMerge() {
  UpdateData(TRUE);
  StopPlayback();
  if (JobRunning() || Loading()) return;
  const int rows = m_joinList.GetItemCount();
  if (rows == 0) {
    Message(Tishi("qxtjsp"));
    return;
  }
  m_entryRow.clear();
  m_lastTickedRow = -1;
  for (int row = 0; row < rows; ++row) {
    if (!m_joinList.GetCheck(row)) continue;
    m_lastTickedRow = row;
    m_entryRow.push_back(row);
  }
  if (m_entryRow.size() < 2) {
    Message(Tishi("zslgwj"));
    return;
  }
  if (m_entryRow.size() > static_cast<size_t>(quandle::kMaxInputs)) {
    Message(kTooManyFiles);
    return;
  }
  uint64_t bytes = 0;
  for (int row : m_entryRow) bytes += m_joinList.GetItemData(row);
  if (!CheckOutputFolder(m_outputBoxText, bytes, FolderCheck::kJob)) return;
  m_outputFolder = m_outputBoxText;

  EnsureJob();
  m_filesDone = 0;
  quandle::JobRequest request;
  request.program = quandle::Program::Sound;
  request.join = true;
  for (int row : m_entryRow) {
    const double start = static_cast<double>(quandle::ParseTimeText(m_joinList.GetItemText(row, kStart))) / 1000.0;
    const double end = static_cast<double>(quandle::ParseTimeText(m_joinList.GetItemText(row, kEnd))) / 1000.0;
    request.inputs.push_back({m_joinList.GetItemText(row, kPath), "", start, end});
  }
  // The output is named after the first ticked file; a name without an extension still names it
  // (the join always writes MP3).
  const std::string extension = FormatExtension(m_format.GetLBText(std::max(0, m_format.GetCurSel())));
  m_outputPath = quandle::UniqueOutputPath(
      quandle::JoinPath(m_outputFolder, quandle::BaseNameOf(request.inputs.front().path) + extension));
  request.outputPath = m_outputPath;
  request.reencode = quandle::EncodeSettingsOf(m_joinSettings);
  StartJob(request);
}
