// CCheckListCtrl: the join list of both main windows. A report list whose rows carry check boxes
// and whose first column header carries one of its own: clicking it checks or clears every row,
// and it follows the rows (checked exactly when every row is checked; an empty list counts as all
// checked). CCheckHeadCtrl is its header.
//
// Row changes still reach the parent as LVN_ITEMCHANGED (wParam: the list's id). The window sets
// the list's check-box style and columns, then calls InitHeaderCheck once. User-interface thread
// only.
#pragma once

#include "platform/header_ctrl.h"
#include "platform/image_list.h"
#include "platform/list_ctrl.h"

class CCheckHeadCtrl : public CHeaderCtrl {
 public:
  // Header pictures: 1 unchecked, 2 checked.
  static constexpr int kUncheckedImage = 1;
  static constexpr int kCheckedImage = 2;

  // The picture of column `column` (0 when it has none).
  int GetColumnImage(int column) const;
  void SetColumnImage(int column, int image);

 protected:
  void OnItemClicked(NMHDR* hdr, LRESULT* result);

  DECLARE_MESSAGE_MAP()
};

class CCheckListCtrl : public CListCtrl {
 public:
  // Bitmap strip of the header pictures (16 pixels each, magenta see-through).
  static constexpr UINT kHeaderImagesId = 292;

  // Takes over the header and gives column 0 its check picture (unchecked). Once per control;
  // later calls return TRUE at once. FALSE when the list has no header.
  BOOL InitHeaderCheck();
  BOOL IsHeaderChecked() const;
  // Row removal, keeping the header check in step with the rows that remain.
  BOOL DeleteItem(int item) override;
  BOOL DeleteAllItems() override;

 protected:
  BOOL OnItemChanged(NMHDR* hdr, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  // Header checked exactly when no row is unchecked (after initialisation only).
  void SyncHeader();
  // Unchecked rows by a walk over the list.
  int CountUnchecked() const;

  bool m_initialized = false;
  // Rows whose box is clear, kept from the change notices (inserts report 0 -> unchecked), so the
  // header follows the rows without a walk over a list of thousands at every change.
  int m_unchecked = 0;
  CImageList m_headerImages;
  CCheckHeadCtrl m_header;
};
