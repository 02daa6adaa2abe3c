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

bool CVelmoraConverterDlg::StartJob(const quandle::JobRequest& request) {
  EnsureJob();
  if (const std::string refusal = quandle::FillJob(request, *m_job); !refusal.empty()) {
    // The engine's reason, under the program's own failure message.
    Message(Tishi(request.join ? "hbsb" : "jqsb") + "\n" + refusal);
    return false;
  }
  m_failureHandled = false;
  return quandle::RunJobWithProgress(*m_runner, *m_job, *this, kJobTimer, kJobTimerMs, m_progress, this);
}

void CVelmoraConverterDlg::CancelJob() {
  if (m_job != nullptr) m_job->cancelRequested.store(true);
}

void CVelmoraConverterDlg::OnJobTimer() {
  if (m_job == nullptr) return;
  const std::string cutName = m_job->inputPaths.empty() ? std::string() : m_job->inputPaths[0];
  const quandle::JobTick tick = quandle::TickJob(*m_job, m_progress, m_texts, cutName,
                                                 {m_joinList, m_entryRow, kPathColumn, kStatusColumn}, &m_filesDone);
  if (tick == quandle::JobTick::kRunning) return;
  KillTimer(kJobTimer);
  if (tick == quandle::JobTick::kCancelled) {
    m_progress.CloseRoutine();
    return;
  }
  // Finished or failed: the outcome is reported once the progress dialog's modal run has
  // returned (the re-encoding offer runs dialogs of its own).
  PostMessage(UM_JOB_DONE);
}

LRESULT CVelmoraConverterDlg::OnJobDone(WPARAM, LPARAM) {
  if (m_job == nullptr || m_failureHandled) return 0;
  m_failureHandled = true;
  // The engine publishes the last input's end just before it completes the file: wait for it.
  m_runner->Join();
  quandle::ConversionJob& job = *m_job;
  const quandle::JobOutcome outcome = quandle::OutcomeOf(job);
  const bool ok = outcome.ok;
  const std::string& reason = outcome.reason;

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
  // A failed cut is offered again as a re-encoding to MP3, with settings to choose; not when
  // the range held nothing, which a re-encoding would find again.
  if (job.failureStep.load() != quandle::FailureStep::NothingToCut) OfferReencodingCut();
  return 0;
}

void CVelmoraConverterDlg::FinishJoin() {
  quandle::FinishJoin(m_joinList, m_entryRow, *m_job, kStatusColumn, Tishi("wc"), Tishi("sb"), &m_filesDone);
}

void CVelmoraConverterDlg::OpenOutputFolder(const std::string& folder) { ShellOpen(folder); }
