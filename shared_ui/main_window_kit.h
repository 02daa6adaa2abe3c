// Pieces both programs' main windows are built from: skinned button faces that repaint, the
// time editors placed beside their labels and read or set in milliseconds, the join list's
// stretching path column, the paths of a drop, and a label text set only when it changes.
// User-interface thread only.
#pragma once

#include <QFontMetrics>
#include <cstdint>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "controls/control_button.h"
#include "engine/conversion_job.h"
#include "shared_ui/progress_dlg.h"
#include "controls/time_wnd.h"
#include "platform/drop_files.h"
#include "platform/list_ctrl.h"
#include "platform/wnd.h"

namespace quandle {

// Gives `button` its four faces (hover, normal, pressed, spare), briefly disabled so that it
// repaints with them.
void SetButtonFaces(CControlButton& button, UINT hover, UINT normal, UINT pressed, UINT spare);

// Skins `button` of `parent`: the backdrop bitmap under its rectangle and the outline taken from
// the shape bitmap (0: none of either), then its faces (the pressed face is the normal one, the
// spare repeats the hover one).
void SkinButton(CWnd& parent, CControlButton& button, UINT backdrop, UINT shape, UINT hover, UINT normal);

// The job timer's writing of the progress dialog: the current-file line (while `percent` >= 0
// and `index` < `files`), the total line and both bars.
void ShowJobProgress(CAVConvertDlg& progress, const LanguageTable& texts, const std::string& name, int percent,
                     int index, int files, int filesDone);

// Whether an ended job (its thread joined) did every input.
bool JobSucceeded(const ConversionJob& job);

// Makes `editor` (child `id` of `parent`, 125 x 25 pixels, the windows' editor colours,
// disabled) beside label `labelId`, `raisePx` above the label's top: its left edge at the label's
// right edge (in a mirrored window its right edge at the label's left edge). False when it cannot
// be made.
bool CreateTimeEditorBeside(CWnd& parent, CTimeWnd& editor, int id, int labelId, int raisePx);
// The editor's value in ms (its parts formatted as a time text and parsed); 0 without a window.
int64_t EditorMs(const CTimeWnd& editor);
// Sets the editor's parts from `ms` (negative counts as 0).
void SetEditorMs(CTimeWnd& editor, int64_t ms);

// Widens or narrows `column` of `list` to the width its other columns (`othersWidth` pixels in
// all) and `roomPx` for the scroll bar leave.
void FitColumn(CListCtrl& list, int column, int othersWidth, int roomPx);
// Widens `column` of `list` so that each of `texts` shows whole in it (its header and the words
// its cells can hold in the current language), never narrower than `minWidth`.
void FitColumnToTexts(CListCtrl& list, int column, int minWidth, const std::vector<std::string>& texts);

// The paths of `drop`, in order; releases the drop.
std::vector<std::string> DroppedPaths(HDROP drop);

// Stores language `index` of the language drop-down of `program` as LANGUAGE/file of setting.ini;
// false (nothing stored) for an index outside the list.
bool StoreLanguageChoice(Program program, int index);

// The control a tool-tip asks its text for (TTN_NEEDTEXT of a tool registered by window handle),
// nullptr for other tools.
CWnd* ToolTipControl(NMHDR* hdr);

// Sets the text of child `id` of `parent` when it differs.
void SetChildText(CWnd& parent, int id, const std::string& text);

// `path` shortened to fit `widthPx` pixels of `metrics` so that the file name at its end stays in
// sight: the folders give way first ("/home/ann/Mu…/song.mp3"), the name's middle only when not
// even the name fits; the whole path when it fits.
std::string ElidedPath(const QFontMetrics& metrics, const std::string& path, int widthPx);
// Shows `path` in label `id` of `parent`, elided in the middle to the label's width in its font
// (the caller gives the whole path as the label's tool-tip).
void SetChildPath(CWnd& parent, int id, const std::string& path);
// Dresses the join list: a text too long for its column is shortened in the middle, a check box
// left unticked has a light outline (visible on the dark rows). A row's path cell tells the whole
// path as its tool-tip (SetRowPath).
void DressJoinList(CListCtrl& list);
void SetRowPath(CListCtrl& list, int row, int column, const std::string& path);

}  // namespace quandle
