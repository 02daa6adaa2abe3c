// Join mode: the join list's rows as shown, and Merge.
#include <cstdio>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "engine/video_direct_join_rule.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "video_ui/main_dlg.h"
#include "video_ui/output_catalogue.h"

using namespace quandle::clip;

namespace {

// Columns of the join list (it shows the rows of the window's JoinListModel).
enum Column { kNumber = 0, kPath, kFormat, kLength, kFrameSize, kBitRate, kFrameRate, kStatus };
// Given as the format of every input and as the muxer only when a direct join is chosen and every
// ticked file carries PCM sound in MP4; otherwise both stay empty.
constexpr const char* kMovFormat = "mov";

// 1920 and 1080 give "1920x1080"; used for the list's frame-size column and as the third and
// fourth arguments of the refusal texts.
std::string FrameSizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Why `files` cannot be joined directly, naming the two files and what differs; "" when they can.
std::string DirectJoinRefusalText(const quandle::LanguageTable& texts,
                                  const std::vector<quandle::video::JoinCandidate>& files) {
  using quandle::video::JoinDifference;
  // verdict.file and verdict.reference are indexes into `files`, read only after the verdict has
  // refused.
  const quandle::video::DirectJoinVerdict verdict = quandle::video::CheckDirectJoin(files);
  if (verdict.allowed()) return {};
  const quandle::video::JoinCandidate& file = files[verdict.file];
  const quandle::video::JoinCandidate& reference = files[verdict.reference];
  // The text key kept for a difference value that no case below names.
  const char* key = "bnzjhb";
  switch (verdict.difference) {
    case JoinDifference::None: return {};
    // This text takes one argument only, the refused file's name.
    case JoinDifference::RealMedia:
      return quandle::FormatText(texts.Text("TISHI", "zjrm"), {quandle::FileNameOf(file.path)});
    case JoinDifference::FileType: key = "zjlx"; break;
    case JoinDifference::FrameSize: key = "zjdx"; break;
    case JoinDifference::Profile: key = "zjpz"; break;
    case JoinDifference::StreamSet: key = "zjll"; break;
    case JoinDifference::VideoCodec: key = "zjspbm"; break;
    case JoinDifference::PixelFormat: key = "zjxs"; break;
    case JoinDifference::VideoSetUp: key = "zjspsz"; break;
    case JoinDifference::SoundCodec: key = "zjypbm"; break;
    case JoinDifference::SampleRate: key = "zjcyl"; break;
    case JoinDifference::Channels: key = "zjsd"; break;
    case JoinDifference::SoundSetUp: key = "zjypsz"; break;
  }
  // Every other key's text gets four arguments in this order: the reference's name, the refused
  // file's name, then their frame sizes.
  return quandle::FormatText(texts.Text("TISHI", key),
                             {quandle::FileNameOf(reference.path), quandle::FileNameOf(file.path),
                              FrameSizeText(reference.width, reference.height), FrameSizeText(file.width, file.height)});
}

}  // namespace

void CClipTrimmerDlg::ShowJoinRow(int row, bool inserted) {
  const quandle::JoinRow& r = m_joinRows.Row(row);
  if (inserted) {
    // Inserting a row past the first clears row 0's selection.
    if (row > 0) m_joinList.SetItemState(0, 0, LVIS_SELECTED);
    // Once any row exists the large Add button is hidden; the handle check skips this before the
    // button's window exists.
    if (m_btnAdd.GetSafeHwnd() != nullptr) m_btnAdd.ShowWindow(SW_HIDE);
    m_joinList.InsertItem(row, std::to_string(row + 1));
  } else {
    m_joinList.SetItemText(row, kNumber, std::to_string(row + 1));
  }
  // Stays empty when the denominator is 0, so the column then reads just "fps"; 30000/1001 prints
  // "29.97", 25/1 prints "25.00".
  char frameRate[32] = "";
  if (r.frameRateDen != 0) {
    std::snprintf(frameRate, sizeof frameRate, "%5.2f",
                  static_cast<double>(r.frameRateNum) / static_cast<double>(r.frameRateDen));
  }
  quandle::SetRowPath(m_joinList, row, kPath, r.path);
  m_joinList.SetItemText(row, kFormat, r.format);
  m_joinList.SetItemText(row, kLength, quandle::FormatTimeMs(r.lengthMs));
  m_joinList.SetItemText(row, kFrameSize, FrameSizeText(r.width, r.height));
  // Integer division truncates: 1500 bits/s shows "1kbps", 999 shows "0kbps".
  m_joinList.SetItemText(row, kBitRate, std::to_string(r.videoBitRate / 1000) + "kbps");
  m_joinList.SetItemText(row, kFrameRate, std::string(frameRate) + "fps");
  m_joinList.SetItemText(row, kStatus, StatusText(r));
  m_joinList.SetCheck(row, r.ticked ? TRUE : FALSE);
  // Only an insertion repaints the whole list.
  if (inserted) m_joinList.Invalidate();
}

void CClipTrimmerDlg::OnMerge() {
  // Pulls the controls' values into members before the checks; any refusal, or no rows to join,
  // ends Merge here.
  UpdateData(TRUE);
  if (!ReadyForAction()) return;
  const std::optional<std::vector<int>> rows = RowsToJoin();
  if (!rows) return;
  std::vector<quandle::video::JoinCandidate> candidates;
  bool allPcmInMp4 = true;  // every ticked file, the first included
  for (int row : *rows) {
    const quandle::JoinRow& r = m_joinRows.Row(row);
    candidates.push_back({r.path, r.width, r.height, r.profile, r.streams});
    allPcmInMp4 = allPcmInMp4 && r.pcmInMp4;
  }
  const std::string refusal = DirectJoinRefusalText(m_texts, candidates);
  const bool directPossible = refusal.empty();
  quandle::video::OutputChoice choice;
  // A non-empty refusal makes the dialog disallow the direct copy; the proposed name is the first
  // ticked file's base name, and the ticked rows' bytes are what the output needs.
  if (!AskJoinSettings(refusal, quandle::BaseNameOf(candidates.front().path), m_joinRows.TickedBytes(), &choice)) {
    return;
  }
  // Re-encodes unless the user chose direct and the files allow it; the PCM copy further needs
  // every ticked file to have PCM in MP4.
  const bool reencode = !(choice.direct && directPossible);
  const bool pcmCopy = !reencode && allPcmInMp4;

  // Nothing starts when a job is already running once the dialog has closed.
  if (JobRunning()) return;
  quandle::JobRequest request;
  request.program = quandle::Program::Clip;
  request.join = true;
  for (int row : *rows) {
    const quandle::JoinRow& r = m_joinRows.Row(row);
    // Each input's length in seconds: 90500 ms gives 90.5.
    request.inputs.push_back({r.path, pcmCopy ? kMovFormat : "", 0, static_cast<double>(r.lengthMs) / 1000.0});
  }
  // A copy keeps the container of the first file (its extension; the format's when it has none).
  std::string extension = choice.extension;
  if (!reencode) {
    extension = quandle::ExtensionOf(request.inputs.front().path);
    // A re-encode keeps the dialog's extension.
    if (extension.empty()) extension = choice.extension;
  }
  m_outputFolder = choice.folder;
  // A typed extension matching the output's is dropped before it is added again ("x.MP4" with
  // ".mp4" gives "x.mp4"); UniqueOutputPath then picks a path not yet in use. The folder is kept
  // for opening it when the job is done.
  m_outputPath = quandle::UniqueOutputPath(
      quandle::JoinPath(choice.folder, quandle::clip::WithoutExtension(choice.fileName, extension) + extension));
  request.outputPath = m_outputPath;
  request.muxer = pcmCopy ? kMovFormat : "";
  // Encoding settings go into the request only for a re-encode.
  if (reencode) request.reencode = choice.settings;
  // A refusal is reported by StartJob itself, so its result is not needed here.
  StartJob(request);
}
