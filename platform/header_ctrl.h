// CHeaderCtrl: the column header of a report list (CListCtrl::GetHeaderCtrl). A click on a
// column sends HDN_ITEMCLICK (NMHEADER with the column) to the list, which offers it back to the
// header first (ON_NOTIFY_REFLECT). Column pictures come from the header's image list.
// User-interface thread only.
#pragma once

#include <map>
#include <string>

#include "platform/image_list.h"
#include "platform/wnd.h"

inline constexpr UINT HDI_WIDTH = 0x0001;
inline constexpr UINT HDI_TEXT = 0x0002;
inline constexpr UINT HDI_FORMAT = 0x0004;
inline constexpr UINT HDI_IMAGE = 0x0020;
inline constexpr int HDF_LEFT = 0x0000;
inline constexpr int HDF_RIGHT = 0x0001;
inline constexpr int HDF_CENTER = 0x0002;
inline constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;
inline constexpr int HDF_IMAGE = 0x0800;
inline constexpr int HDF_STRING = 0x4000;

struct HDITEM {
  UINT mask = 0;
  int cxy = 0;
  std::string pszText;  // UTF-8
  int fmt = HDF_STRING;
  int iImage = 0;
};
using LPHDITEM = HDITEM*;

class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const;
  // Reads the fields of column `index` named by item->mask.
  BOOL GetItem(int index, HDITEM* item) const;
  // Writes the fields named by item->mask.
  BOOL SetItem(int index, HDITEM* item);
  // Referred to, not owned; returns the previous list.
  CImageList* SetImageList(CImageList* list);
  CImageList* GetImageList() const { return images_; }

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::Header; }
  void WidgetAttached() override;

 private:
  void ShowImage(int index);
  CImageList* images_ = nullptr;
  std::map<int, std::pair<int, int>> formats_;  // column -> (fmt, iImage)
};
