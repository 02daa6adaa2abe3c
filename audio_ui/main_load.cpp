// Files opened, dropped, named on the command line or added to the join list: each is probed on
// the probe worker, one after the other, while the window goes on answering the user; the
// results load the file for cutting or add rows to the join list as they arrive.
#include "audio_ui/main_dlg.h"
#include "res/sound/resource_ids.h"

using namespace quandle::sound;

void CVelmoraConverterDlg::LoadFiles(const std::vector<std::string>& paths, bool forCut) {
  if (paths.empty() || Loading() || JobRunning() || m_closing) return;
  m_pendingLoad.assign(paths.begin(), paths.end());
  m_loadForCut = forCut;
  m_loadAccepted = false;
  if (forCut) m_currentFile.clear();
  ProbeNext();
}

void CVelmoraConverterDlg::ProbeNext() {
  if (m_pendingLoad.empty() || m_closing) {
    m_pendingLoad.clear();
    m_probeInFlight = 0;
    EndLoad();
    return;
  }
  m_probeInFlight = m_probes->RequestProbe(m_pendingLoad.front());
  m_pendingLoad.pop_front();
}

LRESULT CVelmoraConverterDlg::OnProbeDone(WPARAM, LPARAM) {
  std::optional<quandle::sound::ProbeInfo> info = m_probes->TakeProbe();
  // A result nobody waits for any more (Remove All, a closing window) is dropped.
  if (!info.has_value() || info->request != m_probeInFlight || m_closing) return 0;
  if (!info->accepted) {
    m_pendingLoad.clear();
    m_probeInFlight = 0;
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
    ShowLoadedFile();
  } else {
    AppendJoinRow(*info);
  }
  ProbeNext();
  return 0;
}

void CVelmoraConverterDlg::EndLoad() {
  const bool play = m_loadForCut && m_loadAccepted && !m_closing;
  m_loadAccepted = false;
  if (play) PlayLoadedFile();
}
