// Pieces both programs' main windows are built from: skinned button faces that repaint, the
// time editors placed beside their labels and read or set in milliseconds, the join list's
// stretching path column, the paths of a drop, and a label text set only when it changes.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "controls/bitmap_slider.h"
#include "controls/control_button.h"
#include "engine/conversion_job.h"
#include "engine/conversion_runner.h"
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

// Starts the job of `runner` and runs `progress` modally (owned by `owner`, when it has no
// window yet) while `window`'s timer `timerId` ticks every `timerMs` ms. Returns once the dialog
// has closed; a job stopped from the dialog is waited for, so the record is free again. False
// when the job could not be started.
bool RunJobWithProgress(ConversionRunner& runner, const ConversionJob& job, CWnd& window, UINT_PTR timerId,
                        UINT timerMs, CAVConvertDlg& progress, ProgressOwner* owner);
// The job timer's writing of the progress dialog: the current-file line (while `percent` >= 0
// and `index` < `files`), the total line and both bars.
void ShowJobProgress(CAVConvertDlg& progress, const LanguageTable& texts, const std::string& name, int percent,
                     int index, int files, int filesDone);

// What one tick of the job timer found.
enum class JobTick {
  kRunning,    // nothing more to do this tick
  kCancelled,  // a stop was asked for: the caller ends the timer and closes the dialog
  kFinished,   // every input ended (the dialog was closed through its close routine)
  kFailed,     // the current input failed while running (the dialog was ended)
};
// One tick of the job timer of either window: mirrors `job` into `progress` (current input
// `name`), follows the join list rows through `entryRow` (a join), and on the job's end closes the
// dialog. The caller kills its timer on anything but kRunning and reports an end once the dialog's
// modal run has returned.
struct JoinRowsView {
  CListCtrl& list;
  const std::vector<int>& entryRow;  // list row of each input, in job order
  int pathColumn;
  int statusColumn;
};
JobTick TickJob(ConversionJob& job, CAVConvertDlg& progress, const LanguageTable& texts, const std::string& cutName,
                const JoinRowsView& rows, int* filesDone);

// An ended job (its thread joined): whether every input was done, and else the engine's reason.
struct JobOutcome {
  bool ok = false;
  std::string reason;  // "" when ok or unknown
};
JobOutcome OutcomeOf(const ConversionJob& job);

// Makes `editor` (child `id` of `parent`, 125 x 25 pixels, the windows' editor colours,
// disabled) with its top-left corner at the right edge of label `labelId`, `raisePx` above the
// label's top. False when it cannot be made.
bool CreateTimeEditorBeside(CWnd& parent, CTimeWnd& editor, int id, int labelId, int raisePx);
// The editor's value in ms (its parts formatted as a time text and parsed); 0 without a window.
int64_t EditorMs(const CTimeWnd& editor);
// Sets the editor's parts from `ms` (negative counts as 0).
void SetEditorMs(CTimeWnd& editor, int64_t ms);

// The points of the cut, shown everywhere a window shows them: both time editors, the hidden
// point texts `startTextId` and `endTextId` of `window`, and the stretch of `slider` (thousandths
// of the file's length, `sliderMax`) shaded between them.
struct PointControls {
  CWnd& window;
  CTimeWnd& startEditor;
  CTimeWnd& endEditor;
  int startTextId;
  int endTextId;
  CBitmapSlider& slider;
  int sliderMax;
};
void ShowPoints(const PointControls& controls, int64_t startMs, int64_t endMs, int64_t lengthMs);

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

}  // namespace quandle
