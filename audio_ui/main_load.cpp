// Files opened, dropped, named on the command line or added to the join list: each is probed on
// the probe worker, in order and a few ahead, while the window goes on answering the user; the
// results load the file for cutting or add rows to the join list as they arrive.
#include "audio_ui/main_dlg.h"
#include "res/sound/resource_ids.h"

using namespace quandle::sound;

void CVelmoraConverterDlg::LoadFiles(const std::vector<std::string>& paths, bool forCut) {
  if (paths.empty() || Loading() || JobRunning() || m_closing) return;
  m_pendingLoad.assign(paths.begin(), paths.end());
  m_loadForCut = forCut;
  m_loadAccepted = false;
  if (forCut) {
    m_currentFile.clear();
    m_waveform.Close();
  } else {
    // The probes want the disk and the cores; the waveform goes on when cut mode comes back.
    m_waveform.Cancel();
  }
  ProbeNext();
}

void CVelmoraConverterDlg::ProbeNext() {
  if (m_closing) m_pendingLoad.clear();
  if (m_probesAsked.Idle() && m_pendingLoad.empty()) {
    EndLoad();
    return;
  }
  while (!m_pendingLoad.empty() && m_probesAsked.Room()) {
    m_probesAsked.Asked(m_probes->RequestProbe(m_pendingLoad.front()));
    m_pendingLoad.pop_front();
  }
}

LRESULT CVelmoraConverterDlg::OnProbeDone(WPARAM, LPARAM) {
  // Every result ready by now is taken at once, so the join list lays out once for the batch.
  bool took = false;
  while (std::optional<quandle::sound::ProbeInfo> info = m_probes->TakeProbe()) {
    // A result nobody waits for any more (Remove All, a refused file before it, a closing window)
    // is dropped.
    if (m_closing || !m_probesAsked.Take(info->request)) continue;
    took = true;
    if (!info->accepted) {
      m_pendingLoad.clear();
      m_probesAsked.Clear();
      Message(quandle::UnopenableFileMessage(m_texts, info->path));
      EndLoad();
      return 0;
    }
    if (m_loadForCut) {
      m_currentFile = info->path;
      m_loadAccepted = true;
      m_loaded.lengthMs = info->lengthUs / 1000;
      m_loaded.startMs = info->startUs / 1000;
      m_loaded.endMs = info->durationUs / 1000;
      m_loaded.formats = info->formats;
      m_loaded.extension = info->sourceExtension;
      m_loaded.bytes = info->bytes;
      m_waveform.Open(info->path);
      ShowLoadedFile();
    } else {
      AppendJoinRow(*info);
    }
  }
  if (took) ProbeNext();
  return 0;
}

void CVelmoraConverterDlg::EndLoad() {
  const bool play = m_loadForCut && m_loadAccepted && !m_closing;
  m_loadAccepted = false;
  if (play) PlayLoadedFile();
}
