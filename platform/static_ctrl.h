// CStatic: a text label or picture of a dialog (a QLabel). With SS_NOTIFY a press sends
// STN_CLICKED (and a double click STN_DBLCLK) to the parent. Classes that paint themselves derive
// from it (the bitmap slider, the hyperlink). User-interface thread only.
#pragma once

#include "platform/bitmap.h"
#include "platform/wnd.h"

class CStatic : public CWnd {
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  using CWnd::Create;
  // Shows `bitmap` (SS_BITMAP statics); returns the previous one. The bitmap is referred to.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return bitmap_; }

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::Static; }
  void ApplyStyle() override;

 private:
  HBITMAP bitmap_ = nullptr;
};
