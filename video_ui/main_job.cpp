// The running job as the window sees it: starting it with the progress dialog, the job timer,
// and what follows a finished, failed or stopped job.
#include "platform/shell.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/join_rows.h"
#include "video_ui/main_dlg.h"

using quandle::FileState;

namespace {
constexpr int kPathColumn = 1;
constexpr int kStatusColumn = 7;
}  // namespace

void CVelmoraConverterDlg::EnsureJob() {
  if (m_job != nullptr) return;
  m_job = std::make_unique<quandle::ConversionJob>();
  m_job->program = quandle::Program::Clip;
  m_runner = std::make_unique<quandle::ConversionRunner>(*m_job);
}

bool CVelmoraConverterDlg::StartJob(const quandle::JobRequest& request) {
  EnsureJob();
  if (const std::string refusal = quandle::FillJob(request, *m_job); !refusal.empty()) {
    // The engine's reason, under the program's own failure message.
    Message(Tishi(request.join ? "hbsb" : "jqsb") + "\n" + refusal);
    return false;
  }
  m_jobReported = false;
  return quandle::RunJobWithProgress(*m_runner, *m_job, *this, kJobTimer, kJobTimerMs, m_progress, this);
}

void CVelmoraConverterDlg::CancelJob() {
  if (m_job != nullptr) m_job->cancelRequested.store(true);
}

void CVelmoraConverterDlg::OnJobTimer() {
  if (m_job == nullptr) return;
  const quandle::JobTick tick = quandle::TickJob(*m_job, m_progress, m_texts, m_currentFile,
                                                 {m_joinList, m_entryRow, kPathColumn, kStatusColumn}, &m_filesDone);
  if (tick == quandle::JobTick::kRunning) return;
  KillTimer(kJobTimer);
  if (tick == quandle::JobTick::kCancelled) {
    m_progress.CloseRoutine();
    return;
  }
  // The outcome is reported once the progress dialog's modal run has returned.
  PostMessage(UM_JOB_DONE, tick == quandle::JobTick::kFailed ? 1 : 0);
}

LRESULT CVelmoraConverterDlg::OnJobDone(WPARAM failedWhileWorking, LPARAM) {
  if (m_job == nullptr || m_jobReported || m_closing) return 0;
  m_jobReported = true;
  // The engine publishes the last input's end just before it completes the file: wait for it.
  m_runner->Join();
  quandle::ConversionJob& job = *m_job;
  const quandle::JobOutcome outcome = quandle::OutcomeOf(job);
  const bool ok = outcome.ok;
  const std::string& reason = outcome.reason;
  const std::string detail = reason.empty() ? "" : "\n" + reason;

  if (job.joinMode) {
    quandle::FinishJoin(m_joinList, m_entryRow, job, kStatusColumn, Tishi("wc"), Tishi("sb"), &m_filesDone);
    if (ok) {
      Message(Tishi("hbcg"));
      if (m_openFolderWhenDone) ShellOpen(m_outputFolder);
    } else {
      Message(Tishi("hbsb") + detail);
    }
    return 0;
  }
  if (ok) {
    Message(Tishi("jqcg"));
    if (m_openFolderWhenDone) ShellOpen(m_outputFolder);
    return 0;
  }
  Message(Tishi("jqsb") + detail);
  if (failedWhileWorking != 0 && job.failureStep.load() != quandle::FailureStep::NothingToCut) {
    // Offered again, re-encoding only; not when the range held nothing, which a re-encoding would
    // find again.
    m_directAllowed = false;
    PostMessage(UM_RECONVERT);
  }
  return 0;
}
