// Join mode: the join list's rows as shown, the join settings, and Merge.
#include "app/time_text.h"
#include "app/unique_name.h"
#include "audio_ui/join_settings_dlg.h"
#include "audio_ui/main_dlg.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/job_progress_text.h"

using namespace quandle::sound;

namespace {

// Columns of the join list (it shows the rows of the window's JoinListModel).
enum Column { kNumber = 0, kPath = 1, kStart = 2, kEnd = 3, kStatus = 4 };
constexpr const char* kZeroTime = "00:00:00.000";

// The extension of the output format entry: between its last '*' and the following ')'.
std::string FormatExtension(const std::string& entry) {
  const size_t star = entry.find_last_of('*');
  if (star == std::string::npos) return {};
  const size_t close = entry.find(')', star);
  return entry.substr(star + 1, close == std::string::npos ? std::string::npos : close - star - 1);
}

}  // namespace

void CSoundTrimmerDlg::ShowJoinRow(int row, bool inserted) {
  const quandle::JoinRow& r = m_joinRows.Row(row);
  if (inserted) {
    if (row > 0) m_joinList.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_joinList.InsertItem(row, std::to_string(row + 1));
  } else {
    m_joinList.SetItemText(row, kNumber, std::to_string(row + 1));
  }
  quandle::SetRowPath(m_joinList, row, kPath, r.path);
  m_joinList.SetItemText(row, kStart, quandle::FormatTimeMs(r.startMs));
  m_joinList.SetItemText(row, kEnd, quandle::FormatTimeMs(r.endMs));
  m_joinList.SetItemText(row, kStatus, StatusText(r));
  m_joinList.SetCheck(row, r.ticked ? TRUE : FALSE);
}

void CSoundTrimmerDlg::OnDelete() {
  DeleteSelectedRow();
  StopPlayback();
  for (int id : {IDC_PLAY_TIME, IDC_LENGTH, IDC_START_TEXT, IDC_END_TEXT, IDC_CLIP_TIME}) SetText(id, kZeroTime);
}

void CSoundTrimmerDlg::OnSetting() {
  CSettings settings(m_joinSettings, this);
  settings.DoModal();
}

void CSoundTrimmerDlg::OnMerge() {
  UpdateData(TRUE);
  if (!ReadyForAction()) return;
  StopPlayback();
  const std::optional<std::vector<int>> rows = RowsToJoin();
  if (!rows) return;
  const std::string folder = OutputFolderFromBox();
  if (!CheckOutputFolder(folder, m_joinRows.TickedBytes(), FolderCheck::kJob)) return;
  m_outputFolder = folder;

  quandle::JobRequest request;
  request.program = quandle::Program::Sound;
  request.join = true;
  for (int row : *rows) {
    const quandle::JoinRow& r = m_joinRows.Row(row);
    request.inputs.push_back({r.path, "", static_cast<double>(r.startMs) / 1000.0, static_cast<double>(r.endMs) / 1000.0});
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
