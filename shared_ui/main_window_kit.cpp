#include "shared_ui/main_window_kit.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

#include "app/settings_file.h"
#include "app/time_text.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/right_to_left.h"

namespace quandle {

namespace {
// Time editors: size in pixels; digits, background, spin frame.
constexpr int kEditorWidth = 125;
constexpr int kEditorHeight = 25;
constexpr COLORREF kEditorText = RGB(220, 221, 222);
constexpr COLORREF kEditorBack = RGB(64, 74, 87);
constexpr COLORREF kEditorFrame = RGB(51, 58, 67);
// The outline of a join row's unticked check box: light enough to see on the list's dark rows.
const QColor kUncheckedOutline(170, 178, 190);
}  // namespace

void SetButtonFaces(CControlButton& button, UINT hover, UINT normal, UINT pressed, UINT spare) {
  const BOOL enabled = button.IsWindowEnabled();
  button.EnableWindow(FALSE);
  button.SetBitmaps(hover, normal, pressed, spare);
  button.EnableWindow(enabled);
  button.Invalidate();
}

void SkinButton(CWnd& parent, CControlButton& button, UINT backdrop, UINT shape, UINT hover, UINT normal) {
  if (backdrop != 0) {
    CRect r;
    button.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    button.SetBackground(backdrop, r.left, r.top, r.Width(), r.Height());
  }
  if (shape != 0) {
    button.SetRegionFromBitmap(shape, TRUE);
    button.SetMaskBitmap(shape, FALSE);
  }
  button.SetBitmaps(hover, normal, normal, hover);
}

void ShowJobProgress(CAVConvertDlg& progress, const LanguageTable& texts, const std::string& name, int percent,
                     int index, int files, int filesDone) {
  if (percent >= 0 && index < files) progress.SetFileText(FileProgressLine(texts, name, percent));
  progress.SetTotalText(TotalProgressLine(texts, filesDone, files));
  if (files > 0) progress.SetTotalPercent(filesDone * 100 / files);
  if (percent >= 0 && percent <= 100) progress.SetFilePercent(percent);
}

bool CreateTimeEditorBeside(CWnd& parent, CTimeWnd& editor, int id, int labelId, int raisePx) {
  CRect label;
  if (CWnd* w = parent.GetDlgItem(labelId)) {
    w->GetWindowRect(&label);
    parent.ScreenToClient(&label);
  }
  // Beside the label on the side the text runs to: its right, or its left in a mirrored window.
  const int left = IsMirrored(parent) ? label.left - kEditorWidth : label.right;
  const CRect place(left, label.top - raisePx, left + kEditorWidth, label.top - raisePx + kEditorHeight);
  if (!editor.Create("Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, &parent, static_cast<UINT>(id))) {
    return false;
  }
  editor.SetColors(kEditorText, kEditorBack, kEditorFrame);
  editor.EnableWindow(FALSE);
  return true;
}

int64_t EditorMs(const CTimeWnd& editor) {
  if (editor.GetSafeHwnd() == nullptr) return 0;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", editor.GetPart(0), editor.GetPart(1), editor.GetPart(2),
                editor.GetPart(3));
  return ParseTimeText(text);
}

void SetEditorMs(CTimeWnd& editor, int64_t ms) {
  if (editor.GetSafeHwnd() == nullptr) return;
  if (ms < 0) ms = 0;
  editor.SetPart(0, static_cast<int>(ms / 3600000));
  editor.SetPart(2, static_cast<int>(ms / 60000 % 60));
  editor.SetPart(4, static_cast<int>(ms / 1000 % 60));
  editor.SetPart(6, static_cast<int>(ms % 1000));
}

void FitColumn(CListCtrl& list, int column, int othersWidth, int roomPx) {
  CRect client;
  list.GetClientRect(&client);
  const int width = client.Width() - othersWidth - roomPx;
  if (width > 0) list.SetColumnWidth(column, width);
}

void FitColumnToTexts(CListCtrl& list, int column, int minWidth, const std::vector<std::string>& texts) {
  // A cell's text sits between margins of the style's own (about 4 px each side); the header's
  // section adds its separator.
  constexpr int kCellMarginsPx = 14;
  int width = minWidth;
  for (const std::string& text : texts) width = std::max(width, list.GetStringWidth(text) + kCellMarginsPx);
  list.SetColumnWidth(column, width);
}

std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr);
  for (UINT i = 0; i < count; ++i) {
    std::string path;
    DragQueryFile(drop, i, &path);
    paths.push_back(std::move(path));
  }
  DragFinish(drop);
  return paths;
}

bool StoreLanguageChoice(Program program, int index) {
  const auto& files = LanguageFileNames(program);
  if (index < 0 || index >= static_cast<int>(files.size())) return false;
  SettingsFile settings = SettingsFile::ForProgram();
  settings.WriteString("LANGUAGE", "file", files[static_cast<size_t>(index)]);
  return true;
}

CWnd* ToolTipControl(NMHDR* hdr) {
  auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
  if ((info->uFlags & TTF_IDISHWND) == 0) return nullptr;
  return CWnd::FromHandle(reinterpret_cast<HWND>(hdr->idFrom));
}

void SetChildText(CWnd& parent, int id, const std::string& text) {
  if (CWnd* w = parent.GetDlgItem(id)) {
    if (w->GetWindowText() != text) w->SetWindowText(text);
  }
}

std::string ElidedPath(const QFontMetrics& metrics, const std::string& path, int widthPx) {
  const QString whole = QString::fromStdString(path);
  const int room = std::max(widthPx, 0);
  if (metrics.horizontalAdvance(whole) <= room) return path;
  // The folders give way first: as much of their start as fits, "…", then the whole file name.
  const qsizetype slash = whole.lastIndexOf(QLatin1Char('/'));
  if (slash > 0) {
    const QString name = whole.mid(slash);  // with its "/"
    const int foldersRoom = room - metrics.horizontalAdvance(name);
    const QString folders = metrics.elidedText(whole.left(slash), Qt::ElideRight, foldersRoom);
    if (!folders.isEmpty()) return (folders + name).toStdString();
  }
  // Not even the name fits: its two ends.
  return metrics.elidedText(whole, Qt::ElideMiddle, room).toStdString();
}

void SetChildPath(CWnd& parent, int id, const std::string& path) {
  CWnd* w = parent.GetDlgItem(id);
  if (w == nullptr || w->GetSafeHwnd() == nullptr) return;
  const QWidget* label = w->GetSafeHwnd();
  SetChildText(parent, id, ElidedPath(label->fontMetrics(), path, label->contentsRect().width()));
}

namespace {

// Draws a row's cells as the style does, then outlines a check box left unticked, which the dark
// skin's style draws dark on dark. In a right-to-left list, a cell whose text reads left to right
// (a path, a time) is laid out left to right at the right of its column: laid out right to left,
// a path's leading "/" would stand at its end.
class OutlinedCheckBoxes : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.contains(QLatin1Char('/'))) {
      // A path too long for its cell keeps its file name whole (ElidedPath), the folders give way.
      const QStyle* style = option->widget != nullptr ? option->widget->style() : QApplication::style();
      const int room = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget).width() -
                       2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1);
      option->text = QString::fromStdString(ElidedPath(option->fontMetrics, option->text.toStdString(), room));
    }
    if (option->direction != Qt::RightToLeft || option->text.isEmpty() || option->text.isRightToLeft()) return;
    if (index.data(Qt::CheckStateRole).isValid()) return;  // the box stays on the reading side
    option->direction = Qt::LeftToRight;
    option->displayAlignment = Qt::AlignRight | Qt::AlignAbsolute | (option->displayAlignment & Qt::AlignVertical_Mask);
  }

 public:

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid() || state.value<Qt::CheckState>() != Qt::Unchecked) return;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* view = option.widget;
    const QStyle* style = view != nullptr ? view->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, view);
    painter->save();
    painter->setPen(QPen(kUncheckedOutline, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.adjusted(1, 1, -2, -2));
    painter->restore();
  }
};

}  // namespace

void DressJoinList(CListCtrl& list) {
  auto* view = qobject_cast<QTreeWidget*>(list.GetSafeHwnd());
  if (view == nullptr) return;
  view->setTextElideMode(Qt::ElideMiddle);
  view->setItemDelegate(new OutlinedCheckBoxes(view));
}

void SetRowPath(CListCtrl& list, int row, int column, const std::string& path) {
  list.SetItemText(row, column, path);
  auto* view = qobject_cast<QTreeWidget*>(list.GetSafeHwnd());
  if (QTreeWidgetItem* item = view != nullptr ? view->topLevelItem(row) : nullptr) {
    item->setToolTip(column, QString::fromStdString(path));
  }
}

}  // namespace quandle

namespace quandle {

bool JobSucceeded(const ConversionJob& job) {
  bool ok = job.currentIndex.load() >= job.fileCount;
  for (int k = 0; k < job.inputCount && ok; ++k) ok = job.fileState[static_cast<size_t>(k)].load() == FileState::Done;
  return ok;
}

}  // namespace quandle
