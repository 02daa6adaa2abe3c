/*
 * Drives a horizontal QHeaderView for the layer: section clicks become HDN_ITEMCLICK
 * notifications, column widths come from the view, and column text sits in the header item of the
 * QTreeWidget that holds the header. Each column's format and image index are kept in formats_,
 * and ShowImage joins that map with the image list to set the column's icon, so SetItem and
 * SetImageList both call it after changing either side. Without a QTreeWidget parent, text and
 * icons are not stored and only widths apply.
 */
#include "platform/header_ctrl.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/wnd_host.h"

namespace {

// Null when the header has no parent or its parent is not a QTreeWidget; callers then skip text
// and icon work.
QTreeWidget* TreeOf(QWidget* header) {
  return header != nullptr ? qobject_cast<QTreeWidget*>(header->parentWidget()) : nullptr;
}

}  // namespace

QWidget* CHeaderCtrl::CreateWidget(QWidget* parent, DWORD, DWORD) {
  return new platform_detail::Host<QHeaderView>(WidgetKind::Header, Qt::Horizontal, parent);
}

void CHeaderCtrl::WidgetAttached() {
  auto* header = qobject_cast<QHeaderView*>(Widget());
  if (header == nullptr) return;
  // QHeaderView emits sectionClicked only for clickable sections.
  header->setSectionsClickable(true);
  QObject::connect(header, &QHeaderView::sectionClicked, SignalContext(), [this](int section) {
    // The clicked column goes to the parent as iItem, with iButton set to 0.
    NMHEADER nm;
    nm.iItem = section;
    nm.iButton = 0;
    NotifyParent(&nm.hdr, HDN_ITEMCLICK);
  });
}

int CHeaderCtrl::GetItemCount() const {
  auto* header = qobject_cast<QHeaderView*>(Widget());
  return header != nullptr ? header->count() : -1;
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
  auto* header = qobject_cast<QHeaderView*>(Widget());
  QTreeWidget* tree = TreeOf(Widget());
  // The column range comes from the header's section count; a missing item, widget or bad index
  // gives FALSE with nothing read.
  if (item == nullptr || header == nullptr || index < 0 || index >= header->count()) return FALSE;
  if (item->mask & HDI_WIDTH) item->cxy = header->sectionSize(index);
  // Empty text when the header has no tree to hold its labels.
  if (item->mask & HDI_TEXT) item->pszText = tree != nullptr ? tree->headerItem()->text(index).toStdString() : "";
  const auto it = formats_.find(index);
  // A column never given a format through SetItem reads as HDF_STRING with image 0.
  if (item->mask & HDI_FORMAT) item->fmt = it != formats_.end() ? it->second.first : HDF_STRING;
  if (item->mask & HDI_IMAGE) item->iImage = it != formats_.end() ? it->second.second : 0;
  return TRUE;
}

BOOL CHeaderCtrl::SetItem(int index, HDITEM* item) {
  auto* header = qobject_cast<QHeaderView*>(Widget());
  QTreeWidget* tree = TreeOf(Widget());
  if (item == nullptr || header == nullptr || index < 0 || index >= header->count()) return FALSE;
  if (item->mask & HDI_WIDTH) header->resizeSection(index, item->cxy);
  if ((item->mask & HDI_TEXT) && tree != nullptr) tree->headerItem()->setText(index, QString::fromStdString(item->pszText));
  // The first SetItem on a column creates its (HDF_STRING, 0) entry even when the mask names
  // neither format nor image, so later reads and icon refreshes find it.
  auto& f = formats_.try_emplace(index, HDF_STRING, 0).first->second;
  if (item->mask & HDI_FORMAT) f.first = item->fmt;
  if (item->mask & HDI_IMAGE) f.second = item->iImage;
  ShowImage(index);
  return TRUE;
}

CImageList* CHeaderCtrl::SetImageList(CImageList* list) {
  CImageList* old = images_;
  images_ = list;
  // Every column with a stored format is refreshed against the new list; the list is referred to,
  // not owned, so it has to outlive the header's use of it.
  for (const auto& [index, f] : formats_) ShowImage(index);
  return old;
}

void CHeaderCtrl::ShowImage(int index) {
  QTreeWidget* tree = TreeOf(Widget());
  if (tree == nullptr) return;
  const auto it = formats_.find(index);
  // An icon is shown only when the column's fmt has HDF_IMAGE and a list is set; e.g. fmt
  // HDF_STRING | HDF_IMAGE with iImage 2 shows picture 2, while an index past the list gives a
  // null icon and clears it.
  const bool withImage = it != formats_.end() && (it->second.first & HDF_IMAGE) && images_ != nullptr;
  tree->headerItem()->setIcon(index, withImage ? images_->Icon(it->second.second) : QIcon());
}
