// The running job as the window sees it: starting it with the progress dialog, the progress
// timer, and what follows a finished, failed or cancelled job.
#include "audio_ui/main_dlg.h"
#include "platform/shell.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/join_rows.h"

using quandle::FileState;

namespace {
constexpr int kStatusColumn = 5;
constexpr int kPathColumn = 1;
}  // namespace

bool CVelmoraConverterDlg::StartJob() {
  m_failureHandled = false;
  return quandle::RunJobWithProgress(*m_runner, *m_job, *this, kJobTimer, kJobTimerMs, m_progress, this);
}

void CVelmoraConverterDlg::CancelJob() {
  if (m_job != nullptr) m_job->cancelRequested.store(true);
}

void CVelmoraConverterDlg::KillJobTimer() { KillTimer(kJobTimer); }

void CVelmoraConverterDlg::OnTimer(UINT_PTR id) {
  if (id == kPositionTimer) {
    OnPositionTimer();
  } else if (id == kJobTimer) {
    OnJobTimer();
  } else {
    CDialog::OnTimer(id);
  }
}

void CVelmoraConverterDlg::OnJobTimer() {
  if (m_job == nullptr) return;
  quandle::ConversionJob& job = *m_job;
  if (!job.joinMode) job.fileCount = 1;
  const int files = job.fileCount;
  const int index = job.currentIndex.load(std::memory_order_acquire);
  const int percent = job.percent.load(std::memory_order_relaxed);

  std::string name;
  if (job.joinMode) {
    if (index >= 0 && index < static_cast<int>(m_entryRow.size())) {
      name = m_joinList.GetItemText(m_entryRow[static_cast<size_t>(index)], kPathColumn);
    }
  } else if (!job.inputPaths.empty()) {
    name = job.inputPaths[0];
  }
  quandle::ShowJobProgress(m_progress, m_texts, name, percent, index, files, m_filesDone);

  if (job.cancelRequested.load()) {
    KillTimer(kJobTimer);
    m_progress.CloseRoutine();
    return;
  }
  if (job.joinMode) {
    quandle::FollowJoin(m_joinList, m_entryRow, job, index, kStatusColumn, Tishi("wc"), Tishi("sb"), &m_filesDone);
  }
  const bool finished = index >= files && files > 0;
  const bool failed = index >= 0 && index < files &&
                      job.fileState[static_cast<size_t>(index)].load(std::memory_order_acquire) ==
                          FileState::Failed;
  if (!finished && !failed) return;
  // Finished or failed: the dialog goes, and the outcome is reported once its modal run has
  // returned (the re-encoding offer runs dialogs of its own).
  KillTimer(kJobTimer);
  if (finished) {
    m_filesDone = files;
    m_progress.CloseRoutine();
  } else if (m_progress.IsRunning()) {
    m_progress.EndDialog(IDCANCEL);
  }
  PostMessage(UM_JOB_DONE);
}

LRESULT CVelmoraConverterDlg::OnJobDone(WPARAM, LPARAM) {
  if (m_job == nullptr || m_failureHandled) return 0;
  m_failureHandled = true;
  // The engine publishes the last input's end just before it completes the file: wait for it.
  m_runner->Join();
  quandle::ConversionJob& job = *m_job;
  const int files = job.fileCount;
  bool ok = job.currentIndex.load() >= files;
  for (int k = 0; k < job.inputCount && ok; ++k) {
    ok = job.fileState[static_cast<size_t>(k)].load() == FileState::Done;
  }
  std::string reason = job.failureDetail;
  if (reason.empty() && !ok) reason = quandle::FailureStepText(job.failureStep.load());

  if (job.joinMode) {
    FinishJoin();
    if (ok) {
      Message(Tishi("hbcg"));
      if (m_openFolderWhenDone) OpenOutputFolder(m_outputFolder);
    } else {
      Message(Tishi("hbsb") + (reason.empty() ? "" : "\n" + reason));
    }
    return 0;
  }
  if (ok) {
    Message(Tishi("jqcg"));
    if (m_openFolderWhenDone) OpenOutputFolder(m_outputFolder);
    return 0;
  }
  Message(Tishi("jqsb") + (reason.empty() ? "" : "\n" + reason));
  ShellOpen(m_helpLink.GetURL());  // the help page, as the link under the title bar opens it
  // A failed cut is offered again as a re-encoding to MP3, with settings to choose.
  OfferReencodingCut();
  return 0;
}

void CVelmoraConverterDlg::FinishJoin() {
  quandle::FinishJoin(m_joinList, m_entryRow, *m_job, kStatusColumn, Tishi("wc"), Tishi("sb"), &m_filesDone);
}

void CVelmoraConverterDlg::OpenOutputFolder(const std::string& folder) { ShellOpen(folder); }
