// CComboBox: a drop-down list (CBS_DROPDOWNLIST) or an editable drop-down (CBS_DROPDOWN) over a
// QComboBox. Choosing an entry sends CBN_SELCHANGE to the parent (only for the user's choice, not
// for SetCurSel); typing in the editable kind sends CBN_EDITCHANGE. With WS_VSCROLL the open list
// shows a scroll bar when needed, without it never. Text is UTF-8.
// User-interface thread only.
#pragma once

#include "platform/wnd.h"

inline constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  int AddString(const std::string& text);
  // Inserts at `index` (-1: at the end); returns the index or CB_ERR.
  int InsertString(int index, const std::string& text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  // Selects `index` (-1 clears the selection); returns it, or CB_ERR when out of range.
  int SetCurSel(int index);
  int GetLBText(int index, std::string& text) const;
  std::string GetLBText(int index) const;
  int GetLBTextLen(int index) const;
  // First entry after `startAfter` (-1: from the start) whose text equals `text` (ignoring case).
  int FindStringExact(int startAfter, const std::string& text) const;
  int SelectString(int startAfter, const std::string& prefix);
  int SetItemData(int index, UINT_PTR data);
  UINT_PTR GetItemData(int index) const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::ComboBox; }
  void ApplyStyle() override;
  void WidgetAttached() override;
};
