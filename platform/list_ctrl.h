// CListCtrl: a report-style list (columns, rows, optional check boxes) over a QTreeWidget with
// our own header (CHeaderCtrl). Row changes are notified to the parent as LVN_ITEMCHANGED
// (NMLISTVIEW, uChanged = LVIF_STATE) after being offered to the list itself (reflection):
//   - a row's check box changed (by the user or SetCheck / SetItemState): the state-image bits
//     INDEXTOSTATEIMAGEMASK(1) unchecked / (2) checked in uOldState / uNewState;
//   - a row inserted into a list with check boxes: uOldState 0, uNewState unchecked;
//   - selection changes: LVIS_SELECTED in uOldState / uNewState.
// Clicks and double clicks on rows send NM_CLICK / NM_DBLCLK (NMITEMACTIVATE). Text is UTF-8.
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/header_ctrl.h"
#include "platform/wnd.h"

class QTreeWidgetItem;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr int LVSCW_AUTOSIZE = -1;

struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  std::string pszText;  // UTF-8
  LPARAM lParam = 0;
};

struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  CPoint ptAction;
};

class CListCtrl : public CWnd {
 public:
  CListCtrl();
  ~CListCtrl() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  // Columns.
  int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int col);
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int width);
  // Pixels `text` takes in the list's rows or in its header, whichever font is wider (as the
  // list control's LVM_GETSTRINGWIDTH, without the cell's margins).
  int GetStringWidth(const std::string& text) const;
  CHeaderCtrl* GetHeaderCtrl();

  // Rows.
  int GetItemCount() const;
  // Inserts a row at `item` (past the end: appended); returns its index or -1.
  int InsertItem(int item, const std::string& text);
  int InsertItem(const LVITEM* item);
  // Virtual so that a list keeping counts of its rows (CCheckListCtrl) sees every removal.
  virtual BOOL DeleteItem(int item);
  virtual BOOL DeleteAllItems();
  BOOL SetItemText(int item, int subItem, const std::string& text);
  std::string GetItemText(int item, int subItem) const;
  BOOL SetItem(const LVITEM* item);
  BOOL GetItem(LVITEM* item) const;
  BOOL SetItemData(int item, UINT_PTR data);
  UINT_PTR GetItemData(int item) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
  BOOL SetCheck(int item, BOOL check = TRUE);
  BOOL GetCheck(int item) const;
  BOOL EnsureVisible(int item, BOOL partialOk);

  // Selection.
  UINT GetSelectedCount() const;
  int GetSelectionMark() const;
  int SetSelectionMark(int item);
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  // Next row after `start` (-1: from the first) with the LVNI_ flags.
  int GetNextItem(int start, UINT flags) const;

  // Looks.
  DWORD SetExtendedStyle(DWORD exStyle);
  DWORD GetExtendedStyle() const { return listExStyle_; }
  BOOL SetBkColor(COLORREF color);
  BOOL SetTextColor(COLORREF color);
  BOOL SetTextBkColor(COLORREF color);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::ListCtrl; }
  void ApplyStyle() override;
  void WidgetAttached() override;

 private:
  QTreeWidgetItem* Row(int item) const;
  void NotifyState(int item, UINT oldState, UINT newState);
  void SelectionChanged();

  DWORD listExStyle_ = 0;
  std::unique_ptr<CHeaderCtrl> header_;  // used while no member took the header over
  std::vector<bool> selected_;           // last selection seen, per row
  int selectionMark_ = -1;
  bool quiet_ = false;                   // inside our own changes that report themselves
};
