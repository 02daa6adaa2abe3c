/*
 * Keeps a check picture on the list's first column header in step with the rows' check boxes. The
 * list counts its unchecked rows from item-change notices and from its own delete overrides. Once
 * InitHeaderCheck has subclassed the header, each change calls SyncHeader, which shows checked
 * when the count is zero. A click on the header's first column flips its picture and sets every
 * row's box to match.
 */
#include "controls/check_list_ctrl.h"

namespace {

// Width of one picture in the kHeaderImagesId strip; the strip is cut into pictures of this width.
// The grow count and see-through colour below go to the same Create call.
constexpr int kHeaderImageWidth = 16;
constexpr int kHeaderImagesGrow = 3;
constexpr COLORREF kHeaderImagesKey = RGB(255, 0, 255);

}  // namespace

// ---- Header -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCheckHeadCtrl, CHeaderCtrl)
  ON_NOTIFY_REFLECT(HDN_ITEMCLICK, &CCheckHeadCtrl::OnItemClicked)
END_MESSAGE_MAP()

int CCheckHeadCtrl::GetColumnImage(int column) const {
  HDITEM item;
  item.mask = HDI_IMAGE;
  // Gives 0 when the column cannot be read, so a header without pictures reads as neither
  // unchecked nor checked.
  return GetItem(column, &item) ? item.iImage : 0;
}

void CCheckHeadCtrl::SetColumnImage(int column, int image) {
  HDITEM item;
  item.mask = HDI_IMAGE;
  item.iImage = image;
  SetItem(column, &item);
}

void CCheckHeadCtrl::OnItemClicked(NMHDR* hdr, LRESULT* result) {
  if (result != nullptr) *result = 0;
  const auto* click = reinterpret_cast<const NMHEADER*>(hdr);
  // Only the first column carries the check picture; clicks on other columns leave pictures and
  // rows alone.
  if (click->iItem != 0) return;
  // Only the unchecked picture turns into checked. Anything else, including 0 for no picture,
  // turns into unchecked.
  const int image = GetColumnImage(0) == kUncheckedImage ? kCheckedImage : kUncheckedImage;
  SetColumnImage(0, image);
  // When the parent is not a list, the cast gives null and only the picture changes.
  auto* list = dynamic_cast<CListCtrl*>(GetParent());
  if (list == nullptr) return;
  const BOOL check = image == kCheckedImage ? TRUE : FALSE;
  for (int i = 0; i < list->GetItemCount(); ++i) list->SetCheck(i, check);
}

// ---- List ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCheckListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CCheckListCtrl::OnItemChanged)
END_MESSAGE_MAP()

BOOL CCheckListCtrl::InitHeaderCheck() {
  if (m_initialized) return TRUE;
  CHeaderCtrl* header = GetHeaderCtrl();
  if (header == nullptr) return FALSE;
  // If GetHeaderCtrl already hands back m_header, it is not subclassed a second time. A failed
  // subclassing returns before m_initialized is set, so a later call tries again.
  if (header != &m_header && !m_header.SubclassWindow(header->GetSafeHwnd())) return FALSE;

  // Without the picture strip the header keeps its state, only shows no picture.
  if (m_headerImages.Create(kHeaderImagesId, kHeaderImageWidth, kHeaderImagesGrow, kHeaderImagesKey)) {
    m_header.SetImageList(&m_headerImages);
  }

  // The format is read first so that adding HDF_IMAGE keeps the column's alignment and other
  // format flags.
  HDITEM item;
  item.mask = HDI_IMAGE | HDI_FORMAT;
  m_header.GetItem(0, &item);
  item.iImage = CCheckHeadCtrl::kUncheckedImage;
  item.fmt |= HDF_IMAGE;
  m_header.SetItem(0, &item);
  m_initialized = true;
  // The count starts from one walk over the rows already present; from here on, the change notices
  // and the delete overrides keep it.
  m_unchecked = CountUnchecked();
  return TRUE;
}

BOOL CCheckListCtrl::IsHeaderChecked() const {
  // Before InitHeaderCheck this is FALSE, whatever the rows hold.
  return m_initialized && m_header.GetColumnImage(0) == CCheckHeadCtrl::kCheckedImage ? TRUE : FALSE;
}

int CCheckListCtrl::CountUnchecked() const {
  int unchecked = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    // State-image index 1 marks a clear box. A row with any other index, including none, is not
    // counted.
    if (GetItemState(i, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(1)) ++unchecked;
  }
  return unchecked;
}

void CCheckListCtrl::SyncHeader() {
  if (!m_initialized) return;
  // An empty list has no unchecked rows, so it shows checked.
  m_header.SetColumnImage(0, m_unchecked == 0 ? CCheckHeadCtrl::kCheckedImage : CCheckHeadCtrl::kUncheckedImage);
}

BOOL CCheckListCtrl::OnItemChanged(NMHDR* hdr, LRESULT* result) {
  if (result != nullptr) *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
  if (change->uChanged & LVIF_STATE) {
    constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
    const UINT before = change->uOldState & LVIS_STATEIMAGEMASK;
    const UINT after = change->uNewState & LVIS_STATEIMAGEMASK;
    // Notices that only change selection or focus leave the check bits equal and the count
    // untouched. Example: 1 -> 2 decrements, and 0 -> 1 (a fresh insert) increments.
    if (before != after) {
      if (before == kUnchecked) --m_unchecked;
      if (after == kUnchecked) ++m_unchecked;
    }
    SyncHeader();
  }
  return FALSE;  // the parent sees the change as well
}

BOOL CCheckListCtrl::DeleteItem(int item) {
  // Read while the row still exists; after the base delete, the same index names the next row.
  const bool unchecked = GetItemState(item, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(1);
  const BOOL deleted = CListCtrl::DeleteItem(item);
  if (deleted) {
    if (unchecked) --m_unchecked;
    SyncHeader();
  }
  return deleted;
}

BOOL CCheckListCtrl::DeleteAllItems() {
  const BOOL deleted = CListCtrl::DeleteAllItems();
  // Reset to 0 whether or not the base call reports success.
  m_unchecked = 0;
  SyncHeader();
  return deleted;
}
