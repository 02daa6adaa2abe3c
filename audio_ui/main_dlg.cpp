// The Sound Trimmer window's own frame: start-up, skin, the two modes, colours, tool-tips, dropped
// files, the language switch and what its close keeps.
#include "audio_ui/main_dlg.h"


#include <cstdlib>
#include <string_view>

#include "app/help_page.h"
#include "app/executable_path.h"
#include "app/join_output_defaults.h"
#include "app/settings_file.h"
#include "app/time_text.h"
#include "controls/control_messages.h"
#include "engine/output_leftovers.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/right_to_left.h"
#include "shared_ui/skin_palette.h"
#include "shared_ui/skinned_dialog.h"

using namespace quandle::sound;

namespace {

// The output format list's only entry, added and selected in OnInitDialog; a change of selection
// is routed to OnNothing.
constexpr const char* kFormatEntry = "MP3-MPEG Layer-3 Audio(*.mp3)";
// Both point texts start at zero, in the form FormatTimeMs(0) writes.
constexpr const char* kZeroTime = "00:00:00.000";

// Colours of the window's texts and label backgrounds.
constexpr COLORREF kDefaultText = RGB(208, 209, 210);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTitleBar = RGB(62, 72, 82);
constexpr COLORREF kPanel = RGB(46, 53, 63);
constexpr COLORREF kOutputRow = RGB(51, 59, 70);
constexpr COLORREF kFileBar = RGB(38, 44, 52);
constexpr COLORREF kHintText = RGB(255, 156, 0);
constexpr COLORREF kListBack = RGB(29, 29, 29);
// CreateTimeEditors places the start and end editors this many pixels above their labels' top.
constexpr int kEditorRaise = 3;  // pixels above the label's top
// CreatePointFont takes tenths of a point, so the link font is created with 10 * 10 = 100.
constexpr int kLinkPointSize = 10;

// Join list columns: header key (JIEMIAN; "" none) and width in pixels.
constexpr CMainWindowBase::JoinColumn kColumns[] = {{"", 50}, {"ywj", 479}, {"kssj", 100}, {"jssj", 100}, {"zt", 50}};
// Positions in kColumns: 1 is the 479-pixel column that holds the file path, 4 the 50-pixel status
// column.
constexpr int kPathColumnIndex = 1;
constexpr int kStatusColumnIndex = 4;
// Pixels kept free at the list's right edge for its vertical scroll bar and the check column.
constexpr int kListScrollRoom = 40;

// Tool-tips: control and its text (section, key).
constexpr CMainWindowBase::ToolTip kTips[] = {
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

// Controls of cut mode that the mode switch shows and hides together (the slider, the large Add
// File button and the time editors are handled apart).
constexpr int kCutOnly[] = {IDC_START_POINT, IDC_END_POINT, IDC_START_LABEL, IDC_END_LABEL,
                            IDC_CLIP_LABEL, IDC_CLIP_TIME, IDC_LENGTH, IDC_PLAY_TIME,
                            IDC_TIME_HINT, IDC_FILE_NAME, IDC_PLAY, IDC_STOP,
                            IDC_PLAY_SELECTION, IDC_OPEN, IDC_CONVERT};
// Join mode's controls; ShowCutControls always gives them the opposite visibility to kCutOnly.
constexpr int kJoinOnly[] = {IDC_JOIN_LIST, IDC_MERGE, IDC_SETTING, IDC_ADD, IDC_DELETE,
                             IDC_REMOVE_ALL, IDC_UP, IDC_DOWN};

}  // namespace

// Three buttons (IDC_ADD, IDC_OPEN, IDC_ADD_FILE) share OnOpen, so every way of adding a file runs
// the same handler.
BEGIN_MESSAGE_MAP(CSoundTrimmerDlg, CMainWindowBase)
  ON_BN_CLICKED(IDC_ADD, &CSoundTrimmerDlg::OnOpen)
  ON_BN_CLICKED(IDC_DELETE_ROW, &CSoundTrimmerDlg::OnDeleteRow)
  ON_BN_CLICKED(IDC_FIND_TARGET, &CSoundTrimmerDlg::OnFindTarget)
  ON_BN_CLICKED(IDC_CONVERT, &CSoundTrimmerDlg::OnConvert)
  ON_BN_CLICKED(IDC_NOTHING, &CSoundTrimmerDlg::OnNothing)
  ON_BN_CLICKED(IDC_BROWSE, &CSoundTrimmerDlg::OnBrowse)
  ON_BN_CLICKED(IDC_DELETE, &CSoundTrimmerDlg::OnDelete)
  ON_BN_CLICKED(IDC_MERGE, &CSoundTrimmerDlg::OnMerge)
  ON_BN_CLICKED(IDC_ABOUT, &CSoundTrimmerDlg::OnAbout)
  ON_BN_CLICKED(IDC_SETTING, &CSoundTrimmerDlg::OnSetting)
  ON_BN_CLICKED(IDC_PLAY, &CSoundTrimmerDlg::OnPlay)
  ON_BN_CLICKED(IDC_STOP, &CSoundTrimmerDlg::OnStop)
  ON_MESSAGE(UM_STOP_PLAYBACK, &CSoundTrimmerDlg::OnStopMessage)
  ON_CBN_SELCHANGE(IDC_FORMAT, &CSoundTrimmerDlg::OnNothing)
  ON_BN_CLICKED(IDC_START_POINT, &CSoundTrimmerDlg::OnStartPoint)
  ON_BN_CLICKED(IDC_END_POINT, &CSoundTrimmerDlg::OnEndPoint)
  ON_BN_CLICKED(IDC_PLAY_SELECTION, &CSoundTrimmerDlg::OnPlaySelection)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_JOIN_LIST, &CSoundTrimmerDlg::OnListItemChanged)
  ON_EN_CHANGE(IDC_END_TEXT, &CSoundTrimmerDlg::OnPointTextChanged)
  ON_EN_CHANGE(IDC_START_TEXT, &CSoundTrimmerDlg::OnPointTextChanged)
  ON_CBN_SELCHANGE(IDC_LANGUAGE, &CSoundTrimmerDlg::OnLanguageChange)
  ON_BN_CLICKED(IDC_REMOVE_ALL, &CSoundTrimmerDlg::OnRemoveAll)
  ON_BN_CLICKED(IDC_UP, &CSoundTrimmerDlg::OnUp)
  ON_BN_CLICKED(IDC_DOWN, &CSoundTrimmerDlg::OnDown)
  ON_BN_CLICKED(IDC_CUT_MODE, &CSoundTrimmerDlg::SwitchToCutMode)
  ON_BN_CLICKED(IDC_JOIN_MODE, &CSoundTrimmerDlg::SwitchToJoinMode)
  ON_BN_CLICKED(IDC_OPEN, &CSoundTrimmerDlg::OnOpen)
  ON_BN_CLICKED(IDC_MINIMIZE, &CSoundTrimmerDlg::OnMinimize)
  ON_BN_CLICKED(IDC_CLOSE, &CSoundTrimmerDlg::OnCloseButton)
  ON_BN_CLICKED(IDC_ADD_FILE, &CSoundTrimmerDlg::OnOpen)
END_MESSAGE_MAP()

CSoundTrimmerDlg::CSoundTrimmerDlg(std::vector<std::string> startFiles, CWnd* parent)
    : CMainWindowBase(IDD_MAIN, parent, {IDC_POSITION, IDC_START_TIME, IDC_END_TIME, kPositionTimer, kJobTimer, IDC_FILE_NAME},
                      quandle::Program::Sound, std::move(startFiles)),
      m_probes(std::make_unique<quandle::sound::ProbeWorker>(Mailbox(), UM_PROBE_DONE)) {}

CSoundTrimmerDlg::~CSoundTrimmerDlg() = default;

void CSoundTrimmerDlg::DoDataExchange(CDataExchange* dx) {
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
  // The waveform control is held by the base class and bound here through its accessor.
  DDX_Control(dx, IDC_WAVEFORM, Waveform());
  DDX_Control(dx, IDC_JOIN_LIST, m_joinList);
  DDX_Control(dx, IDC_LANGUAGE, m_language);
  DDX_Control(dx, IDC_FORMAT, m_format);
  // The output folder box is the only text exchanged; OnClose and OnEditConfirmed read it with
  // UpdateData(TRUE) before using m_outputBoxText.
  DDX_Text(dx, IDC_OUTPUT_FOLDER, m_outputBoxText);
}

BOOL CSoundTrimmerDlg::OnInitDialog() {
  ApplySkinPalette();
  CDialog::OnInitDialog();
  DragAcceptFiles(TRUE);
  LoadArtwork();
  WatchEndSignals();

  // One settings snapshot serves the join output, the open-folder flag, the language and the
  // output folder below.
  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  m_joinSettings = quandle::LoadJoinSettings(settings);
  m_openFolderWhenDone = quandle::LoadOpenFolderWhenDone(settings);

  // Languages offered, and the current one.
  const std::vector<std::string> names = quandle::LanguageDisplayNames(settings, quandle::Program::Sound);
  // Inserting at index i keeps the list in the order of `names`, so the position LanguageIndexOf
  // returns selects the matching entry.
  for (size_t i = 0; i < names.size(); ++i) m_language.InsertString(static_cast<int>(i), names[i]);
  const std::string languageFile = settings.ReadString("LANGUAGE", "file");
  m_language.SetCurSel(quandle::LanguageIndexOf(quandle::Program::Sound, languageFile));
  std::string folder = settings.ReadString("PATH", "name");
  // No stored folder (missing or empty PATH/name) falls back to the user's music folder.
  if (folder.empty()) folder = UserMusicFolder();
  // What a job killed before it could finish or remove its file left in the output folder.
  quandle::RemoveOutputLeftovers(folder);

  // The join list: check boxes, full-row select, columns created once; ApplyLanguage (below)
  // names them, at start-up and at every language switch.
  m_joinList.SetExtendedStyle(LVS_EX_TRANSPARENTBKGND | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  // The base class gets the list before SetUpJoinColumns creates the columns from kColumns.
  SetJoinListControl(&m_joinList);
  SetUpJoinColumns(kColumns, kPathColumnIndex, kStatusColumnIndex, kListScrollRoom);
  m_joinList.InitHeaderCheck();

  m_linkFont.CreatePointFont(kLinkPointSize * 10, "Microsoft Sans Serif");
  if (CWnd* link = GetDlgItem(IDC_HELP_LINK)) link->SetFont(&m_linkFont);
  // The font is set on the control before it is subclassed as the hyperlink, and the URL is filled
  // in later by ApplyLanguage.
  m_helpLink.SubclassDlgItem(IDC_HELP_LINK, this);
  m_helpLink.SetUnderline(CHyperLink::kUnderlineAlways);
  // ApplyLanguage needs the subclassed link and the created columns, so it runs only after both
  // exist.
  ApplyLanguage();

  SetText(IDC_START_TEXT, kZeroTime);
  SetText(IDC_END_TEXT, kZeroTime);
  EnableToolTips(TRUE);
  SetToolTips(kTips);
  m_format.AddString(kFormatEntry);
  m_format.SetCurSel(0);

  SkinButtons();
  // Play and Stop start disabled, and the slider is disabled below.
  m_btnPlay.EnableWindow(FALSE);
  m_btnStop.EnableWindow(FALSE);
  m_slider.SetBitmapChannel(IDB_SLIDER_CHANNEL, IDB_SLIDER_CHANNEL_ACTIVE);
  m_slider.SetBitmapThumb(IDB_SLIDER_THUMB, IDB_SLIDER_THUMB, TRUE);
  m_slider.SetMargin(-1, 0, 0, 0);
  m_slider.DrawFocusRect(FALSE, FALSE);
  m_slider.SetRange(0, 10000);
  m_slider.SetPos(0);
  m_slider.Enable(FALSE);

  // Hands the base class the cut-mode controls and the play and pause bitmaps it switches between.
  SetCutControls({&m_slider, &m_startTime, &m_endTime, &m_btnPlay, IDB_PLAY, IDB_PLAY_H, IDB_PAUSE, IDB_PAUSE_H,
                  IDC_PLAY_TIME, IDC_START_TEXT, IDC_END_TEXT, IDC_CLIP_TIME, IDC_LENGTH});
  CreateTimeEditors(IDC_START_LABEL, IDC_END_LABEL, kEditorRaise);

  // These brushes back the label colours that OnCtlColor returns, and they live as long as the
  // window.
  m_brushTitle.CreateSolidBrush(kTitleBar);
  m_brushPanel.CreateSolidBrush(kPanel);
  m_brushOutput.CreateSolidBrush(kOutputRow);
  m_brushBar.CreateSolidBrush(kFileBar);
  m_joinList.SetBkColor(kListBack);
  m_joinList.SetTextBkColor(kListBack);
  m_joinList.SetTextColor(kWhite);
  // The folder is kept in three places: m_outputFolder for jobs, m_outputBoxText for data
  // exchange, and the box's visible text.
  m_outputFolder = folder;
  m_outputBoxText = folder;
  SetText(IDC_OUTPUT_FOLDER, folder);

  // This is the range in force; the slider's position runs from 0 to kSliderMax.
  m_slider.SetRange(0, kSliderMax);
  m_slider.SetPos(0);
  // Cut mode at start matches the cut tab that SkinButtons draws as selected.
  m_mode = kCutMode;
  // Writes m_outputBoxText into the output folder box.
  UpdateData(FALSE);

  // Files handed over on the command line arrive as a drop once the window is up.
  PostMessage(UM_START_FILES);
  // TRUE leaves the focus for the dialog manager to set.
  return TRUE;
}

void CSoundTrimmerDlg::SkinButtons() {
  // Round tool buttons sit on the background picture and take their bitmap's outline.
  struct Shaped {
    CControlButton& button;
    // A background or region id of 0 means the button has none, as the Add File, Browse, Find
    // Target, Convert and Merge rows show.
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
  // Every row is passed to SkinButton with its own background, outline, hover and normal bitmaps.
  for (const Shaped& b : buttons) quandle::SkinButton(*this, b.button, b.background, b.region, b.hover, b.normal);
  // The cut-mode tab starts selected.
  m_btnCutMode.SetBitmaps(IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED,
                          IDB_CUT_MODE_SELECTED);
}

void CSoundTrimmerDlg::ApplyLanguage() {
  // LoadLanguage comes first so m_texts holds the new language before any text below is read;
  // FinishLanguage completes the switch last.
  LoadLanguage();
  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  auto j = [this](const char* key) { return m_texts.Text("JIEMIAN", key); };
  SetText(IDC_LANGUAGE_LABEL, j("yy"));
  SetText(IDC_HELP_LINK, j("zysybrj"));
  SetText(IDC_START_LABEL, j("ksjq"));
  SetText(IDC_END_LABEL, j("jsjq"));
  SetText(IDC_CLIP_LABEL, j("jqsj"));
  SetText(IDC_OUTPUT_LABEL, j("output"));
  SetText(IDC_TIME_HINT, j("nykyzjsr"));
  m_btnConvert.SetCaption(j("jq"), kCaptionOnAccent);
  m_btnMerge.SetCaption(j("hb"), kCaptionOnAccent);
  const std::string name = m_texts.Text("APPLICATION", "name");
  // Without an application name the title stays empty instead of showing only the version.
  SetWindowText(name.empty() ? std::string() : name + " " + m_texts.Text("APPLICATION", "version"));
  m_helpLink.SetURL(quandle::CurrentHelpPagePath(settings));  // the page shipped beside the program
  FinishLanguage();
}

void CSoundTrimmerDlg::OnLanguageChange() {
  // The texts are reapplied only when StoreLanguageChoice reports that the choice was stored.
  if (quandle::StoreLanguageChoice(quandle::Program::Sound, m_language.GetCurSel())) ApplyLanguage();
}

void CSoundTrimmerDlg::ShowCutControls(bool show) {
  const int cmd = show ? SW_SHOW : SW_HIDE;
  for (int id : kCutOnly) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(cmd);
  }
  // Slider and waveform show only in cut mode with a file loaded; the large Add File button shows
  // only in cut mode without one.
  const bool loaded = m_playback.HasFile();
  m_slider.ShowWindow(show && loaded ? SW_SHOW : SW_HIDE);
  ShowWaveform(show && loaded);
  m_btnAddFile.ShowWindow(show && !loaded ? SW_SHOW : SW_HIDE);
  // The time editors are created by CreateTimeEditors, so their windows are checked before they
  // are shown or hidden.
  if (m_startTime.GetSafeHwnd() != nullptr) m_startTime.ShowWindow(cmd);
  if (m_endTime.GetSafeHwnd() != nullptr) m_endTime.ShowWindow(cmd);
  for (int id : kJoinOnly) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_HIDE : SW_SHOW);
  }
}

void CSoundTrimmerDlg::SwitchToCutMode() {
  quandle::SetButtonFaces(m_btnCutMode, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED,
           IDB_CUT_MODE_SELECTED);
  // The join tab gets its unselected faces, with the selected picture as its hover face.
  quandle::SetButtonFaces(m_btnJoinMode, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE, IDB_JOIN_MODE, IDB_JOIN_MODE_SELECTED);
  m_mode = kCutMode;
  ShowCutControls(true);
}

void CSoundTrimmerDlg::SwitchToJoinMode() {
  quandle::SetButtonFaces(m_btnJoinMode, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE_SELECTED,
           IDB_JOIN_MODE_SELECTED);
  quandle::SetButtonFaces(m_btnCutMode, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE, IDB_CUT_MODE, IDB_CUT_MODE_SELECTED);
  m_mode = kJoinMode;
  // Playback stops before the cut controls that drive it are hidden.
  StopPlayback();
  ShowCutControls(false);
}

HBRUSH CSoundTrimmerDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Only edit, button, dialog and static colouring is handled here; every other kind goes to
  // CDialog.
  if (ctlColor != CTLCOLOR_EDIT && ctlColor != CTLCOLOR_BTN && ctlColor != CTLCOLOR_DLG &&
      ctlColor != CTLCOLOR_STATIC) {
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
  }
  // Without a window the id is 0, which falls to the default case.
  const int id = wnd != nullptr ? wnd->GetDlgCtrlID() : 0;
  // Transparent text background, so text drawn on a brush or on the picture shows no box of its
  // own.
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kDefaultText);
  CBrush* brush = nullptr;
  switch (id) {
    case IDC_HELP_LINK:
    case IDC_LANGUAGE_LABEL:
    // Label groups get the solid colour of the panel they sit on: title bar, time panel, output
    // row or file bar.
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
      // The hint keeps its orange text and returns before the white text applied to the other
      // labels.
      dc->SetTextColor(kHintText);
      return &m_brushPanel;
    // Other controls get the null stock brush, so the background picture shows through them.
    default: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  dc->SetTextColor(kWhite);
  return brush;
}

// Dropped paths take the same path as files handled through HandleFiles.
void CSoundTrimmerDlg::OnDropFiles(HDROP drop) { HandleFiles(quandle::DroppedPaths(drop)); }

void CSoundTrimmerDlg::OnClose() {
  // The window manager's close (Alt+F4, the task bar) keeps the output folder for next time.
  if (!ConfirmClose()) return;
  // The box is read first, so a folder typed but not confirmed with Enter is still saved.
  UpdateData(TRUE);
  quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  settings.WriteString("PATH", "name", m_outputBoxText);
  CloseNow();
}

void CSoundTrimmerDlg::OnEditConfirmed(int id) {
  // Enter in the output box takes what was typed as the output folder.
  if (id != IDC_OUTPUT_FOLDER) return;
  UpdateData(TRUE);
  // Only the reading of the box matters here; the returned folder is not kept.
  OutputFolderFromBox();
}


// About opens the same page the help link points to, as set by ApplyLanguage.
void CSoundTrimmerDlg::OnAbout() { ShellOpen(m_helpLink.GetURL()); }

