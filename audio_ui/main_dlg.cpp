// The skeleton of the Sound Trimmer window: start-up, skin, the two modes, colours, cursors,
// tool-tips, keys, dropped files, the language switch and closing.
#include "audio_ui/main_dlg.h"

#include <cstdlib>
#include <string_view>

#include "app/help_page.h"
#include "app/executable_path.h"
#include "app/join_output_defaults.h"
#include "app/settings_file.h"
#include "app/time_text.h"
#include "controls/control_messages.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/skin_palette.h"
#include "shared_ui/skinned_dialog.h"

using namespace quandle::sound;

namespace {

constexpr const char* kBackgroundImage = "images/bk.png";
constexpr const char* kFormatEntry = "MP3-MPEG Layer-3 Audio(*.mp3)";
constexpr const char* kZeroTime = "00:00:00.000";
constexpr UINT kAboutCommand = 16;  // the system menu's product entry: does nothing

// Colours of the window's texts and label backgrounds.
constexpr COLORREF kDefaultText = RGB(208, 209, 210);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTitleBar = RGB(62, 72, 82);
constexpr COLORREF kPanel = RGB(46, 53, 63);
constexpr COLORREF kOutputRow = RGB(51, 59, 70);
constexpr COLORREF kFileBar = RGB(38, 44, 52);
constexpr COLORREF kHintText = RGB(255, 156, 0);
constexpr COLORREF kListBack = RGB(29, 29, 29);
constexpr int kEditorRaise = 3;  // pixels above the label's top
constexpr int kLinkPointSize = 10;

// Join list columns: header key (JIEMIAN; "" none) and width in pixels.
struct ColumnSpec {
  const char* key;
  int width;
};
constexpr ColumnSpec kColumns[] = {{"", 50},  {"ywj", 479}, {"kssj", 100}, {"jssj", 100},
                                   {"scgs", 0}, {"zt", 50},   {nullptr, 0}};
constexpr const char* kDurationHeader = "Duration";
constexpr int kPathColumnIndex = 1;
constexpr int kStatusColumnIndex = 5;
// Pixels kept free at the list's right edge for its vertical scroll bar and the check column.
constexpr int kListScrollRoom = 40;

// Tool-tips: control and its text (section, key).
struct TipSpec {
  int id;
  const char* section;
  const char* key;
};
constexpr TipSpec kTips[] = {
    {IDC_ADD, "HINT", "tjspwj"},        {IDC_OPEN, "HINT", "tjspwj"},
    {IDC_REMOVE_ALL, "JIEMIAN", "scsywj"}, {IDC_CONVERT, "HINT", "ksjq"},
    {IDC_FIND_TARGET, "HINT", "dkml"},  {IDC_BROWSE, "HINT", "szscml"},
    {IDC_DELETE, "HINT", "sc"},         {IDC_ABOUT, "HINT", "bz"},
    {IDC_MERGE, "HINT", "hbcygwj"},     {IDC_JOIN_LIST, "JIEMIAN", "tfwj"},
    {IDC_SETTING, "HINT", "cssz"},      {IDC_STOP, "HINT", "bftz"},
    {IDC_POSITION, "HINT", "djsbzj"},   {IDC_END_POINT, "HINT", "szjsjqd"},
    {IDC_START_POINT, "HINT", "szksjqd"}, {IDC_PLAY_SELECTION, "HINT", "bfjqdl"},
    {IDC_DOWN, "JIEMIAN", "down"},      {IDC_JOIN_MODE, "JIEMIAN", "mp3hb"},
    {IDC_UP, "JIEMIAN", "up"},          {IDC_CUT_MODE, "JIEMIAN", "mp3jq"},
    {IDC_ADD_FILE, "HINT", "tjspwj"},   {IDC_WAVEFORM, "HINT", "bxt"},
};

// Controls of cut mode that the mode switch shows and hides together (the slider, the waveform,
// the large Add File button and the time editors are handled apart).
constexpr int kCutOnly[] = {IDC_START_POINT, IDC_END_POINT, IDC_START_LABEL, IDC_END_LABEL,
                            IDC_CLIP_LABEL, IDC_CLIP_TIME, IDC_LENGTH, IDC_PLAY_TIME,
                            IDC_TIME_HINT, IDC_FILE_NAME, IDC_PLAY, IDC_STOP,
                            IDC_PLAY_SELECTION, IDC_OPEN, IDC_CONVERT};
constexpr int kJoinOnly[] = {IDC_JOIN_LIST, IDC_MERGE, IDC_SETTING, IDC_ADD, IDC_DELETE,
                             IDC_REMOVE_ALL, IDC_UP, IDC_DOWN};

}  // namespace

BEGIN_MESSAGE_MAP(CVelmoraConverterDlg, CDialog)
  ON_MESSAGE(UM_TIME_CHANGED, &CVelmoraConverterDlg::OnTimeChanged)
  ON_BN_CLICKED(IDC_ADD, &CVelmoraConverterDlg::OnOpen)
  ON_BN_CLICKED(IDC_DELETE_ROW, &CVelmoraConverterDlg::OnDeleteRow)
  ON_BN_CLICKED(IDC_FIND_TARGET, &CVelmoraConverterDlg::OnFindTarget)
  ON_BN_CLICKED(IDC_CONVERT, &CVelmoraConverterDlg::OnConvert)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CVelmoraConverterDlg::OnToolTipText)
  ON_BN_CLICKED(IDC_NOTHING, &CVelmoraConverterDlg::OnNothing)
  ON_BN_CLICKED(IDC_BROWSE, &CVelmoraConverterDlg::OnBrowse)
  ON_BN_CLICKED(IDC_DELETE, &CVelmoraConverterDlg::OnDelete)
  ON_BN_CLICKED(IDC_MERGE, &CVelmoraConverterDlg::OnMerge)
  ON_BN_CLICKED(IDC_ABOUT, &CVelmoraConverterDlg::OnAbout)
  ON_MESSAGE(UM_SLIDER_MOVING, &CVelmoraConverterDlg::OnSliderMoving)
  ON_MESSAGE(UM_WAVEFORM_SEEK, &CVelmoraConverterDlg::OnWaveformSeek)
  ON_MESSAGE(UM_WAVEFORM_RANGE, &CVelmoraConverterDlg::OnWaveformRange)
  ON_MESSAGE(UM_WAVEFORM_NEWS, &CVelmoraConverterDlg::OnWaveformNews)
  ON_BN_CLICKED(IDC_SETTING, &CVelmoraConverterDlg::OnSetting)
  ON_BN_CLICKED(IDC_PLAY, &CVelmoraConverterDlg::OnPlay)
  ON_BN_CLICKED(IDC_STOP, &CVelmoraConverterDlg::OnStop)
  ON_MESSAGE(UM_STOP_PLAYBACK, &CVelmoraConverterDlg::OnStopMessage)
  ON_MESSAGE(UM_START_FILES, &CVelmoraConverterDlg::OnStartFiles)
  ON_MESSAGE(UM_JOB_DONE, &CVelmoraConverterDlg::OnJobDone)
  ON_MESSAGE(UM_PROBE_DONE, &CVelmoraConverterDlg::OnProbeDone)
  ON_CBN_SELCHANGE(IDC_FORMAT, &CVelmoraConverterDlg::OnNothing)
  ON_BN_CLICKED(IDC_START_POINT, &CVelmoraConverterDlg::OnStartPoint)
  ON_BN_CLICKED(IDC_END_POINT, &CVelmoraConverterDlg::OnEndPoint)
  ON_BN_CLICKED(IDC_PLAY_SELECTION, &CVelmoraConverterDlg::OnPlaySelection)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_JOIN_LIST, &CVelmoraConverterDlg::OnListItemChanged)
  ON_EN_CHANGE(IDC_END_TEXT, &CVelmoraConverterDlg::OnPointTextChanged)
  ON_EN_CHANGE(IDC_START_TEXT, &CVelmoraConverterDlg::OnPointTextChanged)
  ON_CBN_SELCHANGE(IDC_LANGUAGE, &CVelmoraConverterDlg::OnLanguageChange)
  ON_BN_CLICKED(IDC_REMOVE_ALL, &CVelmoraConverterDlg::OnRemoveAll)
  ON_BN_CLICKED(IDC_UP, &CVelmoraConverterDlg::OnUp)
  ON_BN_CLICKED(IDC_DOWN, &CVelmoraConverterDlg::OnDown)
  ON_BN_CLICKED(IDC_CUT_MODE, &CVelmoraConverterDlg::SwitchToCutMode)
  ON_BN_CLICKED(IDC_JOIN_MODE, &CVelmoraConverterDlg::SwitchToJoinMode)
  ON_BN_CLICKED(IDC_OPEN, &CVelmoraConverterDlg::OnOpen)
  ON_BN_CLICKED(IDC_MINIMIZE, &CVelmoraConverterDlg::OnMinimize)
  ON_BN_CLICKED(IDC_CLOSE, &CVelmoraConverterDlg::OnCloseButton)
  ON_BN_CLICKED(IDC_ADD_FILE, &CVelmoraConverterDlg::OnOpen)
END_MESSAGE_MAP()

CVelmoraConverterDlg::CVelmoraConverterDlg(std::vector<std::string> startFiles, CWnd* parent)
    : CMainWindowBase(IDD_MAIN, parent, {IDC_POSITION, IDC_START_TIME, IDC_END_TIME, kPositionTimer, kJobTimer}),
      m_startFiles(std::move(startFiles)),
      m_progress(quandle::Program::Sound),
      m_probes(std::make_unique<quandle::sound::ProbeWorker>(Mailbox(), UM_PROBE_DONE)),
      m_waveform(*this, UM_WAVEFORM_NEWS, quandle::ProgramCacheDir()) {}

CVelmoraConverterDlg::~CVelmoraConverterDlg() {
  // Stop the workers before any member they use goes away (the runners are the last members,
  // but stopping here also covers a window that never ran its OnDestroy).
  m_player.Stop();
  if (m_runner != nullptr) {
    m_runner->Cancel();
    m_runner->Join();
  }
}

void CVelmoraConverterDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ADD, m_btnAdd);
  DDX_Control(dx, IDC_OPEN, m_btnOpen);
  DDX_Control(dx, IDC_ADD_FILE, m_btnAddFile);
  DDX_Control(dx, IDC_DELETE, m_btnDelete);
  DDX_Control(dx, IDC_BROWSE, m_btnBrowse);
  DDX_Control(dx, IDC_FIND_TARGET, m_btnFindTarget);
  DDX_Control(dx, IDC_SETTING, m_btnSetting);
  DDX_Control(dx, IDC_ABOUT, m_btnAbout);
  DDX_Control(dx, IDC_CONVERT, m_btnConvert);
  DDX_Control(dx, IDC_MERGE, m_btnMerge);
  DDX_Control(dx, IDC_PLAY, m_btnPlay);
  DDX_Control(dx, IDC_STOP, m_btnStop);
  DDX_Control(dx, IDC_START_POINT, m_btnStartPoint);
  DDX_Control(dx, IDC_END_POINT, m_btnEndPoint);
  DDX_Control(dx, IDC_PLAY_SELECTION, m_btnPlaySelection);
  DDX_Control(dx, IDC_REMOVE_ALL, m_btnRemoveAll);
  DDX_Control(dx, IDC_UP, m_btnUp);
  DDX_Control(dx, IDC_DOWN, m_btnDown);
  DDX_Control(dx, IDC_CLOSE, m_btnClose);
  DDX_Control(dx, IDC_MINIMIZE, m_btnMinimize);
  DDX_Control(dx, IDC_CUT_MODE, m_btnCutMode);
  DDX_Control(dx, IDC_JOIN_MODE, m_btnJoinMode);
  DDX_Control(dx, IDC_POSITION, m_slider);
  DDX_Control(dx, IDC_WAVEFORM, m_waveform.Control());
  DDX_Control(dx, IDC_JOIN_LIST, m_joinList);
  DDX_Control(dx, IDC_LANGUAGE, m_language);
  DDX_Control(dx, IDC_FORMAT, m_format);
  DDX_Text(dx, IDC_OUTPUT_FOLDER, m_outputBoxText);
}

BOOL CVelmoraConverterDlg::OnInitDialog() {
  ApplySkinPalette();
  CDialog::OnInitDialog();
  DragAcceptFiles(TRUE);
  m_background.Load(kBackgroundImage);

  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  m_joinSettings = quandle::LoadJoinSettings(settings);
  m_openFolderWhenDone = quandle::LoadOpenFolderWhenDone(settings);

  // Languages offered, and the current one.
  const std::vector<std::string> names = quandle::LanguageDisplayNames(settings, quandle::Program::Sound);
  for (size_t i = 0; i < names.size(); ++i) m_language.InsertString(static_cast<int>(i), names[i]);
  const std::string languageFile = settings.ReadString("LANGUAGE", "file");
  m_language.SetCurSel(quandle::LanguageIndexOf(quandle::Program::Sound, languageFile));
  std::string folder = settings.ReadString("PATH", "name");
  if (folder.empty()) folder = UserMusicFolder();

  // The join list: check boxes, full-row select, columns created once; ApplyLanguage (below)
  // names them, at start-up and at every language switch.
  m_joinList.SetExtendedStyle(LVS_EX_TRANSPARENTBKGND | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    m_joinList.InsertColumn(c, kColumns[c].key == nullptr ? kDurationHeader : "", LVCFMT_LEFT, kColumns[c].width);
  }
  m_joinList.InitHeaderCheck();
  FitPathColumn();

  m_linkFont.CreatePointFont(kLinkPointSize * 10, "Microsoft Sans Serif");
  if (CWnd* link = GetDlgItem(IDC_HELP_LINK)) link->SetFont(&m_linkFont);
  m_helpLink.SubclassDlgItem(IDC_HELP_LINK, this);
  m_helpLink.SetUnderline(CHyperLink::kUnderlineAlways);
  ApplyLanguage();

  SetText(IDC_START_TEXT, kZeroTime);
  SetText(IDC_END_TEXT, kZeroTime);
  EnableToolTips(TRUE);
  m_format.AddString(kFormatEntry);
  m_format.SetCurSel(0);

  SkinButtons();
  m_btnPlay.EnableWindow(FALSE);
  m_btnStop.EnableWindow(FALSE);
  m_slider.SetBitmapChannel(IDB_SLIDER_CHANNEL, IDB_SLIDER_CHANNEL_ACTIVE);
  m_slider.SetBitmapThumb(IDB_SLIDER_THUMB, IDB_SLIDER_THUMB, TRUE);
  m_slider.SetMargin(-1, 0, 0, 0);
  m_slider.SetRange(0, 10000);
  m_slider.SetPos(0);
  m_slider.Enable(FALSE);

  CreateTimeEditors();

  m_brushTitle.CreateSolidBrush(kTitleBar);
  m_brushPanel.CreateSolidBrush(kPanel);
  m_brushOutput.CreateSolidBrush(kOutputRow);
  m_brushBar.CreateSolidBrush(kFileBar);
  m_joinList.SetBkColor(kListBack);
  m_joinList.SetTextBkColor(kListBack);
  m_joinList.SetTextColor(kWhite);
  m_outputFolder = folder;
  m_outputBoxText = folder;
  SetText(IDC_OUTPUT_FOLDER, folder);

  m_slider.SetRange(0, kSliderMax);
  m_slider.SetPos(0);
  m_playState = kPlayState;
  m_paused = false;
  m_playEnded = 0;
  m_mode = kCutMode;
  UpdateData(FALSE);

  if (!m_startFiles.empty()) {
    // Files handed over on the command line arrive as a drop once the window is up.
    PostMessage(UM_START_FILES);
  }
  return TRUE;
}

void CVelmoraConverterDlg::FitPathColumn() {
  // The path column takes the width the others leave, so the status column is never cut off and
  // no horizontal scroll bar appears (the list's width follows the skin's scale).
  int others = 0;
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    if (c != kPathColumnIndex) others += m_joinList.GetColumnWidth(c);
  }
  quandle::FitColumn(m_joinList, kPathColumnIndex, others, kListScrollRoom);
}

void CVelmoraConverterDlg::SkinButtons() {
  // Round tool buttons sit on the background picture and take their bitmap's outline.
  struct Shaped {
    CControlButton& button;
    UINT background;  // 0: none
    UINT region;      // 0: none
    UINT hover, normal;
  };
  const Shaped buttons[] = {
      {m_btnAdd, IDB_TOOL_BACKGROUND, IDB_ADD, IDB_ADD_H, IDB_ADD},
      {m_btnOpen, IDB_TOOL_BACKGROUND, IDB_OPEN, IDB_OPEN_H, IDB_OPEN},
      {m_btnAddFile, 0, 0, IDB_ADD_FILE_H, IDB_ADD_FILE},
      {m_btnDelete, IDB_TOOL_BACKGROUND, IDB_DELETE, IDB_DELETE_H, IDB_DELETE},
      {m_btnBrowse, 0, 0, IDB_BROWSE_H, IDB_BROWSE},
      {m_btnFindTarget, 0, 0, IDB_FIND_TARGET_H, IDB_FIND_TARGET},
      {m_btnSetting, IDB_TOOL_BACKGROUND, IDB_SETTING, IDB_SETTING_H, IDB_SETTING},
      {m_btnAbout, IDB_TOOL_BACKGROUND, IDB_OPEN, IDB_OPEN_H, IDB_OPEN},
      {m_btnConvert, 0, 0, IDB_CONVERT_H, IDB_CONVERT},
      {m_btnMerge, 0, 0, IDB_CONVERT_H, IDB_CONVERT},
      {m_btnPlay, IDB_PLAY_INACTIVE, IDB_PLAY_INACTIVE, IDB_PLAY_INACTIVE, IDB_PLAY_INACTIVE},
      {m_btnStop, IDB_STOP_INACTIVE, IDB_STOP_INACTIVE, IDB_STOP_INACTIVE, IDB_STOP_INACTIVE},
      {m_btnStartPoint, IDB_START_POINT, IDB_START_POINT, IDB_START_POINT_H, IDB_START_POINT},
      {m_btnEndPoint, IDB_END_POINT, IDB_END_POINT, IDB_END_POINT_H, IDB_END_POINT},
      {m_btnPlaySelection, IDB_PLAY_SELECTION, IDB_PLAY_SELECTION,
       IDB_PLAY_SELECTION_H, IDB_PLAY_SELECTION},
      {m_btnRemoveAll, IDB_TOOL_BACKGROUND, IDB_REMOVE_ALL, IDB_REMOVE_ALL_H, IDB_REMOVE_ALL},
      {m_btnUp, IDB_UP, IDB_UP, IDB_UP_H, IDB_UP},
      {m_btnDown, IDB_DOWN, IDB_DOWN, IDB_DOWN_H, IDB_DOWN},
      {m_btnClose, IDB_CLOSE, IDB_CLOSE, IDB_CLOSE_H, IDB_CLOSE},
      {m_btnMinimize, IDB_MINIMIZE, IDB_MINIMIZE, IDB_MINIMIZE_H, IDB_MINIMIZE},
      {m_btnCutMode, IDB_CUT_MODE, IDB_CUT_MODE, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED},
      {m_btnJoinMode, IDB_JOIN_MODE, IDB_JOIN_MODE, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE},
  };
  for (const Shaped& b : buttons) quandle::SkinButton(*this, b.button, b.background, b.region, b.hover, b.normal);
  // The cut-mode tab starts selected.
  m_btnCutMode.SetBitmaps(IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED,
                          IDB_CUT_MODE_SELECTED);
}

void CVelmoraConverterDlg::CreateTimeEditors() {
  m_startTimeMade = quandle::CreateTimeEditorBeside(*this, m_startTime, IDC_START_TIME, IDC_START_LABEL, kEditorRaise);
  if (!m_startTimeMade) Message("Error");
  m_endTimeMade = quandle::CreateTimeEditorBeside(*this, m_endTime, IDC_END_TIME, IDC_END_LABEL, kEditorRaise);
  if (!m_endTimeMade) Message("Error");
}

void CVelmoraConverterDlg::ApplyLanguage() {
  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  m_texts.Load(quandle::CurrentLanguageFilePath(settings));
  auto j = [this](const char* key) { return m_texts.Text("JIEMIAN", key); };
  SetText(IDC_LANGUAGE_LABEL, j("yy"));
  SetText(IDC_HELP_LINK, j("zysybrj"));
  SetText(IDC_START_LABEL, j("ksjq"));
  SetText(IDC_END_LABEL, j("jsjq"));
  SetText(IDC_CLIP_LABEL, j("jqsj"));
  SetText(IDC_OUTPUT_LABEL, j("output"));
  SetText(IDC_TIME_HINT, j("nykyzjsr"));
  m_waveform.ApplyLanguage(m_texts);
  const std::string name = m_texts.Text("APPLICATION", "name");
  SetWindowText(name.empty() ? std::string() : name + " " + m_texts.Text("APPLICATION", "version"));
  m_helpLink.SetURL(quandle::CurrentHelpPagePath(settings));  // the page shipped beside the program
  if (CHeaderCtrl* header = m_joinList.GetHeaderCtrl()) {
    for (int c = 0; c <= 5; ++c) {
      HDITEM item;
      item.mask = HDI_TEXT;
      item.pszText = *kColumns[c].key == '\0' ? "" : j(kColumns[c].key);
      header->SetItem(c, &item);
    }
  }
  // The status column holds its header and the waiting, done and failed words of this language.
  quandle::FitColumnToTexts(m_joinList, kStatusColumnIndex, kColumns[kStatusColumnIndex].width,
                            {j("zt"), j("zb"), Tishi("wc"), Tishi("sb")});
  FitPathColumn();
  Invalidate();
}

void CVelmoraConverterDlg::OnLanguageChange() {
  if (quandle::StoreLanguageChoice(quandle::Program::Sound, m_language.GetCurSel())) ApplyLanguage();
}

std::string CVelmoraConverterDlg::ToolTipText(int id) const {
  if (id == IDC_PLAY) return m_texts.Text("HINT", m_playState == kPauseState ? "zanting" : "bf");
  for (const TipSpec& t : kTips) {
    if (t.id == id) return m_texts.Text(t.section, t.key);
  }
  return {};
}

BOOL CVelmoraConverterDlg::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) {
  CWnd* control = quandle::ToolTipControl(hdr);
  if (control == nullptr) return FALSE;
  reinterpret_cast<NMTTDISPINFO*>(hdr)->text = ToolTipText(control->GetDlgCtrlID());
  *result = 0;
  return TRUE;
}

void CVelmoraConverterDlg::ShowCutControls(bool show) {
  const int cmd = show ? SW_SHOW : SW_HIDE;
  for (int id : kCutOnly) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(cmd);
  }
  const bool loaded = !m_currentFile.empty();
  m_slider.ShowWindow(show && loaded ? SW_SHOW : SW_HIDE);
  m_waveform.Control().ShowWindow(show && loaded ? SW_SHOW : SW_HIDE);
  m_btnAddFile.ShowWindow(show && !loaded ? SW_SHOW : SW_HIDE);
  if (m_startTimeMade) m_startTime.ShowWindow(cmd);
  if (m_endTimeMade) m_endTime.ShowWindow(cmd);
  for (int id : kJoinOnly) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_HIDE : SW_SHOW);
  }
}

void CVelmoraConverterDlg::SwitchToCutMode() {
  quandle::SetButtonFaces(m_btnCutMode, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED,
           IDB_CUT_MODE_SELECTED);
  quandle::SetButtonFaces(m_btnJoinMode, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE, IDB_JOIN_MODE, IDB_JOIN_MODE_SELECTED);
  m_mode = kCutMode;
  ShowCutControls(true);
  m_waveform.Resume();
}

void CVelmoraConverterDlg::SwitchToJoinMode() {
  quandle::SetButtonFaces(m_btnJoinMode, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE_SELECTED,
           IDB_JOIN_MODE_SELECTED);
  quandle::SetButtonFaces(m_btnCutMode, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE, IDB_CUT_MODE, IDB_CUT_MODE_SELECTED);
  m_mode = kJoinMode;
  StopPlayback();
  ShowCutControls(false);
}

BOOL CVelmoraConverterDlg::OnEraseBkgnd(CDC* dc) {
  if (!m_background.IsNull()) {
    CRect client;
    GetClientRect(&client);
    m_background.Draw(dc, client);
    return TRUE;
  }
  return CDialog::OnEraseBkgnd(dc);
}

HBRUSH CVelmoraConverterDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor != CTLCOLOR_EDIT && ctlColor != CTLCOLOR_BTN && ctlColor != CTLCOLOR_DLG &&
      ctlColor != CTLCOLOR_STATIC) {
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
  }
  const int id = wnd != nullptr ? wnd->GetDlgCtrlID() : 0;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kDefaultText);
  CBrush* brush = nullptr;
  switch (id) {
    case IDC_HELP_LINK:
    case IDC_LANGUAGE_LABEL:
    case IDC_LANGUAGE: brush = &m_brushTitle; break;
    case IDC_START_LABEL:
    case IDC_END_LABEL:
    case IDC_CLIP_LABEL:
    case IDC_CLIP_TIME: brush = &m_brushPanel; break;
    case IDC_OUTPUT_LABEL:
    case IDC_OUTPUT_FOLDER: brush = &m_brushOutput; break;
    case IDC_FILE_NAME:
    case IDC_PLAY_TIME:
    case IDC_LENGTH: brush = &m_brushBar; break;
    case IDC_TIME_HINT:
      dc->SetTextColor(kHintText);
      return &m_brushPanel;
    default: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  dc->SetTextColor(kWhite);
  return brush;
}

void CVelmoraConverterDlg::OnDropFiles(HDROP drop) { HandleFiles(quandle::DroppedPaths(drop)); }

void CVelmoraConverterDlg::HandleFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || JobRunning()) return;
  // A drop in cut mode loads its first file.
  if (m_mode == kCutMode) {
    LoadFiles({paths.front()}, true);
  } else {
    LoadFiles(paths, false);
  }
}

LRESULT CVelmoraConverterDlg::OnStartFiles(WPARAM, LPARAM) {
  // One file: loaded for cutting and played, as after a drop. Several: the join list, ticked.
  std::vector<std::string> files = std::move(m_startFiles);
  m_startFiles.clear();
  if (files.size() >= 2) SwitchToJoinMode();
  HandleFiles(files);
  return 0;
}

void CVelmoraConverterDlg::EndMain(int result) {
  m_closing = true;
  if (m_runner != nullptr && m_runner->Running()) m_runner->Cancel();
  if (m_progress.IsRunning()) m_progress.EndDialog(IDCANCEL);
  EndDialog(result);
}

void CVelmoraConverterDlg::OnCloseButton() { EndMain(IDOK); }

void CVelmoraConverterDlg::OnOK() { EndMain(IDOK); }

void CVelmoraConverterDlg::OnCancel() { EndMain(IDCANCEL); }

void CVelmoraConverterDlg::OnClose() {
  // The window manager's close (Alt+F4, the task bar) keeps the output folder for next time.
  quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  settings.WriteString("PATH", "name", m_outputBoxText);
  EndMain(IDCANCEL);
}

void CVelmoraConverterDlg::OnMinimize() { ShowWindow(SW_MINIMIZE); }

void CVelmoraConverterDlg::OnAbout() { ShellOpen(m_helpLink.GetURL()); }

void CVelmoraConverterDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == kAboutCommand) return;
  CDialog::OnSysCommand(id, lParam);
}

void CVelmoraConverterDlg::OnDestroy() {
  // A job still running is asked to stop and waited for: it leaves its partial output, complete
  // and playable. The player's threads end before the window does.
  m_closing = true;
  KillTimer(kJobTimer);
  KillTimer(kPositionTimer);
  if (m_runner != nullptr && m_runner->Running()) {
    m_runner->Cancel();
    m_runner->Join();
  }
  m_player.Stop();
  CDialog::OnDestroy();
}

int CVelmoraConverterDlg::Message(const std::string& text) { return MessageBox(text, nullptr, MB_OK); }
