// Join mode: the check-box list of files (add, delete, remove all, up, down), the join
// settings, and Merge.
#include <sys/stat.h>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "audio_ui/join_settings_dlg.h"
#include "audio_ui/main_dlg.h"
#include "res/sound/resource_ids.h"

using namespace quandle::sound;

namespace {

// Columns of the join list.
enum Column { kNumber = 0, kPath = 1, kStart = 2, kEnd = 3, kFormat = 4, kStatus = 5, kLengthMs = 6 };
constexpr int kColumnCount = 7;
constexpr const char* kFormatEntry = "MP3-MPEG Layer-3 Audio(*.mp3)";
constexpr const char* kZeroTime = "00:00:00.000";
constexpr const char* kTooManyFiles = "At most 9999 files can be joined at once. Please untick some files.";
constexpr int32_t kMp3CodecId = 86017;

uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The extension of the output format entry: between its last '*' and the following ')'.
std::string FormatExtension(const std::string& entry) {
  const size_t star = entry.find_last_of('*');
  if (star == std::string::npos) return {};
  const size_t close = entry.find(')', star);
  return entry.substr(star + 1, close == std::string::npos ? std::string::npos : close - star - 1);
}

}  // namespace

void CVelmoraConverterDlg::AppendJoinRow(const std::string& path) {
  const quandle::ConversionJob& job = *m_job;
  const int row = m_joinList.GetItemCount();
  if (row > 0) m_joinList.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_joinList.InsertItem(row, std::to_string(row + 1));
  m_joinList.SetItemText(row, kPath, path);
  m_joinList.SetItemText(row, kStart, quandle::FormatTimeMs(job.sourceStartUs / 1000));
  m_joinList.SetItemText(row, kEnd, quandle::FormatTimeMs(job.sourceDurationUs / 1000));
  m_joinList.SetItemText(row, kFormat, kFormatEntry);
  m_joinList.SetItemText(row, kStatus, m_texts.Text("JIEMIAN", "zb"));
  m_joinList.SetItemText(row, kLengthMs, std::to_string(job.sourceLengthUs / 1000));
  m_joinList.SetCheck(row, TRUE);
}

int CVelmoraConverterDlg::SelectedRow() const {
  POSITION pos = m_joinList.GetFirstSelectedItemPosition();
  return pos == nullptr ? -1 : m_joinList.GetNextSelectedItem(pos);
}

void CVelmoraConverterDlg::RenumberFrom(int row) {
  for (int i = row; i < m_joinList.GetItemCount(); ++i) m_joinList.SetItemText(i, kNumber, std::to_string(i + 1));
}

void CVelmoraConverterDlg::OnDeleteRow() {
  const int row = SelectedRow();
  if (row < 0 || JobRunning()) return;
  m_joinList.DeleteItem(row);
  RenumberFrom(row);
  const int count = m_joinList.GetItemCount();
  if (count > 0) {
    const int next = std::min(row, count - 1);
    m_joinList.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_joinList.SetFocus();
  }
}

void CVelmoraConverterDlg::OnDelete() {
  OnDeleteRow();
  StopPlayback();
  for (int id : {IDC_PLAY_TIME, IDC_LENGTH, IDC_START_TEXT, IDC_END_TEXT, IDC_CLIP_TIME}) SetText(id, kZeroTime);
}

void CVelmoraConverterDlg::OnRemoveAll() {
  if (JobRunning()) return;
  m_joinList.DeleteAllItems();
}

void CVelmoraConverterDlg::MoveRow(int row, int to) {
  std::string texts[kColumnCount];
  for (int c = 0; c < kColumnCount; ++c) texts[c] = m_joinList.GetItemText(row, c);
  const BOOL ticked = m_joinList.GetCheck(row);
  m_joinList.DeleteItem(row);
  m_joinList.InsertItem(to, texts[kNumber]);
  for (int c = 1; c < kColumnCount; ++c) m_joinList.SetItemText(to, c, texts[c]);
  m_joinList.SetCheck(to, ticked);
  RenumberFrom(std::min(row, to));
  m_joinList.SetFocus();
  m_joinList.SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CVelmoraConverterDlg::OnUp() {
  const int row = SelectedRow();
  if (row < 1 || JobRunning()) return;
  MoveRow(row, row - 1);
}

void CVelmoraConverterDlg::OnDown() {
  const int row = SelectedRow();
  if (row < 0 || row + 1 >= m_joinList.GetItemCount() || JobRunning()) return;
  MoveRow(row, row + 1);
}

void CVelmoraConverterDlg::OnSetting() {
  CSettings settings(m_joinSettings, this);
  settings.DoModal();
}

void CVelmoraConverterDlg::OnMerge() {
  UpdateData(TRUE);
  StopPlayback();
  if (JobRunning()) return;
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
  for (int row : m_entryRow) bytes += FileSize(m_joinList.GetItemText(row, kPath));
  if (!CheckOutputFolder(m_outputBoxText, bytes, FolderCheck::kJob)) return;
  m_outputFolder = m_outputBoxText;

  EnsureJob();
  quandle::ConversionJob& job = *m_job;
  const int count = static_cast<int>(m_entryRow.size());
  m_filesDone = 0;
  job.fileCount = job.inputCount = count;
  job.percent = -1;
  job.totalSeconds = 0;
  job.inputPaths.assign(static_cast<size_t>(count), {});
  job.inputFormats.assign(static_cast<size_t>(count), {});
  job.startSeconds.assign(static_cast<size_t>(count), 0);
  job.endSeconds.assign(static_cast<size_t>(count), 0);
  job.durationSeconds.assign(static_cast<size_t>(count), 0);
  job.outputPaths.assign(static_cast<size_t>(count), {});
  job.outputFormat.clear();
  std::string folder = m_outputFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string extension = FormatExtension(m_format.GetLBText(std::max(0, m_format.GetCurSel())));
  for (int k = 0; k < count; ++k) {
    const int row = m_entryRow[static_cast<size_t>(k)];
    const std::string path = m_joinList.GetItemText(row, kPath);
    job.inputPaths[static_cast<size_t>(k)] = path;
    const double start = static_cast<double>(quandle::ParseTimeText(m_joinList.GetItemText(row, kStart))) / 1000.0;
    const double end = static_cast<double>(quandle::ParseTimeText(m_joinList.GetItemText(row, kEnd))) / 1000.0;
    job.startSeconds[static_cast<size_t>(k)] = start;
    job.endSeconds[static_cast<size_t>(k)] = end;
    job.durationSeconds[static_cast<size_t>(k)] = end - start;
    job.totalSeconds = static_cast<int32_t>(end - start + job.totalSeconds);
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A name without an extension still names the output (the join always writes MP3).
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    m_outputPath = quandle::UniqueOutputPath(folder + (folder == "/" ? "" : "/") + base + extension);
    job.outputPaths[static_cast<size_t>(k)] = m_outputPath;
    job.audioBitRate = m_joinSettings.bitRate;
    job.sampleRate = m_joinSettings.sampleRate;
    job.channels = m_joinSettings.channels;
    job.audioCodecId = kMp3CodecId;
  }
  // The output is named after the first ticked file.
  m_outputPath = job.outputPaths[0];
  job.currentIndex = -1;
  job.cancelRequested = false;
  job.percent = 0;
  job.joinMode = true;
  job.reencode = true;
  m_jobIsReencodingCut = false;
  StartJob();
}
