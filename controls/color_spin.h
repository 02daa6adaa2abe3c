// CColorSpin: the flat two-arrow button of the time editor. The upper half steps up, the lower
// half steps down; a hot (mouse over) or pressed arrow is drawn one or two pixels lower.
//
// On release over a pressed half it sends WM_NOTIFY to its owner with an NMUPDOWN record: code
// UDN_DELTAPOS, its own id, position 0, delta -1 (upper half) or +1 (lower half).
// Owned by its CTimeWnd; user-interface thread only.
#pragma once

#include "platform/dc.h"
#include "platform/wnd.h"

class CColorSpin : public CWnd {
 public:
  enum State { kNormal = 0, kHot = 1, kPressed = 2 };

  CColorSpin();

  void SetColors(COLORREF arrow, COLORREF back, COLORREF frame);
  // The window that receives the notifications (nullptr: none).
  void SetOwner(CWnd* owner) { m_owner = owner; }

  // State of the upper (0) or lower (1) half.
  int HalfState(int half) const { return half == 0 ? m_upperState : m_lowerState; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnCaptureChanged(CWnd* wnd) override;

 private:
  void Redraw();

  CWnd* m_owner = nullptr;
  COLORREF m_arrowColor = RGB(0, 0, 0);
  COLORREF m_frameColor = RGB(0, 0, 0);
  COLORREF m_backColor = RGB(255, 255, 255);
  CPen m_arrowPen;
  CPen m_framePen;
  CBrush m_backBrush;
  CRect m_upperRect;
  CRect m_lowerRect;
  int m_upperState = kNormal;
  int m_lowerState = kNormal;
  bool m_captured = false;
};
