#include "shared_ui/main_window_base.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <algorithm>
#include <string_view>

#include <cmath>
#include <utility>

#include "app/executable_path.h"
#include "app/settings_file.h"
#include "app/time_text.h"
#include "controls/control_messages.h"
#include "engine/media_probe.h"
#include "platform/combo_box.h"
#include "platform/cursor.h"
#include "platform/edit.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "shared_ui/job_messages.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/join_rows.h"
#include "shared_ui/main_window_kit.h"
#include "shared_ui/qt_language.h"
#include "shared_ui/right_to_left.h"

namespace {

using quandle::PlayerAction;

quandle::JoinRow JoinRowOf(const quandle::ProbedFile& file) {
  const quandle::MediaProbeResult& p = file.probe;
  quandle::JoinRow row;
  row.path = file.path;
  row.format = quandle::ExtensionOf(file.path);
  if (!row.format.empty()) row.format.erase(0, 1);
  row.startMs = p.sourceStartUs / 1000;
  row.endMs = p.sourceDurationUs / 1000;
  row.lengthMs = p.sourceLengthUs / 1000;
  row.bytes = file.bytes;
  row.width = p.sourceWidth;
  row.height = p.sourceHeight;
  row.videoBitRate = p.videoBitRate;
  row.frameRateNum = p.sourceFrameRateNum;
  row.frameRateDen = p.sourceFrameRateDen;
  row.profile = p.sourceVideoProfile;
  row.pcmInMp4 = p.pcmInMp4;
  row.streams = p.streams;
  return row;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainWindowBase, CDialog)
  ON_MESSAGE(UM_START_FILES, &CMainWindowBase::OnStartFiles)
  ON_MESSAGE(UM_JOB_DONE, &CMainWindowBase::OnJobDone)
  ON_MESSAGE(UM_PROBE_DONE, &CMainWindowBase::OnProbeDone)
  ON_MESSAGE(UM_SLIDER_MOVING, &CMainWindowBase::OnSliderMoved)
  ON_MESSAGE(UM_SLIDER_MOVED, &CMainWindowBase::OnSliderMoved)
  ON_MESSAGE(UM_TIME_CHANGED, &CMainWindowBase::OnTimeChanged)
  ON_MESSAGE(UM_WAVEFORM_SEEK, &CMainWindowBase::OnWaveformSeek)
  ON_MESSAGE(UM_WAVEFORM_RANGE, &CMainWindowBase::OnWaveformRange)
  ON_MESSAGE(UM_WAVEFORM_NEWS, &CMainWindowBase::OnWaveformNews)
  ON_MESSAGE(UM_LANGUAGE_REPORT, &CMainWindowBase::OnLanguageReport)
  ON_MESSAGE(UM_END_SIGNAL, &CMainWindowBase::OnEndSignal)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CMainWindowBase::OnToolTipText)
END_MESSAGE_MAP()

CMainWindowBase::CMainWindowBase(UINT templateId, CWnd* parent, Ids ids, quandle::Program program,
                                 std::vector<std::string> startFiles)
    : CDialog(templateId, parent),
      m_program(program),
      m_texts(program),
      m_progress(program),
      m_ids(ids),
      m_startFiles(std::move(startFiles)),
      m_waveform(std::make_unique<quandle::WaveformPanel>(*this, UM_WAVEFORM_NEWS, quandle::ProgramCacheDir())) {}

CMainWindowBase::~CMainWindowBase() {
  // Also for a window that never ran its OnDestroy: no worker outlives what it uses.
  m_player.Stop();
  if (m_runner != nullptr) {
    m_runner->Cancel();
    m_runner->Join();
  }
}

// ---- Keys, mouse, timers ----

BOOL CMainWindowBase::PreTranslateMessage(MSG* msg) {
  if (msg != nullptr && msg->message == WM_KEYDOWN) {
    // The control the key was typed in.
    CWnd* focus = msg->hwnd != nullptr ? CWnd::FromHandle(msg->hwnd) : CWnd::GetFocus();
    const int focusId = focus != nullptr ? focus->GetDlgCtrlID() : 0;
    const bool inEdit = dynamic_cast<CEdit*>(focus) != nullptr;
    switch (msg->wParam) {
      case VK_DELETE:
        // The selected join row goes, unless the key is meant for the text being typed.
        if (inEdit || m_mode != kJoinMode) break;
        DeleteSelectedRow();
        return TRUE;
      case VK_ESCAPE:
        return TRUE;  // nothing: the main window closes by its close button or the window manager
      case VK_SPACE:
      case VK_HOME:
      case VK_END:
      case VK_LEFT:
      case VK_RIGHT:
      case 'I':
      case 'O':
        if (TransportKeyTaken(static_cast<unsigned>(msg->wParam), focus, inEdit)) return TRUE;
        break;
      case VK_RETURN:
        if (focusId == m_ids.startEditor || focusId == m_ids.endEditor) {
          PostMessage(UM_TIME_CHANGED, static_cast<WPARAM>(focusId));
          return TRUE;
        }
        if (inEdit) {
          OnEditConfirmed(focusId);
          return TRUE;
        }
        break;  // a focused button takes its Enter; anything else does nothing (OnOK)
      default: break;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

bool CMainWindowBase::TransportKeyTaken(unsigned key, CWnd* focus, bool inEdit) {
  // Typing, choosing in a list and the join list keep their keys; a focused button its Space.
  const int focusId = focus != nullptr ? focus->GetDlgCtrlID() : 0;
  if (inEdit || (key == VK_SPACE && dynamic_cast<CButton*>(focus) != nullptr) || focusId == m_ids.startEditor || focusId == m_ids.endEditor || dynamic_cast<CComboBox*>(focus) != nullptr ||
      m_mode != kCutMode || !m_playback.HasFile() || m_cut.slider == nullptr) {
    return false;
  }
  const quandle::TransportKeyAction action =
      quandle::TransportKey(key, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, Transport());
  using Kind = quandle::TransportKeyAction::Kind;
  switch (action.kind) {
    case Kind::None: return false;
    case Kind::PlayPause: OnPlay(); break;
    case Kind::SetStart: OnStartPoint(); break;
    case Kind::SetEnd: OnEndPoint(); break;
    case Kind::Seek: SeekTo(action.ms); break;
  }
  return true;
}

quandle::TransportContext CMainWindowBase::Transport() const {
  quandle::TransportContext context;
  context.positionMs = m_playback.PositionMs();
  context.lengthMs = m_playback.LengthMs();
  context.rightToLeft = quandle::IsMirrored(*this);
  FillTransport(context);
  return context;
}

void CMainWindowBase::OnTimer(UINT_PTR id) {
  if (id == m_ids.positionTimer) {
    if (m_playEnded.exchange(0, std::memory_order_acq_rel) == 1) {
      Apply(m_playback.Ended());
    } else if (!quandle::PlayerSeekLanding()) {
      // While a seek lands the player may still report the place before it.
      Apply(m_playback.Tick(m_playPositionMs.load()));
    }
  } else if (id == m_ids.jobTimer) {
    ShowProgress();
  } else {
    CDialog::OnTimer(id);
  }
}

void CMainWindowBase::OnLButtonDown(UINT flags, CPoint point) {
  // A press on a free spot (the window, or a label that lets the press through) drags the window
  // by exactly the pointer's movement.
  CPoint screen = point;
  ClientToScreen(&screen);
  CRect window;
  GetWindowRect(&window);
  m_dragging = true;
  m_dragPointer = screen;
  m_dragWindow = CPoint(window.left, window.top);
  SetCapture();
  CDialog::OnLButtonDown(flags, point);
}

void CMainWindowBase::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragging) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect window;
    GetWindowRect(&window);
    MoveWindow(m_dragWindow.x + screen.x - m_dragPointer.x, m_dragWindow.y + screen.y - m_dragPointer.y,
               window.Width(), window.Height(), FALSE);
  }
  CDialog::OnMouseMove(flags, point);
}

void CMainWindowBase::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragging) {
    m_dragging = false;
    ReleaseCapture();
  }
  CDialog::OnLButtonUp(flags, point);
}

BOOL CMainWindowBase::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  const int id = wnd != nullptr ? wnd->GetDlgCtrlID() : 0;
  if (id == m_ids.slider) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  if (id == m_ids.startEditor || id == m_ids.endEditor) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
  }
  return CDialog::OnSetCursor(wnd, hitTest, message);
}

// ---- The frame both skins share ----

void CMainWindowBase::LoadArtwork() {
  m_background.Load("images/bk.png");
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString picture = QStringLiteral(":/icons/app-%1.png").arg(size);
    if (QFile::exists(picture)) icon.addFile(picture, QSize(size, size));
  }
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

BOOL CMainWindowBase::OnEraseBkgnd(CDC* dc) {
  if (m_background.IsNull()) return CDialog::OnEraseBkgnd(dc);
  CRect client;
  GetClientRect(&client);
  quandle::DrawSkinBackground(dc, m_background, client, quandle::IsMirrored(*this));
  return TRUE;
}

void CMainWindowBase::OnSysCommand(UINT id, LPARAM lParam) {
  constexpr UINT kAboutCommand = 16;  // the system menu's product entry
  if ((id & 0xFFF0) == kAboutCommand) return;
  CDialog::OnSysCommand(id, lParam);
}

std::string CMainWindowBase::ToolTipText(int id) const {
  if (m_cut.play != nullptr && id == m_cut.play->GetDlgCtrlID()) {
    return m_texts.Text("HINT", m_playback.ShowsPauseFace() ? "zanting" : "bf") + " (" + m_texts.Text("HINT", "kgj") + ")";
  }
  if (id == m_ids.fileName && !m_currentFile.empty()) return m_currentFile;
  for (const ToolTip& t : m_tips) {
    if (t.id == id) return m_texts.Text(t.section, t.key) + KeysOfToolTip(t);
  }
  return {};
}

std::string CMainWindowBase::KeysOfToolTip(const ToolTip& tip) const {
  // The keys that do what the control does (transport_keys.h), in the keycaps' own signs.
  const std::string_view key = tip.key;
  if (key == "szksjqd") return " (I)";
  if (key == "szjsjqd") return " (O)";
  if (tip.id == m_ids.slider) {
    quandle::TransportContext context;
    FillTransport(context);
    return std::string(" (\u2190 \u2192, Shift+\u2190 \u2192") + (context.keyFrameSeconds.empty() ? "" : ", Ctrl+\u2190 \u2192") +
           ", Home, End)";
  }
  return "";
}

BOOL CMainWindowBase::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) {
  CWnd* control = quandle::ToolTipControl(hdr);
  if (control == nullptr) return FALSE;
  reinterpret_cast<NMTTDISPINFO*>(hdr)->text = ToolTipText(control->GetDlgCtrlID());
  *result = 0;
  return TRUE;
}

void CMainWindowBase::CreateTimeEditors(int startLabelId, int endLabelId, int raisePx) {
  if (!quandle::CreateTimeEditorBeside(*this, *m_cut.startEditor, m_ids.startEditor, startLabelId, raisePx)) {
    Message(Tishi("sjkcw"), MB_ICONERROR);
  }
  if (!quandle::CreateTimeEditorBeside(*this, *m_cut.endEditor, m_ids.endEditor, endLabelId, raisePx)) {
    Message(Tishi("sjkcw"), MB_ICONERROR);
  }
}

void CMainWindowBase::SetUpJoinColumns(std::span<const JoinColumn> columns, int pathColumn, int statusColumn,
                                       int scrollRoomPx) {
  m_columns = columns;
  m_pathColumn = pathColumn;
  m_statusColumn = statusColumn;
  m_scrollRoomPx = scrollRoomPx;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    m_joinListCtrl->InsertColumn(c, "", LVCFMT_LEFT, columns[static_cast<size_t>(c)].width);
  }
  quandle::DressJoinList(*m_joinListCtrl);
}

void CMainWindowBase::NameJoinColumns() {
  if (m_joinListCtrl == nullptr) return;
  auto j = [this](const char* key) { return m_texts.Text("JIEMIAN", key); };
  if (CHeaderCtrl* header = m_joinListCtrl->GetHeaderCtrl()) {
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
      const char* key = m_columns[static_cast<size_t>(c)].key;
      HDITEM item;
      item.mask = HDI_TEXT;
      item.pszText = *key == '\0' ? std::string() : j(key);
      header->SetItem(c, &item);
    }
  }
  // The rows already listed take this language's status words.
  for (int row = 0; row < std::min(m_joinRows.Count(), m_joinListCtrl->GetItemCount()); ++row) ShowJoinRow(row, false);
  FitColumns();
}

void CMainWindowBase::FitColumns() {
  if (m_joinListCtrl == nullptr || m_columns.empty()) return;
  const int rows = m_joinListCtrl->GetItemCount();
  for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
    if (c == m_pathColumn) continue;
    const char* key = m_columns[static_cast<size_t>(c)].key;
    std::vector<std::string> texts;
    if (*key != '\0') texts.push_back(m_texts.Text("JIEMIAN", key));
    // The status column also holds the waiting, done and failed words a row may come to show.
    if (c == m_statusColumn) texts.insert(texts.end(), {m_texts.Text("JIEMIAN", "zb"), Tishi("wc"), Tishi("sb")});
    // What the rows show (a file that ended early says where).
    for (int row = 0; row < rows; ++row) texts.push_back(m_joinListCtrl->GetItemText(row, c));
    quandle::FitColumnToTexts(*m_joinListCtrl, c, m_columns[static_cast<size_t>(c)].width, texts);
  }
  FitPathColumn();
}

void CMainWindowBase::FitColumnsToRow(int row) {
  if (m_joinListCtrl == nullptr || m_columns.empty() || row < 0 || row >= m_joinListCtrl->GetItemCount()) return;
  for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
    if (c == m_pathColumn) continue;
    quandle::FitColumnToTexts(*m_joinListCtrl, c, m_joinListCtrl->GetColumnWidth(c), {m_joinListCtrl->GetItemText(row, c)});
  }
  FitPathColumn();
}

void CMainWindowBase::FitPathColumn() {
  // The path column takes the width the others leave, so the status column is never cut off and
  // no horizontal scroll bar appears (the list's width follows the skin's scale).
  int others = 0;
  for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
    if (c != m_pathColumn) others += m_joinListCtrl->GetColumnWidth(c);
  }
  quandle::FitColumn(*m_joinListCtrl, m_pathColumn, others, m_scrollRoomPx);
}

// ---- Loading ----

bool CMainWindowBase::ReadyForAction() {
  if (JobRunning() || m_closing) return false;
  if (Loading()) {
    Message(Tishi("zzlb"));
    return false;
  }
  return true;
}

void CMainWindowBase::LoadFiles(const std::vector<std::string>& paths, bool forCut) {
  if (paths.empty() || !ReadyForAction()) return;
  m_pendingLoad.assign(paths.begin(), paths.end());
  m_loadForCut = forCut;
  // The probes want the disk and the cores; a waveform scan goes on when cut mode shows again.
  if (!forCut) m_waveform->Cancel();
  m_loadAccepted.reset();
  m_refused.clear();
  ProbeNext();
}

void CMainWindowBase::AddFiles(const std::vector<std::string>& paths) { LoadFiles(paths, m_mode == kCutMode); }

void CMainWindowBase::HandleFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // Cut mode loads the first file of a drop.
  LoadFiles(m_mode == kCutMode ? std::vector<std::string>{paths.front()} : paths, m_mode == kCutMode);
}

void CMainWindowBase::ProbeNext() {
  if (m_closing) m_pendingLoad.clear();
  if (m_probesAsked.Idle() && m_pendingLoad.empty()) {
    EndLoad();
    return;
  }
  while (!m_pendingLoad.empty() && m_probesAsked.Room()) {
    m_probesAsked.Asked(RequestProbe(m_pendingLoad.front()));
    m_pendingLoad.pop_front();
  }
}

LRESULT CMainWindowBase::OnProbeDone(WPARAM, LPARAM) {
  // Every result ready by now is taken at once, so the join list lays out once for the batch.
  bool took = false;
  while (std::optional<quandle::ProbedFile> file = TakeProbe()) {
    // A result nobody waits for any more (Remove All, a closing window) is dropped.
    if (m_closing || !m_probesAsked.Take(file->request)) continue;
    took = true;
    if (!file->probe.Accepted()) {
      m_refused.push_back(file->path);
    } else if (m_loadForCut) {
      m_loadAccepted = std::move(*file);
    } else {
      m_joinRows.Append(JoinRowOf(*file));
      ShowJoinRow(m_joinRows.Count() - 1, true);
      FitColumnsToRow(m_joinRows.Count() - 1);
    }
  }
  if (took) ProbeNext();
  return 0;
}

void CMainWindowBase::EndLoad() {
  if (m_closing) return;
  std::optional<quandle::ProbedFile> accepted = std::move(m_loadAccepted);
  m_loadAccepted.reset();
  if (m_loadForCut && accepted) {
    Apply(m_playback.Load(accepted->probe.sourceLengthUs / 1000));
    m_currentFile = accepted->path;
    m_loaded = accepted->probe;
    m_loadedBytes = accepted->bytes;
    m_waveform->Open(m_currentFile);
    ShowLoadedFile();
  }
  if (!m_refused.empty()) {
    // Every refused file, named in one message; what was loaded before stays loaded.
    std::string text;
    for (const std::string& path : m_refused) text += (text.empty() ? "" : "\n") + quandle::RefusedFileMessage(m_texts, path);
    m_refused.clear();
    Apply(m_playback.RefusedLoad());
    Message(text, MB_ICONWARNING);
  }
  // The Sound Trimmer plays a file as soon as it is loaded.
  if (m_loadForCut && accepted && m_program == quandle::Program::Sound && !m_closing && m_mode == kCutMode &&
      m_playback.state() == quandle::PlayState::Stopped) {
    Apply(m_playback.Play());
  }
}

LRESULT CMainWindowBase::OnStartFiles(WPARAM, LPARAM) {
  // One file: loaded for cutting, as after a drop. Several: the join list, every file ticked.
  std::vector<std::string> files = std::move(m_startFiles);
  m_startFiles.clear();
  if (files.size() >= 2) EnterJoinMode();
  HandleFiles(files);
  return 0;
}

// ---- Join list ----

std::string CMainWindowBase::StatusText(const quandle::JoinRow& row) const {
  switch (row.status) {
    case quandle::JoinRow::Status::Waiting: return m_texts.Text("JIEMIAN", "zb");
    case quandle::JoinRow::Status::Done: return Tishi("wc");
    case quandle::JoinRow::Status::Failed:
      return row.endedAtMs >= 0 ? quandle::FormatText(Tishi("jsy"), {quandle::FormatTimeMs(row.endedAtMs)}) : Tishi("sb");
  }
  return {};
}

void CMainWindowBase::SyncTicks() {
  // The ticks are the user's input to the list control; the model takes them before it acts.
  if (m_joinListCtrl == nullptr) return;
  const int rows = std::min(m_joinRows.Count(), m_joinListCtrl->GetItemCount());
  for (int i = 0; i < rows; ++i) m_joinRows.SetTicked(i, m_joinListCtrl->GetCheck(i) != FALSE);
}

void CMainWindowBase::DeleteSelectedRow() {
  if (m_joinListCtrl == nullptr || JobRunning()) return;
  SyncTicks();
  const int row = quandle::FirstSelectedRow(*m_joinListCtrl);
  if (!m_joinRows.Remove(row)) return;
  quandle::DeleteRow(*m_joinListCtrl, row);
}

void CMainWindowBase::RemoveAllRows() {
  if (m_joinListCtrl == nullptr || JobRunning()) return;
  // Files still waiting to be listed go too, and the probes under way are dropped when they come.
  if (!m_loadForCut && Loading()) {
    m_pendingLoad.clear();
    m_probesAsked.Clear();
    m_refused.clear();
  }
  m_joinRows.Clear();
  m_joinListCtrl->DeleteAllItems();
}

void CMainWindowBase::MoveSelectedRow(int step) {
  if (m_joinListCtrl == nullptr || JobRunning()) return;
  SyncTicks();
  const int row = quandle::FirstSelectedRow(*m_joinListCtrl);
  const int to = row + step;
  if (row < 0 || !m_joinRows.Move(row, to)) return;
  ShowJoinRow(row, false);
  ShowJoinRow(to, false);
  m_joinListCtrl->SetFocus();
  m_joinListCtrl->SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_joinListCtrl->SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::optional<std::vector<int>> CMainWindowBase::RowsToJoin() {
  if (m_joinRows.Count() == 0) {
    Message(Tishi("qxtjsp"));
    return std::nullopt;
  }
  SyncTicks();
  std::vector<int> rows = m_joinRows.TickedRows();
  if (rows.size() < 2) {
    Message(Tishi("zslgwj"));
    return std::nullopt;
  }
  if (rows.size() > static_cast<size_t>(quandle::kMaxInputs)) {
    Message(Tishi("zdwj"));
    return std::nullopt;
  }
  return rows;
}

// ---- Playback ----

void CMainWindowBase::Apply(const PlayerAction& action) {
  switch (action.kind) {
    case PlayerAction::Kind::None: break;
    case PlayerAction::Kind::Start:
      m_player.Stop();
      m_playEnded = 0;
      m_playPositionMs = action.ms;
      StartPlayerRun(action.ms);
      SetTimer(m_ids.positionTimer, kPositionTimerMs);
      break;
    case PlayerAction::Kind::Pause: quandle::PlayerSetPaused(true); break;
    case PlayerAction::Kind::Resume: quandle::PlayerSetPaused(false); break;
    case PlayerAction::Kind::Seek:
      m_playPositionMs = action.ms;
      quandle::PlayerSeekMs(action.ms, action.resume);
      break;
    case PlayerAction::Kind::Stop:
      KillTimer(m_ids.positionTimer);
      m_player.Stop();
      m_playEnded = 0;
      m_playPositionMs = 0;
      OnPlayerStopped();
      break;
  }
  ShowPlayback();
}

void CMainWindowBase::OnPlay() { Apply(m_playback.Play()); }

void CMainWindowBase::OnStop() { Apply(m_playback.Stop()); }

void CMainWindowBase::OnPlaySelection() { Apply(m_playback.PlaySelection()); }

void CMainWindowBase::StopPlayback() { Apply(m_playback.Stop()); }

void CMainWindowBase::SeekTo(int64_t ms) {
  Apply(m_playback.Seek(ms));
  if (m_playback.state() == quandle::PlayState::Stopped) OnStoppedPositionChanged(m_playback.PositionMs());
}

LRESULT CMainWindowBase::OnSliderMoved(WPARAM, LPARAM pos) {
  if (!m_playback.HasFile()) return 0;
  SeekTo(static_cast<int64_t>(pos) * m_playback.LengthMs() / kSliderMax);
  return 0;
}

// ---- Cut mode's points ----

void CMainWindowBase::ShowCutControls() {
  if (!m_playback.HasFile() || m_cut.slider == nullptr) return;
  const bool pause = m_playback.ShowsPauseFace();
  if (pause != m_pauseFaceShown) {
    m_pauseFaceShown = pause;
    if (pause) {
      quandle::SetButtonFaces(*m_cut.play, m_cut.pauseHoverFace, m_cut.pauseFace, m_cut.pauseFace, m_cut.pauseHoverFace);
    } else {
      quandle::SetButtonFaces(*m_cut.play, m_cut.playHoverFace, m_cut.playFace, m_cut.playFace, m_cut.playHoverFace);
    }
  }
  quandle::SetChildText(*this, m_cut.playTimeId, ShownTime(m_playback.PositionMs()));
  m_waveform->SetPosition(m_playback.PositionMs());
  const int value = m_playback.PositionPermille();
  if (value != m_cut.slider->GetPos() && !m_cut.slider->IsDragging()) m_cut.slider->SetPos(value);
}

void CMainWindowBase::ResetPlayFace() {
  if (m_cut.play == nullptr) return;
  quandle::SetButtonFaces(*m_cut.play, m_cut.playHoverFace, m_cut.playFace, m_cut.playFace, m_cut.playHoverFace);
  m_pauseFaceShown = false;
}

void CMainWindowBase::ShowClipLength(int64_t startMs, int64_t endMs) {
  quandle::SetChildText(*this, m_cut.clipTimeId, ShownTime(startMs < endMs ? endMs - startMs : 0));
  OnRangeShown(startMs, endMs);
}

namespace {
constexpr const char* kRightToLeftMark = "\u200F";
}  // namespace

std::string CMainWindowBase::ShownTime(int64_t ms) const {
  return (quandle::IsMirrored(*this) ? kRightToLeftMark : "") + quandle::FormatTimeMs(ms);
}

void CMainWindowBase::ShowLength() {
  const std::string length = quandle::FormatTimeMs(m_playback.LengthMs());
  // Right to left, an isolated left-to-right run keeps the slash after the time it follows.
  quandle::SetChildText(*this, m_cut.lengthId,
                        quandle::IsMirrored(*this) ? kRightToLeftMark + ("\u2066" + length + " /\u2069") : "/ " + length);
}

void CMainWindowBase::FinishLanguage() {
  NameJoinColumns();
  m_waveform->ApplyLanguage(m_texts);
  quandle::LayOutForDirection(*this);
  // The position, the length and the clip length again: the direction may have turned.
  if (m_playback.HasFile()) {
    ShowLength();
    ShowCutControls();
    ShowClipLength(m_playback.StartMs(), m_playback.EndMs());
  }
  Invalidate();
}

void CMainWindowBase::ShowRange() {
  if (m_cut.slider == nullptr) return;
  const int64_t start = m_playback.StartMs();
  const int64_t end = m_playback.EndMs();
  const int64_t length = std::max<int64_t>(m_playback.LengthMs(), 1);
  m_cut.slider->SetSelStart(static_cast<int>(start * kSliderMax / length));
  m_cut.slider->SetSelEnd(static_cast<int>(end * kSliderMax / length));
  quandle::SetChildText(*this, m_cut.startTextId, quandle::FormatTimeMs(start));
  quandle::SetChildText(*this, m_cut.endTextId, quandle::FormatTimeMs(end));
  ShowClipLength(start, end);
  quandle::SetEditorMs(*m_cut.startEditor, start);
  quandle::SetEditorMs(*m_cut.endEditor, end);
  m_waveform->SetRange(start, end);
}

// ---- The waveform ----

void CMainWindowBase::ShowWaveform(bool visible) {
  if (Waveform().GetSafeHwnd() == nullptr) return;
  Waveform().ShowWindow(visible ? SW_SHOW : SW_HIDE);
  if (visible) m_waveform->Resume();
}

LRESULT CMainWindowBase::OnWaveformSeek(WPARAM, LPARAM ms) {
  if (m_playback.HasFile()) SeekTo(static_cast<int64_t>(ms));
  return 0;
}

LRESULT CMainWindowBase::OnWaveformRange(WPARAM, LPARAM) {
  if (!m_playback.HasFile() || m_cut.slider == nullptr) return 0;
  m_playback.SetRange(Waveform().SelectionStartMs(), Waveform().SelectionEndMs());
  ShowRange();
  m_cut.slider->SetSelMode(2);
  return 0;
}

LRESULT CMainWindowBase::OnWaveformNews(WPARAM, LPARAM) {
  m_waveform->OnNews();
  return 0;
}

void CMainWindowBase::OnStartPoint() {
  if (!m_playback.HasFile() || m_cut.slider == nullptr) return;
  int64_t start = m_playback.PositionMs();
  // With Shift: the key frame at or before the position, where a direct cut starts.
  if (GetKeyState(VK_SHIFT) < 0) start = quandle::KeyFrameAtOrBefore(Transport().keyFrameSeconds, start).value_or(start);
  m_playback.SetRange(start, m_playback.LengthMs());
  ShowRange();
  m_cut.slider->SetSelMode(1);
}

void CMainWindowBase::OnEndPoint() {
  if (!m_playback.HasFile() || m_cut.slider == nullptr) return;
  m_playback.SetRange(quandle::EditorMs(*m_cut.startEditor), m_playback.PositionMs());
  ShowRange();
  m_cut.slider->SetSelMode(2);
}

LRESULT CMainWindowBase::OnTimeChanged(WPARAM id, LPARAM) {
  if (!m_playback.HasFile() || m_cut.slider == nullptr) return 0;
  const int64_t s = quandle::EditorMs(*m_cut.startEditor);
  const int64_t e = quandle::EditorMs(*m_cut.endEditor);
  ShowClipLength(s, e);
  m_playback.SetRange(s, e);
  m_waveform->SetRange(m_playback.StartMs(), m_playback.EndMs());
  const bool start = static_cast<int>(id) == m_ids.startEditor;
  const int64_t t = start ? s : e;
  SeekTo(t);
  const int pos = static_cast<int>(t * kSliderMax / std::max<int64_t>(m_playback.LengthMs(), 1));
  quandle::SetChildText(*this, start ? m_cut.startTextId : m_cut.endTextId, quandle::FormatTimeMs(t));
  if (start) {
    m_cut.slider->SetSelStart(pos);
    m_cut.slider->SetSelMode(1);
  } else {
    m_cut.slider->SetSelEnd(pos);
    m_cut.slider->SetSelMode(2);
  }
  return 0;
}

void CMainWindowBase::OnPointTextChanged() {
  ShowClipLength(quandle::ParseTimeText(GetDlgItemText(m_cut.startTextId)),
                 quandle::ParseTimeText(GetDlgItemText(m_cut.endTextId)));
}

// ---- Job ----

void CMainWindowBase::EnsureJob() {
  if (m_job != nullptr) return;
  m_job = std::make_unique<quandle::ConversionJob>();
  m_job->program = m_program;
  m_runner = std::make_unique<quandle::ConversionRunner>(*m_job);
}

void CMainWindowBase::CancelJob() {
  if (m_job != nullptr) m_job->cancelRequested.store(true);
}

bool CMainWindowBase::StartJob(const quandle::JobRequest& request) {
  EnsureJob();
  if (JobRunning()) return false;
  if (const std::string refusal = quandle::FillJob(request, *m_job); !refusal.empty()) {
    // The engine's reason (a request the windows never make), under the program's own failure message.
    Message(Tishi(request.join ? "hbsb" : "jqsb") + "\n" + refusal, MB_ICONERROR);
    return false;
  }
  StopPlayback();
  m_filesDone = 0;
  if (request.join) m_joinRows.StartJob();
  // The conversion thread tells the window when it is done; the progress timer only shows.
  std::shared_ptr<WndMailbox> mailbox = Mailbox();
  if (!m_runner->Start([mailbox] { mailbox->Post(UM_JOB_DONE); })) return false;
  m_jobReported = false;
  SetTimer(m_ids.jobTimer, kProgressTimerMs);
  if (!m_progress.IsRunning()) {
    m_progress.SetOwner(this);
    m_progress.DoModal();
  }
  // Stopped from the dialog: the job ends before its next packet; wait for it, so the record is
  // free for the next job. Its report follows from UM_JOB_DONE.
  if (m_job->cancelRequested.load() && m_runner->Running()) m_runner->Join();
  return true;
}

void CMainWindowBase::ShowProgress() {
  if (m_job == nullptr) return;
  const quandle::ConversionJob& job = *m_job;
  const int files = std::max(job.joinMode ? job.inputCount : 1, 1);
  const int index = job.currentIndex.load(std::memory_order_acquire);
  // From the first tick: the first file at 0 % before the thread has begun it.
  const int shown = std::clamp(index, 0, files - 1);
  const int percent = std::clamp(job.percent.load(std::memory_order_relaxed), 0, 100);
  const std::string name =
      static_cast<size_t>(shown) < job.inputPaths.size() ? job.inputPaths[static_cast<size_t>(shown)] : "";
  if (job.joinMode) FollowJoinRows(index);
  quandle::ShowJobProgress(m_progress, m_texts, name, percent, shown, files, m_filesDone);
}

void CMainWindowBase::FollowJoinRows(int upTo) {
  const quandle::ConversionJob& job = *m_job;
  const int entries = std::min<int>(static_cast<int>(m_joinRows.JobRows().size()), job.inputCount);
  int done = 0;
  for (int k = 0; k < std::min(upTo + 1, entries); ++k) {
    const quandle::FileState state = job.fileState[static_cast<size_t>(k)].load(std::memory_order_acquire);
    if (state == quandle::FileState::Done) ++done;
    const int row = m_joinRows.MarkEntry(k, state);
    if (row >= 0) ShowJoinRow(row, false);
  }
  m_filesDone = std::max(m_filesDone, done);
}

LRESULT CMainWindowBase::OnJobDone(WPARAM, LPARAM) {
  if (m_job == nullptr || m_jobReported || m_runner->Running()) return 0;
  KillTimer(m_ids.jobTimer);
  if (m_progress.IsRunning()) {
    // The dialog goes at once, with the job's last lines; the report follows once its modal run
    // has returned (the re-encoding offer runs dialogs of its own).
    ShowProgress();
    m_progress.JobEnded();
    PostMessage(UM_JOB_DONE);
    return 0;
  }
  ReportJob();
  return 0;
}

std::string CMainWindowBase::KeptOutputLine() const {
  const quandle::ConversionJob& job = *m_job;
  if (!job.partialOutputKept.load() || job.outputPaths.empty()) return "";
  const std::string& output = job.outputPaths[0];
  const quandle::MediaProbeResult kept = quandle::MediaProbe(output, m_program);
  return "\n" + Tishi("ybl") + " " + quandle::FileNameOf(output) + " (" +
         quandle::FormatTimeMs(std::max<int64_t>(kept.sourceDurationUs, 0) / 1000) + ")";
}

void CMainWindowBase::ReportJob() {
  m_jobReported = true;
  m_runner->Join();
  const quandle::ConversionJob& job = *m_job;
  if (job.joinMode) {
    FollowJoinRows(job.inputCount);
    // A file that ended early: its row says where.
    if (job.failureStep.load() == quandle::FailureStep::InputEndedEarly) {
      const int row = m_joinRows.MarkEndedEarly(quandle::FailedInput(job), std::llround(job.endedEarlyAtSeconds * 1000));
      if (row >= 0) {
        ShowJoinRow(row, false);
        FitColumns();
      }
    }
  }
  if (m_closing) return;
  const bool ok = quandle::JobSucceeded(job);
  const bool join = job.joinMode;
  if (job.cancelRequested.load() && !ok) {
    Message(Tishi(join ? "hbtz" : "jqtz") + KeptOutputLine(), MB_ICONINFORMATION);
    return;
  }
  if (ok) {
    m_filesDone = job.fileCount;
    // An exact cut the engine had to make indirect says so, with the reason.
    const std::string fallback = job.exactFallback.empty() ? "" : "\n" + Tishi("jzsb") + "\n" + job.exactFallback;
    Message(Tishi(join ? "hbcg" : "jqcg") + fallback, fallback.empty() ? MB_ICONINFORMATION : MB_ICONWARNING);
    if (m_openFolderWhenDone) ShellOpen(m_outputFolder);
    return;
  }
  Message(Tishi(join ? "hbsb" : "jqsb") + "\n" + quandle::JobFailureText(m_texts, job) + KeptOutputLine(), MB_ICONERROR);
  if (!join && quandle::ReencodingMayMend(job.failureStep.load())) OfferReencoding();
}

// ---- Closing ----

bool CMainWindowBase::ConfirmClose() {
  if (!JobRunning()) return true;
  return ShowMessageBox(this, Tishi("gbzz"), "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CMainWindowBase::RequestClose() {
  if (ConfirmClose()) CloseNow();
}

void CMainWindowBase::CloseNow() {
  // A running job is asked to stop (OnDestroy waits for it): it leaves its partial output,
  // complete and playable. The progress dialog goes first.
  m_closing = true;
  if (JobRunning()) m_runner->Cancel();
  if (m_progress.IsRunning()) m_progress.EndDialog(IDCANCEL);
  EndDialog(IDOK);
}

void CMainWindowBase::WatchEndSignals() {
  m_endSignals = std::make_unique<quandle::EndSignals>(Mailbox(), UM_END_SIGNAL);
}

LRESULT CMainWindowBase::OnEndSignal(WPARAM, LPARAM) {
  // As the Stop button and then the close button: no question, the job's partial output kept.
  if (!m_closing) CloseNow();
  return 0;
}

void CMainWindowBase::OnDestroy() {
  m_closing = true;
  KillTimer(m_ids.jobTimer);
  KillTimer(m_ids.positionTimer);
  if (m_runner != nullptr && m_runner->Running()) {
    m_runner->Cancel();
    m_runner->Join();
  }
  m_player.Stop();
  m_endSignals.reset();
  CDialog::OnDestroy();
}

// ---- Helpers ----

int CMainWindowBase::Message(const std::string& text, UINT icon) { return MessageBox(text, nullptr, MB_OK | icon); }

void CMainWindowBase::LoadLanguage() {
  // The texts go onto the left-to-right layout; the program's language step mirrors it after.
  quandle::SetMirrored(*this, false);
  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  const std::string file = quandle::CurrentLanguageFileName(settings);
  const quandle::LanguageFileState state = m_texts.Load(quandle::LanguageFilePath(file));
  // Qt's own texts and the direction of every window follow the language.
  quandle::UseLanguageForQt(file);
  if (state != quandle::LanguageFileState::kRead && m_reportedLanguageFiles.insert(file).second) {
    m_languageReport = quandle::FormatText(Tishi("yywjsh"), {"languages/" + file});
    PostMessage(UM_LANGUAGE_REPORT);
  }
}

LRESULT CMainWindowBase::OnLanguageReport(WPARAM, LPARAM) {
  if (m_languageReport.empty() || m_closing) return 0;
  Message(std::exchange(m_languageReport, std::string()), MB_ICONWARNING);
  return 0;
}

void CMainWindowBase::OpenHelpPageOnce(const std::string& url) {
  // The main window lives as long as the program: once for the window is once per run.
  if (m_helpPageOpened) return;
  m_helpPageOpened = true;
  ShellOpen(url);
}
