/*
 * Implements a report-style list on a QTreeWidget: top-level items are rows, tree columns are
 * subitems, and a hosted QHeaderView is the column header. Widget signals become parent
 * notifications: check toggles and selection flips are sent as LVN_ITEMCHANGED with old and new
 * state bits, clicks as NM_CLICK and NM_DBLCLK. Beside the widget the object keeps selected_ (the
 * selection last reported per row), selectionMark_, and quiet_, which mutes check notifications
 * while the list changes check states itself; inserts and deletes shift selected_ and
 * selectionMark_ in step with row indices. Item data and the last reported check state live in
 * custom roles of column 0.
 */
#include "platform/list_ctrl.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include "platform/wnd_host.h"

namespace {

// Roles above Qt::UserRole do not collide with Qt's display and check-state roles.
constexpr int kCheckRole = Qt::UserRole + 1;  // last check state reported
constexpr int kDataRole = Qt::UserRole + 2;   // SetItemData

QTreeWidget* Tree(QWidget* w) { return qobject_cast<QTreeWidget*>(w); }

// State image 1 means unchecked and 2 checked; SetItemState decodes them by shifting the state
// image bits down by 12.
UINT CheckBits(bool checked) { return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1); }

}  // namespace

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() {
  // The header widget belongs to the list widget, not to this object.
  if (header_) header_->UnsubclassWindow();
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysListView32", nullptr, style, rect, parent, id);
}

QWidget* CListCtrl::CreateWidget(QWidget* parent, DWORD, DWORD) {
  auto* tree = new platform_detail::Host<QTreeWidget>(WidgetKind::ListCtrl, parent);
  // Set up as a flat table: no root decoration or expanding, whole-row selection and focus.
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setItemsExpandable(false);
  tree->setAllColumnsShowFocus(true);
  // Starts with no columns; InsertColumn adds them.
  tree->setColumnCount(0);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The header is hosted as a Header widget so GetHeaderCtrl can subclass it; no stretching and a
  // zero minimum section let a column keep any width down to 0.
  auto* header = new platform_detail::Host<QHeaderView>(WidgetKind::Header, Qt::Horizontal, tree);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  tree->setHeader(header);
  return tree;
}

void CListCtrl::WidgetAttached() {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return;
  QObject::connect(tree, &QTreeWidget::itemChanged, SignalContext(), [this, tree](QTreeWidgetItem* row, int column) {
    // itemChanged fires for any data change in any column; the check lives in column 0, and quiet_
    // drops changes the list makes itself.
    if (column != 0 || quiet_) return;
    const bool checked = row->checkState(0) == Qt::Checked;
    const QVariant last = row->data(0, kCheckRole);
    // A change that leaves the check as last reported (such as a text edit) is dropped; e.g.
    // stored false and now checked sends old CheckBits(false), new CheckBits(true) and stores
    // true. No stored value counts as unchecked.
    if (last.isValid() && last.toBool() == checked) return;
    const bool wasChecked = last.isValid() && last.toBool();
    row->setData(0, kCheckRole, checked);
    NotifyState(tree->indexOfTopLevelItem(row), CheckBits(wasChecked), CheckBits(checked));
  });
  // Which rows flipped is worked out by diffing in SelectionChanged.
  QObject::connect(tree, &QTreeWidget::itemSelectionChanged, SignalContext(), [this] { SelectionChanged(); });
  QObject::connect(tree, &QTreeWidget::itemClicked, SignalContext(), [this, tree](QTreeWidgetItem* row, int column) {
    // The clicked row's index and column go to the parent; the double-click handler below does the
    // same with NM_DBLCLK.
    NMITEMACTIVATE nm;
    nm.iItem = tree->indexOfTopLevelItem(row);
    nm.iSubItem = column;
    NotifyParent(&nm.hdr, NM_CLICK);
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, SignalContext(), [this, tree](QTreeWidgetItem* row, int column) {
    NMITEMACTIVATE nm;
    nm.iItem = tree->indexOfTopLevelItem(row);
    nm.iSubItem = column;
    NotifyParent(&nm.hdr, NM_DBLCLK);
  });
}

void CListCtrl::ApplyStyle() {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return;
  // LVS_SINGLESEL allows one row; otherwise extended selection with Shift and Ctrl.
  tree->setSelectionMode((style_ & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                  : QAbstractItemView::ExtendedSelection);
  // LVS_NOCOLUMNHEADER hides the header.
  tree->setHeaderHidden((style_ & LVS_NOCOLUMNHEADER) != 0);
}

void CListCtrl::NotifyState(int item, UINT oldState, UINT newState) {
  NMLISTVIEW nm;
  nm.iItem = item;
  nm.iSubItem = 0;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  NotifyParent(&nm.hdr, LVN_ITEMCHANGED);
}

void CListCtrl::SelectionChanged() {
  // Compares each row's selection now with selected_, stores the new vector, and sends one
  // LVN_ITEMCHANGED per row that flipped, carrying LVIS_SELECTED in whichever of old or new state
  // was selected. A newly selected row becomes the selection mark, so with several the last in row
  // order wins.
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return;
  const int n = tree->topLevelItemCount();
  std::vector<bool> now(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) now[static_cast<size_t>(i)] = tree->topLevelItem(i)->isSelected();
  std::vector<bool> before = selected_;
  // selected_ may be shorter than the row count; missing rows count as not selected before.
  before.resize(static_cast<size_t>(n), false);
  selected_ = now;
  const UINT check = 0;
  for (int i = 0; i < n; ++i) {
    if (before[static_cast<size_t>(i)] == now[static_cast<size_t>(i)]) continue;
    if (now[static_cast<size_t>(i)]) selectionMark_ = i;
    NotifyState(i, before[static_cast<size_t>(i)] ? LVIS_SELECTED | check : check,
                now[static_cast<size_t>(i)] ? LVIS_SELECTED | check : check);
  }
}

QTreeWidgetItem* CListCtrl::Row(int item) const {
  QTreeWidget* tree = Tree(Widget());
  // Null for a missing widget or an index outside 0 to count - 1; most item methods use this as
  // their failure check.
  if (tree == nullptr || item < 0 || item >= tree->topLevelItemCount()) return nullptr;
  return tree->topLevelItem(item);
}

int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width, int) {
  // QTreeWidget has no column insert, so every heading and width is read out, the new one spliced
  // in at col, the column count raised, and all labels and widths applied again; e.g. A(80), B(60)
  // with "X" width 50 at 1 gives A(80), X(50), B(60).
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return -1;
  const int count = tree->columnCount();
  // An index out of range appends the column.
  if (col < 0 || col > count) col = count;
  QStringList headings;
  QList<int> widths;
  for (int i = 0; i < count; ++i) {
    headings << tree->headerItem()->text(i);
    widths << tree->header()->sectionSize(i);
  }
  headings.insert(col, QString::fromStdString(heading));
  // A negative width becomes 100.
  widths.insert(col, width < 0 ? 100 : width);
  tree->setColumnCount(count + 1);
  tree->setHeaderLabels(headings);
  for (int i = 0; i <= count; ++i) tree->header()->resizeSection(i, widths[i]);
  // The format sets the alignment of the column's header text.
  const Qt::Alignment align = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
  tree->headerItem()->setTextAlignment(col, align | Qt::AlignVCenter);
  return col;
}

BOOL CListCtrl::DeleteColumn(int col) {
  // Rows shift their text one column left from col before the last column is dropped; e.g.
  // deleting 1 of A, B, C copies C's text into B's place, then the count falls to 2.
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr || col < 0 || col >= tree->columnCount()) return FALSE;
  QStringList headings;
  for (int i = 0; i < tree->columnCount(); ++i) {
    if (i != col) headings << tree->headerItem()->text(i);
  }
  for (int r = 0; r < tree->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = tree->topLevelItem(r);
    for (int i = col; i + 1 < tree->columnCount(); ++i) row->setText(i, row->text(i + 1));
  }
  tree->setColumnCount(tree->columnCount() - 1);
  tree->setHeaderLabels(headings);
  return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr || col < 0 || col >= tree->columnCount()) return 0;
  return tree->header()->sectionSize(col);
}

int CListCtrl::GetStringWidth(const std::string& text) const {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return 0;
  const QString s = QString::fromStdString(text);
  // The larger of the list's and the header's measurement, so the text fits in either font.
  return std::max(QFontMetrics(tree->font()).horizontalAdvance(s),
                  QFontMetrics(tree->header()->font()).horizontalAdvance(s));
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr || col < 0 || col >= tree->columnCount()) return FALSE;
  // LVSCW_AUTOSIZE sizes to the contents; other negative widths become 0.
  if (width == LVSCW_AUTOSIZE) {
    tree->resizeColumnToContents(col);
  } else {
    tree->header()->resizeSection(col, std::max(0, width));
  }
  return TRUE;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
  // Returns whatever CHeaderCtrl subclasses the header; when none does, the list makes its own in
  // header_ and detaches it in the destructor. The dynamic_cast gives null when the subclassing
  // object is not a CHeaderCtrl.
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return nullptr;
  // The header gets a CHeaderCtrl of the list's own until a member subclasses it.
  if (CWnd::FromHandle(tree->header()) == nullptr) {
    // The list's previous wrapper is detached before being replaced.
    if (header_) header_->UnsubclassWindow();
    header_ = std::make_unique<CHeaderCtrl>();
    header_->SubclassWindow(tree->header());
  }
  return dynamic_cast<CHeaderCtrl*>(CWnd::FromHandle(tree->header()));
}

int CListCtrl::GetItemCount() const {
  QTreeWidget* tree = Tree(Widget());
  return tree != nullptr ? tree->topLevelItemCount() : 0;
}

int CListCtrl::InsertItem(int item, const std::string& text) {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return -1;
  const int count = tree->topLevelItemCount();
  // An index out of range appends the row.
  if (item < 0 || item > count) item = count;
  auto* row = new QTreeWidgetItem();
  row->setText(0, QString::fromStdString(text));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const bool checks = (listExStyle_ & LVS_EX_CHECKBOXES) != 0;
  if (checks) flags |= Qt::ItemIsUserCheckable;
  row->setFlags(flags);
  {
    // quiet_ covers the initial check state and the insert so their itemChanged signals send
    // nothing; the check notification goes out below, after the bookkeeping.
    quiet_ = true;
    if (checks) {
      row->setCheckState(0, Qt::Unchecked);
      row->setData(0, kCheckRole, false);
    }
    tree->insertTopLevelItem(item, row);
    quiet_ = false;
  }
  // selected_ shifts so later entries stay lined up with rows; when it is shorter than item it is
  // left alone and SelectionChanged pads it.
  if (selected_.size() >= static_cast<size_t>(item)) selected_.insert(selected_.begin() + item, false);
  // The mark moves with its row: mark 3 with a row inserted at 2 becomes 4.
  if (selectionMark_ >= item) ++selectionMark_;
  // A new checkbox row is announced with old state 0 and the unchecked image.
  if (checks) NotifyState(item, 0, CheckBits(false));
  return item;
}

int CListCtrl::InsertItem(const LVITEM* item) {
  if (item == nullptr) return -1;
  // Text is taken only under LVIF_TEXT; the other fields go through SetItem with the text bit
  // cleared, so text is not set twice.
  const int index = InsertItem(item->iItem, (item->mask & LVIF_TEXT) ? item->pszText : std::string());
  if (index >= 0) {
    LVITEM rest = *item;
    rest.iItem = index;
    rest.mask &= ~LVIF_TEXT;
    SetItem(&rest);
  }
  return index;
}

BOOL CListCtrl::DeleteItem(int item) {
  QTreeWidget* tree = Tree(Widget());
  QTreeWidgetItem* row = Row(item);
  if (row == nullptr) return FALSE;
  quiet_ = true;
  // takeTopLevelItem hands the row over, and it is deleted here.
  delete tree->takeTopLevelItem(item);
  quiet_ = false;
  // Entries after the row shift up; a mark on the deleted row becomes -1 and a later mark moves up
  // by one.
  if (static_cast<size_t>(item) < selected_.size()) selected_.erase(selected_.begin() + item);
  if (selectionMark_ == item) selectionMark_ = -1;
  if (selectionMark_ > item) --selectionMark_;
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return FALSE;
  quiet_ = true;
  tree->clear();
  quiet_ = false;
  selected_.clear();
  selectionMark_ = -1;
  return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
  QTreeWidgetItem* row = Row(item);
  QTreeWidget* tree = Tree(Widget());
  // subItem must be an existing column.
  if (row == nullptr || subItem < 0 || subItem >= tree->columnCount()) return FALSE;
  row->setText(subItem, QString::fromStdString(text));
  return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
  QTreeWidgetItem* row = Row(item);
  if (row == nullptr || subItem < 0) return {};
  return row->text(subItem).toStdString();
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
  if (item == nullptr || Row(item->iItem) == nullptr) return FALSE;
  // Fields apply in mask order: text, then data, then state.
  if (item->mask & LVIF_TEXT) SetItemText(item->iItem, item->iSubItem, item->pszText);
  if (item->mask & LVIF_PARAM) SetItemData(item->iItem, static_cast<UINT_PTR>(item->lParam));
  if (item->mask & LVIF_STATE) SetItemState(item->iItem, item->state, item->stateMask);
  return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
  if (item == nullptr || Row(item->iItem) == nullptr) return FALSE;
  if (item->mask & LVIF_TEXT) item->pszText = GetItemText(item->iItem, item->iSubItem);
  if (item->mask & LVIF_PARAM) item->lParam = static_cast<LPARAM>(GetItemData(item->iItem));
  if (item->mask & LVIF_STATE) item->state = GetItemState(item->iItem, item->stateMask);
  return TRUE;
}

BOOL CListCtrl::SetItemData(int item, UINT_PTR data) {
  QTreeWidgetItem* row = Row(item);
  if (row == nullptr) return FALSE;
  // Stored as qulonglong in column 0; GetItemData gives 0 for a row never given data or an invalid
  // index.
  row->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

UINT_PTR CListCtrl::GetItemData(int item) const {
  QTreeWidgetItem* row = Row(item);
  return row != nullptr ? static_cast<UINT_PTR>(row->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return FALSE;
  // Item -1 applies the state to every row.
  if (item == -1) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) SetItemState(i, state, mask);
    return TRUE;
  }
  QTreeWidgetItem* row = Row(item);
  if (row == nullptr) return FALSE;
  if (mask & LVIS_STATEIMAGEMASK) {
    // The state image bits shifted down by 12 give CheckBits(true) as 2, set Checked; images other
    // than 1 and 2 are ignored. quiet_ is not set here, so itemChanged reports the change to the
    // parent.
    const UINT image = (state & LVIS_STATEIMAGEMASK) >> 12;
    if (image == 1 || image == 2) row->setCheckState(0, image == 2 ? Qt::Checked : Qt::Unchecked);
  }
  // A selection change fires itemSelectionChanged, which SelectionChanged turns into
  // notifications.
  if (mask & LVIS_SELECTED) row->setSelected((state & LVIS_SELECTED) != 0);
  // A clear focus bit is ignored; with selection-model signals blocked and NoUpdate, moving the
  // current item leaves the selection alone.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    const QSignalBlocker block(tree->selectionModel());
    tree->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
  }
  return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  QTreeWidgetItem* row = Row(item);
  QTreeWidget* tree = Tree(Widget());
  if (row == nullptr) return 0;
  UINT state = 0;
  if (row->isSelected()) state |= LVIS_SELECTED;
  if (tree->currentItem() == row) state |= LVIS_FOCUSED;
  // Check bits are reported only with LVS_EX_CHECKBOXES; the mask is applied last.
  if (listExStyle_ & LVS_EX_CHECKBOXES) state |= CheckBits(row->checkState(0) == Qt::Checked);
  return state & mask;
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
  // Goes through SetItemState, so the parent hears of the change.
  return SetItemState(item, CheckBits(check != FALSE), LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetCheck(int item) const {
  QTreeWidgetItem* row = Row(item);
  return row != nullptr && row->checkState(0) == Qt::Checked ? TRUE : FALSE;
}

// The partial-visibility flag is ignored.
BOOL CListCtrl::EnsureVisible(int item, BOOL) {
  QTreeWidgetItem* row = Row(item);
  if (row == nullptr) return FALSE;
  Tree(Widget())->scrollToItem(row);
  return TRUE;
}

UINT CListCtrl::GetSelectedCount() const {
  QTreeWidget* tree = Tree(Widget());
  return tree != nullptr ? static_cast<UINT>(tree->selectedItems().size()) : 0;
}

int CListCtrl::GetSelectionMark() const {
  // The mark may point past the last row after changes; that reads as -1.
  return selectionMark_ < GetItemCount() ? selectionMark_ : -1;
}

// Returns the previous mark; the new value is not checked against the row count.
int CListCtrl::SetSelectionMark(int item) { return std::exchange(selectionMark_, item); }

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int next = GetNextItem(-1, LVNI_SELECTED);
  // A POSITION holds index + 1 so row 0 is not a null position; null means no selected row.
  return next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  // Returns the row pos refers to and moves pos to the next selected row: with rows 1 and 4
  // selected the first position is 2, a call returns 1 and sets 5, the next returns 4 and sets
  // null.
  const int current = static_cast<int>(reinterpret_cast<std::intptr_t>(pos)) - 1;
  const int next = GetNextItem(current, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next) + 1);
  return current;
}

// The search starts after start, so -1 begins at row 0; every flag given must match.
int CListCtrl::GetNextItem(int start, UINT flags) const {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return -1;
  for (int i = start + 1; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = tree->topLevelItem(i);
    if ((flags & LVNI_SELECTED) && !row->isSelected()) continue;
    if ((flags & LVNI_FOCUSED) && tree->currentItem() != row) continue;
    return i;
  }
  return -1;
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
  const DWORD old = std::exchange(listExStyle_, exStyle);
  QTreeWidget* tree = Tree(Widget());
  // Only a change of the checkbox bit touches rows: on, every row becomes checkable and unchecked
  // with its stored state reset; off, the check-state data is removed so no box shows. quiet_
  // keeps either from notifying.
  if (tree != nullptr && ((old ^ exStyle) & LVS_EX_CHECKBOXES)) {
    quiet_ = true;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = tree->topLevelItem(i);
      if (exStyle & LVS_EX_CHECKBOXES) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setData(0, kCheckRole, false);
      } else {
        row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        row->setData(0, Qt::CheckStateRole, QVariant());
      }
    }
    quiet_ = false;
  }
  return old;
}

BOOL CListCtrl::SetBkColor(COLORREF color) {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return FALSE;
  QPalette pal = tree->palette();
  // AlternateBase is set as well so alternating row colours match the background.
  pal.setColor(QPalette::Base, ToQColor(color));
  pal.setColor(QPalette::AlternateBase, ToQColor(color));
  tree->setPalette(pal);
  return TRUE;
}

BOOL CListCtrl::SetTextColor(COLORREF color) {
  QTreeWidget* tree = Tree(Widget());
  if (tree == nullptr) return FALSE;
  QPalette pal = tree->palette();
  pal.setColor(QPalette::Text, ToQColor(color));
  tree->setPalette(pal);
  return TRUE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF color) {
  // Row backgrounds follow the list's background; CLR_NONE (transparent) is the same here.
  if (color == CLR_NONE) return TRUE;
  return SetBkColor(color);
}
