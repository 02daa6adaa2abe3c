// CTimeWnd: the time field of both main windows. Shows hh:mm:ss.mmm in nine digit cells that the
// user selects with the mouse or the arrow keys, types digits into, or steps up and down with the
// keys or the spin button at its right edge; the value stays within a lower and an upper bound.
//
// After every change made by the user it posts UM_TIME_CHANGED to its parent (wParam: its id,
// lParam: the value in whole seconds, truncated). Changes through the setters are not notified.
// Created by its window (Create with a "Static" class name and SS_NOTIFY); the spin is its child
// 1051. User-interface thread only.
#pragma once

#include "controls/color_spin.h"
#include "controls/time_cells.h"
#include "platform/dc.h"
#include "platform/wnd.h"

class CTimeWnd : public CWnd {
 public:
  static constexpr UINT kSpinId = 1051;
  // Pixels at the right edge kept for the spin.
  static constexpr int kSpinRoom = 20;

  CTimeWnd();

  // Bounds in seconds; each setter clamps the value into them afterwards.
  void SetRange(double minSeconds, double maxSeconds);
  void SetValue(double seconds);
  double GetValue() const { return m_cells.Value(); }
  void SetMaxTime(int hours, int minutes, int seconds, int milliseconds);
  // The lower bound becomes 0; the parts are accepted for the callers' convenience and ignored.
  void SetMinTimeZero(int hours = 0, int minutes = 0, int seconds = 0, int milliseconds = 0);
  // part 0 hours, 2 minutes, 4 seconds, 6 milliseconds.
  void SetPart(int part, int value);
  // part 0 hours, 1 minutes, 2 seconds, 3 milliseconds.
  int GetPart(int part) const { return m_cells.GetPart(part); }
  // Digit colour, background colour (and brush), spin frame colour; the spin gets them too.
  void SetColors(COLORREF text, COLORREF back, COLORREF frame);
  // Digit font (nullptr: the DC's font). The font must outlive the control.
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const { return m_font; }
  // Whether the user clicked into the control since it last lost the focus.
  BOOL WasClicked() const { return m_clicked ? TRUE : FALSE; }

  // The selected cell (-1 none), the text shown, and where each cell was last drawn.
  int GetSelectedCell() const { return m_cells.Selected(); }
  std::string GetTimeText() const;
  CRect GetCellRect(int cell) const { return m_cellRects[cell]; }
  CColorSpin& Spin() { return m_spin; }

  BOOL PreTranslateMessage(MSG* msg) override;
  void PreSubclassWindow() override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnEnable(BOOL enable) override;
  void OnSpinDelta(NMHDR* hdr, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  // A user change: redraw and tell the parent.
  void Changed();
  void RedrawDigits();
  // Makes the spin child (once); false when it cannot be made.
  bool CreateSpin();
  void TypeDigit(int digit);
  void Step(int k);

  quandle::TimeCells m_cells;
  CRect m_cellRects[quandle::TimeCells::kCellCount];
  bool m_clicked = false;
  CFont* m_font = nullptr;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_backColor = RGB(255, 255, 255);
  COLORREF m_frameColor = RGB(0, 0, 0);
  CBrush m_backBrush;
  CColorSpin m_spin;
};
