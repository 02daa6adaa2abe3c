// The Clip Trimmer window's own frame: start-up, skin, the two modes, colours, tool-tips, dropped
// files and the language switch.
#include "video_ui/main_dlg.h"


#include "app/help_page.h"
#include "app/join_output_defaults.h"
#include "app/settings_file.h"
#include "controls/control_messages.h"
#include "engine/output_leftovers.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "res/clip/resource_ids.h"
#include "shared_ui/join_rows.h"
#include "shared_ui/right_to_left.h"
#include "shared_ui/skin_palette.h"
#include "shared_ui/skinned_dialog.h"
#include "video_ui/settings_dialog_parts.h"

using namespace quandle::clip;

namespace {

// Both point editors start with this text: hours, minutes, seconds and milliseconds all zero.
constexpr const char* kZeroTime = "00:00:00.000";

// Text colour for every button, dialog and static that OnCtlColor handles; the controls it gives a
// brush are switched to kWhite.
constexpr COLORREF kDefaultText = RGB(208, 209, 210);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTitleBar = RGB(62, 72, 82);
constexpr COLORREF kPanel = RGB(46, 53, 63);
constexpr COLORREF kFileBar = RGB(38, 44, 52);
constexpr COLORREF kListBack = RGB(29, 29, 29);
constexpr int kEditorRaise = 5;  // pixels above the label's top

// Join list columns: header key (JIEMIAN; "" none) and width in pixels. The list only shows the
// rows of the window's JoinListModel.
constexpr CMainWindowBase::JoinColumn kColumns[] = {{"", 45},    {"ywj", 287}, {"spgs", 90}, {"spcd", 90},
                                   {"spdx", 75}, {"spzl", 90}, {"zl", 80},   {"zt", 50}};

// Index into kColumns of the column with header key ywj; passed to SetUpJoinColumns as the path
// column.
constexpr int kPathColumnIndex = 1;
// Index of the last column (header key zt), passed to SetUpJoinColumns as the status column.
constexpr int kStatusColumnIndex = 7;
// Pixels kept free at the list's right edge for its vertical scroll bar.
constexpr int kListScrollRoom = 24;

// Each entry is a control id, a language section and a key; the three add buttons share one text,
// as do the two typed times and the list and preview. OnInitDialog passes the table to
// SetToolTips.
constexpr CMainWindowBase::ToolTip kTips[] = {
    {IDC_ADD, "HINT", "tjspwj"},          {IDC_OPEN, "HINT", "tjspwj"},        {IDC_ADD_FILE, "HINT", "tjspwj"},
    {IDC_CONVERT, "HINT", "ksjq"},        {IDC_START_TEXT, "HINT", "zjsrsjd"}, {IDC_END_TEXT, "HINT", "zjsrsjd"},
    {IDC_MERGE, "HINT", "hbcygwj"},       {IDC_JOIN_LIST, "JIEMIAN", "tfwj"},  {IDC_PREVIEW, "JIEMIAN", "tfwj"},
    {IDC_POSITION, "HINT", "djsbzj"},     {IDC_END_POINT, "HINT", "szjsjqd"},  {IDC_START_POINT, "HINT", "szksjqd"},
    {IDC_DELETE, "HINT", "sc"},           {IDC_REMOVE_ALL, "JIEMIAN", "scsywj"}, {IDC_STOP, "HINT", "bftz"},
    {IDC_UP, "JIEMIAN", "up"},            {IDC_DOWN, "JIEMIAN", "down"},       {IDC_CUT_MODE, "JIEMIAN", "spjq"},
    {IDC_JOIN_MODE, "JIEMIAN", "sphb"},   {IDC_WAVEFORM, "HINT", "bxt"},
};

// Shown in cut mode only (the large Add button, the file name and the editors are handled apart).
constexpr int kCutOnly[] = {IDC_CONVERT, IDC_OPEN, IDC_POSITION, IDC_START_POINT, IDC_END_POINT,
                            IDC_START_LABEL, IDC_END_LABEL, IDC_CLIP_LABEL, IDC_CLIP_TIME, IDC_PREVIEW,
                            IDC_PLAY, IDC_STOP, IDC_PLAY_TIME, IDC_LENGTH, IDC_DIRECT_START};
// ShowModeControls shows these in join mode and hides them in cut mode, the opposite of kCutOnly;
// ids with no control in the template are skipped.
constexpr int kJoinOnly[] = {IDC_JOIN_LIST, IDC_MERGE, IDC_DELETE, IDC_REMOVE_ALL, IDC_ADD_FILE, IDC_UP, IDC_DOWN};

}  // namespace

// All three add buttons open files through OnOpen; the end label and the three IDC_NOTHING
// controls are routed to OnNothing, so their clicks do nothing.
BEGIN_MESSAGE_MAP(CClipTrimmerDlg, CMainWindowBase)
  ON_BN_CLICKED(IDC_CLOSE, &CClipTrimmerDlg::OnCloseButton)
  ON_BN_CLICKED(IDC_MINIMIZE, &CClipTrimmerDlg::OnMinimize)
  ON_BN_CLICKED(IDC_CUT_MODE, &CClipTrimmerDlg::SwitchToCutMode)
  ON_BN_CLICKED(IDC_JOIN_MODE, &CClipTrimmerDlg::SwitchToJoinMode)
  ON_CBN_SELCHANGE(IDC_LANGUAGE, &CClipTrimmerDlg::OnLanguageChange)
  ON_BN_CLICKED(IDC_ADD, &CClipTrimmerDlg::OnOpen)
  ON_BN_CLICKED(IDC_OPEN, &CClipTrimmerDlg::OnOpen)
  ON_BN_CLICKED(IDC_ADD_FILE, &CClipTrimmerDlg::OnOpen)
  ON_BN_CLICKED(IDC_PLAY, &CClipTrimmerDlg::OnPlay)
  ON_BN_CLICKED(IDC_STOP, &CClipTrimmerDlg::OnStop)
  ON_BN_CLICKED(IDC_START_POINT, &CClipTrimmerDlg::OnStartPoint)
  ON_BN_CLICKED(IDC_END_POINT, &CClipTrimmerDlg::OnEndPoint)
  ON_EN_CHANGE(IDC_START_TEXT, &CClipTrimmerDlg::OnPointTextChanged)
  ON_EN_CHANGE(IDC_END_TEXT, &CClipTrimmerDlg::OnPointTextChanged)
  ON_BN_CLICKED(IDC_CONVERT, &CClipTrimmerDlg::OnConvert)
  ON_BN_CLICKED(IDC_MERGE, &CClipTrimmerDlg::OnMerge)
  ON_BN_CLICKED(IDC_DELETE, &CClipTrimmerDlg::OnDelete)
  ON_BN_CLICKED(IDC_REMOVE_ALL, &CClipTrimmerDlg::OnRemoveAll)
  ON_BN_CLICKED(IDC_UP, &CClipTrimmerDlg::OnUp)
  ON_BN_CLICKED(IDC_DOWN, &CClipTrimmerDlg::OnDown)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_JOIN_LIST, &CClipTrimmerDlg::OnListItemChanged)
  ON_BN_CLICKED(IDC_END_LABEL, &CClipTrimmerDlg::OnNothing)
  ON_BN_CLICKED(IDC_NOTHING_1, &CClipTrimmerDlg::OnNothing)
  ON_BN_CLICKED(IDC_NOTHING_2, &CClipTrimmerDlg::OnNothing)
  ON_BN_CLICKED(IDC_NOTHING_3, &CClipTrimmerDlg::OnNothing)
  ON_MESSAGE(UM_STILL_DONE, &CClipTrimmerDlg::OnStillDone)
  ON_MESSAGE(UM_KEY_FRAMES_DONE, &CClipTrimmerDlg::OnKeyFramesDone)
  ON_MESSAGE(UM_RECONVERT, &CClipTrimmerDlg::OnReconvert)
END_MESSAGE_MAP()

CClipTrimmerDlg::CClipTrimmerDlg(std::vector<std::string> startFiles, CWnd* parent)
    : CMainWindowBase(IDD_MAIN, parent, {IDC_POSITION, IDC_START_TIME, IDC_END_TIME, kPositionTimer, kJobTimer, IDC_FILE_NAME},
                      quandle::Program::Clip, std::move(startFiles)),
      m_worker(std::make_unique<quandle::video::PreviewWorker>(Mailbox(), UM_PROBE_DONE, UM_STILL_DONE)),
      m_keyFrameScanner(std::make_unique<quandle::video::KeyFrameScanner>(Mailbox(), UM_KEY_FRAMES_DONE)) {}

// The explicit resets run before any member is destroyed: the scanner's destructor stops its scan
// and joins its thread, then the preview worker goes.
CClipTrimmerDlg::~CClipTrimmerDlg() {
  // The player draws into the preview's native window: it stops before the preview goes (also
  // for a window that never ran its OnDestroy).
  m_player.Stop();
  m_keyFrameScanner.reset();
  m_worker.reset();
}

// Attaches each member to its template control; the waveform control comes from the base class
// through Waveform().
void CClipTrimmerDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CONVERT, m_btnConvert);
  DDX_Control(dx, IDC_ADD, m_btnAdd);
  DDX_Control(dx, IDC_MERGE, m_btnMerge);
  DDX_Control(dx, IDC_OPEN, m_btnOpen);
  DDX_Control(dx, IDC_PLAY, m_btnPlay);
  DDX_Control(dx, IDC_STOP, m_btnStop);
  DDX_Control(dx, IDC_START_POINT, m_btnStartPoint);
  DDX_Control(dx, IDC_END_POINT, m_btnEndPoint);
  DDX_Control(dx, IDC_ADD_FILE, m_btnAddFile);
  DDX_Control(dx, IDC_DELETE, m_btnDelete);
  DDX_Control(dx, IDC_REMOVE_ALL, m_btnRemoveAll);
  DDX_Control(dx, IDC_UP, m_btnUp);
  DDX_Control(dx, IDC_DOWN, m_btnDown);
  DDX_Control(dx, IDC_CUT_MODE, m_btnCutMode);
  DDX_Control(dx, IDC_JOIN_MODE, m_btnJoinMode);
  DDX_Control(dx, IDC_MINIMIZE, m_btnMinimize);
  DDX_Control(dx, IDC_CLOSE, m_btnClose);
  DDX_Control(dx, IDC_POSITION, m_slider);
  DDX_Control(dx, IDC_WAVEFORM, Waveform());
  DDX_Control(dx, IDC_JOIN_LIST, m_joinList);
  DDX_Control(dx, IDC_PREVIEW, m_preview);
  DDX_Control(dx, IDC_LANGUAGE, m_language);
}

// ApplySkinPalette runs before CDialog::OnInitDialog, whose data exchange attaches the control
// members; every step below that touches a control member depends on that attachment.
BOOL CClipTrimmerDlg::OnInitDialog() {
  ApplySkinPalette();
  CDialog::OnInitDialog();
  DragAcceptFiles(TRUE);
  LoadArtwork();
  WatchEndSignals();

  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  const std::vector<std::string> names = quandle::LanguageDisplayNames(settings, quandle::Program::Clip);
  for (size_t i = 0; i < names.size(); ++i) m_language.InsertString(static_cast<int>(i), names[i]);
  // Selects the list position of the language file name stored under LANGUAGE/file.
  m_language.SetCurSel(quandle::LanguageIndexOf(quandle::Program::Clip, settings.ReadString("LANGUAGE", "file")));
  EnableToolTips(TRUE);
  SetToolTips(kTips);
  // The open-the-folder-when-done choice is read from the same settings file as the language.
  m_openFolderWhenDone = quandle::LoadOpenFolderWhenDone(settings);
  // What a job killed before it could finish or remove its file left in the output folder.
  quandle::RemoveOutputLeftovers(quandle::clip::StoredOutputFolder());

  // Full-row selection, a transparent background and a check box on every row; these styles are
  // set before the control is handed to the base and its columns are made.
  m_joinList.SetExtendedStyle(m_joinList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_TRANSPARENTBKGND |
                              LVS_EX_CHECKBOXES);
  SetJoinListControl(&m_joinList);
  SetUpJoinColumns(kColumns, kPathColumnIndex, kStatusColumnIndex, kListScrollRoom);
  m_joinList.InitHeaderCheck();
  m_helpLink.SubclassDlgItem(IDC_HELP_LINK, this);
  // Runs after the help link is subclassed, because ApplyLanguage sets that link's text and URL.
  ApplyLanguage();

  SetText(IDC_START_TEXT, kZeroTime);
  SetText(IDC_END_TEXT, kZeroTime);
  SkinButtons();
  m_slider.SetBitmapChannel(IDB_SLIDER_CHANNEL, IDB_SLIDER_CHANNEL_ACTIVE, FALSE);
  m_slider.SetBitmapThumb(IDB_SLIDER_THUMB, IDB_SLIDER_THUMB_ACTIVE, TRUE);
  m_slider.DrawFocusRect(FALSE, FALSE);
  // Slider positions run from 0 to kSliderMax; the slider starts at 0 and disabled.
  m_slider.SetRange(0, kSliderMax, FALSE);
  m_slider.SetPos(0);
  m_slider.SetMargin(0, -2, 0, 0);
  m_slider.Enable(FALSE);
  // Hands the base class the cut controls: slider, both editors, the play button with its play and
  // pause images, and the ids of the time texts.
  SetCutControls({&m_slider, &m_startTime, &m_endTime, &m_btnPlay, IDB_PLAY, IDB_PLAY_H, IDB_PAUSE, IDB_PAUSE_H,
                  IDC_PLAY_TIME, IDC_START_TEXT, IDC_END_TEXT, IDC_CLIP_TIME, IDC_LENGTH});
  CreateTimeEditors(IDC_START_LABEL, IDC_END_LABEL, kEditorRaise);

  // The three brushes OnCtlColor returns for title-bar, panel and file-bar controls.
  m_brushTitle.CreateSolidBrush(kTitleBar);
  m_brushPanel.CreateSolidBrush(kPanel);
  m_brushBar.CreateSolidBrush(kFileBar);
  m_joinList.SetBkColor(kListBack);
  m_joinList.SetTextBkColor(kListBack);
  m_joinList.SetTextColor(kWhite);
  // The player draws into the preview at its size in device pixels.
  m_preview.SetResizeHandler([](int w, int h) { quandle::PlayerResizePreview(w, h); });
  // An empty image, so the preview starts with no picture.
  m_preview.ShowStill(QImage());
  // The large Add button lies over the empty preview.
  m_btnAdd.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // The first file gets the direct cut offered again; OfferReencoding clears this after a failed
  // cut.
  m_directAllowed = true;
  m_mode = kCutMode;
  // Posted rather than handled here, so the start files are taken up only after OnInitDialog has
  // returned.
  PostMessage(UM_START_FILES);
  return TRUE;
}

// Skins every button from one table; a backdrop or shape of 0 means the button has none.
void CClipTrimmerDlg::SkinButtons() {
  struct Skin {
    CControlButton& button;
    UINT backdrop;  // 0: none
    UINT shape;     // 0: none
    UINT hover, normal;
  };
  const Skin skins[] = {
      {m_btnConvert, 0, 0, IDB_CONVERT_H, IDB_CONVERT},
      {m_btnAdd, 0, 0, IDB_ADD_H, IDB_ADD},
      {m_btnOpen, 0, IDB_OPEN, IDB_OPEN_H, IDB_OPEN},
      {m_btnAddFile, 0, IDB_ADD_FILE, IDB_ADD_FILE_H, IDB_ADD_FILE},
      {m_btnDelete, 0, IDB_DELETE, IDB_DELETE_H, IDB_DELETE},
      {m_btnRemoveAll, 0, IDB_REMOVE_ALL, IDB_REMOVE_ALL_H, IDB_REMOVE_ALL},
      {m_btnMerge, 0, 0, IDB_MERGE_H, IDB_MERGE},
      {m_btnPlay, IDB_PLAY, IDB_PLAY, IDB_PLAY_H, IDB_PLAY},
      {m_btnStop, IDB_STOP, IDB_STOP, IDB_STOP_H, IDB_STOP},
      {m_btnStartPoint, IDB_START_POINT, IDB_START_POINT, IDB_START_POINT_H, IDB_START_POINT},
      {m_btnEndPoint, IDB_END_POINT, IDB_END_POINT, IDB_END_POINT_H, IDB_END_POINT},
      {m_btnUp, IDB_UP, IDB_UP, IDB_UP_H, IDB_UP},
      {m_btnDown, IDB_DOWN, IDB_DOWN, IDB_DOWN_H, IDB_DOWN},
      {m_btnClose, IDB_CLOSE, IDB_CLOSE, IDB_CLOSE_H, IDB_CLOSE},
      {m_btnMinimize, IDB_MINIMIZE, IDB_MINIMIZE, IDB_MINIMIZE_H, IDB_MINIMIZE},
      {m_btnCutMode, IDB_CUT_MODE, IDB_CUT_MODE, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED},
      {m_btnJoinMode, IDB_JOIN_MODE, IDB_JOIN_MODE, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE},
  };
  // The loop leaves the cut-mode button on its normal face, so it is set to the selected image on
  // all four faces afterwards to match m_mode starting as kCutMode.
  for (const Skin& s : skins) quandle::SkinButton(*this, s.button, s.backdrop, s.shape, s.hover, s.normal);
  // Cut mode starts selected.
  m_btnCutMode.SetBitmaps(IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED,
                          IDB_CUT_MODE_SELECTED);
}

// LoadLanguage runs first so that m_texts holds the chosen language before any caption is read;
// FinishLanguage runs last.
void CClipTrimmerDlg::ApplyLanguage() {
  LoadLanguage();
  const quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
  auto j = [this](const char* key) { return m_texts.Text("JIEMIAN", key); };
  SetText(IDC_HELP_LINK, j("zysybrj"));
  SetText(IDC_START_LABEL, j("ksjq"));
  SetText(IDC_END_LABEL, j("jsjq"));
  SetText(IDC_CLIP_LABEL, j("jqsj"));
  SetText(IDC_LANGUAGE_LABEL, j("yy"));
  m_btnConvert.SetCaption(j("jq"), kCaptionOnAccent);
  m_btnMerge.SetCaption(j("hb"), kCaptionOnAccent);
  const std::string name = m_texts.Text("APPLICATION", "name");
  // The title is the name, a space and the version, or empty when the language gives no name.
  SetWindowText(name.empty() ? std::string() : name + " " + m_texts.Text("APPLICATION", "version"));
  m_helpLink.SetURL(quandle::CurrentHelpPagePath(settings));  // the page shipped beside the program
  FinishLanguage();
}

void CClipTrimmerDlg::OnLanguageChange() {
  // The texts are applied again only when StoreLanguageChoice returns true.
  if (quandle::StoreLanguageChoice(quandle::Program::Clip, m_language.GetCurSel())) ApplyLanguage();
}

// Besides the two mode lists, the loaded state matters: the large Add button only in cut mode with
// no file, the waveform and file name only in cut mode with a file loaded.
void CClipTrimmerDlg::ShowModeControls() {
  const bool cut = m_mode == kCutMode;
  const bool loaded = m_playback.HasFile();
  for (int id : kCutOnly) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(cut ? SW_SHOW : SW_HIDE);
  }
  for (int id : kJoinOnly) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(cut ? SW_HIDE : SW_SHOW);
  }
  m_btnAdd.ShowWindow(cut && !loaded ? SW_SHOW : SW_HIDE);
  ShowWaveform(cut && loaded);
  if (CWnd* name = GetDlgItem(IDC_FILE_NAME)) name->ShowWindow(cut && loaded ? SW_SHOW : SW_HIDE);
  // The time editors may have no window yet, so they are shown or hidden only once they exist.
  if (m_startTime.GetSafeHwnd() != nullptr) m_startTime.ShowWindow(cut ? SW_SHOW : SW_HIDE);
  if (m_endTime.GetSafeHwnd() != nullptr) m_endTime.ShowWindow(cut ? SW_SHOW : SW_HIDE);
}

void CClipTrimmerDlg::SwitchToCutMode() {
  quandle::SetButtonFaces(m_btnCutMode, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE_SELECTED);
  quandle::SetButtonFaces(m_btnJoinMode, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE, IDB_JOIN_MODE, IDB_JOIN_MODE_SELECTED);
  m_mode = kCutMode;
  ShowModeControls();
}

// Playback is stopped because join mode hides the player's controls; switching back to cut mode
// does not restart it.
void CClipTrimmerDlg::SwitchToJoinMode() {
  quandle::SetButtonFaces(m_btnJoinMode, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE_SELECTED, IDB_JOIN_MODE_SELECTED,
           IDB_JOIN_MODE_SELECTED);
  quandle::SetButtonFaces(m_btnCutMode, IDB_CUT_MODE_SELECTED, IDB_CUT_MODE, IDB_CUT_MODE, IDB_CUT_MODE_SELECTED);
  m_mode = kJoinMode;
  StopPlayback();
  ShowModeControls();
}

// Handles only buttons, the dialog and statics, which get a transparent background. A listed
// control gets its brush and white text: for IDC_LENGTH that is m_brushBar, RGB(38, 44, 52). Any
// other control gets kDefaultText and the stock null brush, so the skin below shows through.
HBRUSH CClipTrimmerDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor != CTLCOLOR_BTN && ctlColor != CTLCOLOR_DLG && ctlColor != CTLCOLOR_STATIC) {
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
  }
  // With no window the id is 0, which falls to the default case.
  const int id = wnd != nullptr ? wnd->GetDlgCtrlID() : 0;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kDefaultText);
  CBrush* brush = nullptr;
  switch (id) {
    case IDC_HELP_LINK:
    case IDC_LANGUAGE_LABEL: brush = &m_brushTitle; break;
    case IDC_FILE_NAME:
    case IDC_PLAY_TIME:
    case IDC_LENGTH: brush = &m_brushBar; break;
    case IDC_START_LABEL:
    case IDC_END_LABEL:
    case IDC_CLIP_LABEL:
    case IDC_CLIP_TIME:
    case IDC_DIRECT_START: brush = &m_brushPanel; break;
    default: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  dc->SetTextColor(kWhite);
  return brush;
}

// The dropped paths go through HandleFiles, like any other file list the window is given.
void CClipTrimmerDlg::OnDropFiles(HDROP drop) { HandleFiles(quandle::DroppedPaths(drop)); }


