// CButton: push button, check box, radio button or group box of a dialog (by BS_ style). A click
// sends BN_CLICKED to the parent. With BS_OWNERDRAW the button draws itself: every paint calls
// DrawItem with the button's state (ODS_SELECTED while pressed, ODS_FOCUS, ODS_DISABLED) and a
// DC over the button. User-interface thread only.
#pragma once

#include "platform/bitmap.h"
#include "platform/wnd.h"

class CButton : public CWnd {
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  // BST_CHECKED / BST_UNCHECKED.
  void SetCheck(int check);
  int GetCheck() const;
  // Shows the button pressed (TRUE) or released.
  void SetState(BOOL pressed);
  UINT GetState() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  UINT GetButtonStyle() const { return style_ & 0xFFFF; }
  // Picture of a BS_BITMAP button (referred to); returns the previous one.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return bitmap_; }

  // Owner drawing (BS_OWNERDRAW): draw the face described by `dis`.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::Button; }
  void ApplyStyle() override;
  void WidgetAttached() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  bool OwnerDraw() const { return (style_ & BS_TYPEMASK) == BS_OWNERDRAW; }
  HBITMAP bitmap_ = nullptr;
};
