#include "shared_ui/waveform_panel.h"

namespace quandle {

using State = waveform::WaveformWorker::State;

WaveformPanel::WaveformPanel(CWnd& window, UINT news, std::string cacheFolder) {
  // Posting through the mailbox is safe from the worker's threads, even while the window goes.
  std::shared_ptr<WndMailbox> mailbox = window.Mailbox();
  m_worker = std::make_unique<waveform::WaveformWorker>(std::move(cacheFolder),
                                                         [mailbox, news] { mailbox->Post(news); });
  m_control.SetSampleRequest([this](int64_t from, int64_t to) { m_worker->RequestStretch(from, to); });
}

WaveformPanel::~WaveformPanel() = default;

void WaveformPanel::Open(const std::string& path) {
  m_path = path;
  m_job = m_worker->Open(path);
  m_state = State::Computing;
  m_control.SetPeaks(nullptr, false);
}

void WaveformPanel::Cancel() {
  if (m_state == State::Computing) m_worker->Cancel();
}

void WaveformPanel::Resume() {
  if (m_state != State::Cancelled || m_path.empty()) return;
  m_job = m_worker->Open(m_path);
  m_state = State::Computing;
}

void WaveformPanel::Close() {
  m_path.clear();
  m_job = 0;
  m_state = State::Idle;
  m_worker->Close();
  m_control.SetPeaks(nullptr, false);
}

void WaveformPanel::OnNews() {
  const waveform::WaveformWorker::Snapshot news = m_worker->Take();
  if (news.job != m_job || m_job == 0) return;  // a file left since
  m_state = news.state;
  // A scan taken up again shows what the cancelled one found until its own table is made.
  if (news.table) m_control.SetPeaks(news.table, news.state == State::Computing);
  m_control.SetStretch(news.stretch);
}

void WaveformPanel::ApplyLanguage(const LanguageTable& texts) {
  m_control.SetComputingText(texts.Text("JIEMIAN", "zzjsbx"));
}

}  // namespace quandle
