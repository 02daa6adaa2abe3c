// Cut mode's points and Convert: Start Point, End Point, typed times, the clip length, and the
// cut job with its settings dialog (reopened offering only the indirect cut after a failure).
#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "app/time_text.h"
#include "app/unique_name.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "video_ui/direct_cut_start.h"
#include "video_ui/main_dlg.h"
#include "video_ui/output_catalogue.h"

using quandle::EditorMs;
using quandle::SetEditorMs;
using namespace quandle::clip;

namespace {
// RealMedia cannot be copied into a new file: its cut is always re-encoded.
constexpr const char* kRealMediaExtension = ".rmvb";
constexpr const char* kMovFormat = "mov";
}  // namespace

void CClipTrimmerDlg::OnConvert() {
  UpdateData(TRUE);
  if (!ReadyForAction()) return;
  if (m_currentFile.empty()) {
    Message(Tishi("qxtjsp"));
    return;
  }
  StopPlayback();
  const int64_t s = EditorMs(m_startTime);
  const int64_t e = EditorMs(m_endTime);
  if (e <= s) {
    Message(Tishi("sjbd"));
    return;
  }
  const bool realMedia = strcasecmp(quandle::ExtensionOf(m_currentFile).c_str(), kRealMediaExtension) == 0;
  // A name without an extension is proposed whole.
  quandle::video::OutputChoice choice;
  if (!AskCutSettings(m_directAllowed && !realMedia, quandle::BaseNameOf(m_currentFile),
                      m_loadedBytes, &choice)) {
    return;
  }
  StartCut(choice, s, e);
}

LRESULT CClipTrimmerDlg::OnReconvert(WPARAM, LPARAM) {
  if (!m_closing) OnConvert();
  return 0;
}

void CClipTrimmerDlg::StartCut(const quandle::video::OutputChoice& choice, int64_t startMs, int64_t endMs) {
  if (JobRunning()) return;
  const bool reencode = !choice.direct && !choice.exact;
  // A copy (and an exact cut, which copies all but its ends) keeps the input's container: its own extension, else the container's usual one.
  std::string extension = choice.extension;
  if (!reencode) {
    extension = quandle::ExtensionOf(m_currentFile);
    if (extension.empty()) extension = m_loaded.sourceExtension;
    if (extension.empty()) extension = choice.extension;
  }
  // PCM sound in an MP4: read and, for a copy, written by the QuickTime muxer under the ".mp4"
  // name; the user's file keeps its name.
  const bool pcmInMp4 = m_loaded.pcmInMp4;
  m_outputFolder = choice.folder;
  m_outputPath = quandle::UniqueOutputPath(
      quandle::JoinPath(choice.folder, quandle::clip::WithoutExtension(choice.fileName, extension) + extension));
  quandle::JobRequest request;
  request.program = quandle::Program::Clip;
  request.inputs = {{m_currentFile, pcmInMp4 ? kMovFormat : "", static_cast<double>(startMs) / 1000.0,
                     static_cast<double>(endMs) / 1000.0}};
  request.outputPath = m_outputPath;
  request.muxer = !reencode && pcmInMp4 ? kMovFormat : "";
  // Every job gets the values of its own confirmation, never those of an earlier job.
  if (reencode) request.reencode = choice.settings;
  // The engine makes the indirect cut in the same container when it cannot make this exact, and
  // says why in the record (the report shows it).
  request.exact = choice.exact;
  StartJob(request);
}

void CClipTrimmerDlg::OnRangeShown(int64_t startMs, int64_t /*endMs*/) {
  const std::optional<int64_t> keyMs = DirectCutStartMs(m_loaded.keyFrameSeconds, startMs);
  SetText(IDC_DIRECT_START, keyMs ? DirectCutStartLine(m_texts.Text("JIEMIAN", "zjqdtq"), startMs, *keyMs) : "");
}

void CClipTrimmerDlg::OfferReencoding() {
  // The cut is offered again, re-encoding only; the offer is made once the report is done.
  m_directAllowed = false;
  PostMessage(UM_RECONVERT);
}
