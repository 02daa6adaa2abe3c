// CProgressCtrl: a progress bar (QProgressBar without text). User-interface thread only.
#pragma once

#include "platform/wnd.h"

class CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  // Returns the previous position; the position is kept within the range.
  int SetPos(int pos);
  int GetPos() const;
  int OffsetPos(int delta) { return SetPos(GetPos() + delta); }
  int SetStep(int step);
  int StepIt();
  COLORREF SetBarColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::Progress; }

 private:
  int step_ = 10;
  COLORREF bar_ = CLR_DEFAULT;
  COLORREF back_ = CLR_DEFAULT;
};
