/*
 * Draws a two-halved arrow button and turns clicks on its halves into UDN_DELTAPOS notices for its
 * owner. OnSize splits the client area into an upper and a lower rectangle. The mouse handlers
 * move each half between normal, hot and pressed, and OnPaint draws each arrow lower by that
 * state's value in pixels. The mouse is captured while it is over either half so the control sees
 * it leave, and OnCaptureChanged resets both halves when another window takes the capture.
 */
#include "controls/color_spin.h"

// The pens and brush start from the default colours, so a control painted before SetColors still
// has them.
CColorSpin::CColorSpin() {
  m_arrowPen.CreatePen(PS_SOLID, 1, m_arrowColor);
  m_framePen.CreatePen(PS_SOLID, 1, m_frameColor);
  m_backBrush.CreateSolidBrush(m_backColor);
}

void CColorSpin::SetColors(COLORREF arrow, COLORREF back, COLORREF frame) {
  m_arrowColor = arrow;
  m_backColor = back;
  m_frameColor = frame;
  // Each pen and the brush are deleted before being created again, since the object holds one
  // handle at a time.
  m_arrowPen.DeleteObject();
  m_arrowPen.CreatePen(PS_SOLID, 1, m_arrowColor);
  m_framePen.DeleteObject();
  m_framePen.CreatePen(PS_SOLID, 1, m_frameColor);
  m_backBrush.DeleteObject();
  m_backBrush.CreateSolidBrush(m_backColor);
  // Without a window the new colours simply wait for the first paint.
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CColorSpin::Redraw() {
  if (GetSafeHwnd() == nullptr) return;
  Invalidate(FALSE);
  UpdateWindow();
}

void CColorSpin::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Example: a height of 21 gives upper rows 0-9 and lower rows 11-20, because PtInRect leaves out
  // the bottom edge; row 10 belongs to neither half.
  m_upperRect.SetRect(0, 0, cx, cy / 2);
  m_lowerRect.SetRect(0, cy / 2 + 1, cx, cy);
}

// OnPaint fills the whole client area itself, so erasing is skipped.
BOOL CColorSpin::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CColorSpin::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_backColor);

  CPen* oldPen = dc.SelectObject(&m_framePen);
  CBrush* oldBrush = dc.SelectObject(&m_backBrush);
  dc.Rectangle(&m_upperRect);
  dc.Rectangle(&m_lowerRect);

  dc.SelectObject(&m_arrowPen);
  const int w = client.Width();
  const int h = client.Height();
  // The state value doubles as the downward offset: 0 normal, 1 hot, 2 pressed. Example: with a
  // height of 20 and a hot upper half, the arrow tip is at y = 20/4 + 1 - 3 = 3.
  const int up = m_upperState;
  dc.MoveTo(w / 2 - 4, h / 4 + up + 1);
  dc.LineTo(w / 2, h / 4 + up - 3);
  dc.LineTo(w / 2 + 5, h / 4 + up + 2);
  const int down = m_lowerState;
  dc.MoveTo(w / 2 - 4, 3 * h / 4 + down - 1);
  dc.LineTo(w / 2, 3 * h / 4 + down + 3);
  dc.LineTo(w / 2 + 5, 3 * h / 4 + down - 2);

  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

void CColorSpin::OnMouseMove(UINT flags, CPoint point) {
  const bool held = (flags & MK_LBUTTON) != 0;
  const int upper = m_upperState;
  const int lower = m_lowerState;
  if (m_upperRect.PtInRect(point) || m_lowerRect.PtInRect(point)) {
    if (!m_captured) {
      SetCapture();
      m_captured = true;
    }
    // A half held down keeps its pressed look while the button is held over it.
    const bool overUpper = m_upperRect.PtInRect(point);
    int& over = overUpper ? m_upperState : m_lowerState;
    int& other = overUpper ? m_lowerState : m_upperState;
    // Pressed survives only while the button is held over the same half. Plain movement, or moving
    // onto the other half, makes the half under the mouse hot and the other normal.
    if (!(held && over == kPressed)) over = kHot;
    other = kNormal;
  } else {
    if (m_captured) {
      m_captured = false;
      ReleaseCapture();
    }
    m_upperState = kNormal;
    m_lowerState = kNormal;
  }
  // Repainting only on a change keeps movement within one half from redrawing.
  if (upper != m_upperState || lower != m_lowerState) Redraw();
  CWnd::OnMouseMove(flags, point);
}

void CColorSpin::OnLButtonDown(UINT flags, CPoint point) {
  if (m_upperRect.PtInRect(point)) {
    m_upperState = kPressed;
    m_lowerState = kNormal;
    Redraw();
  } else if (m_lowerRect.PtInRect(point)) {
    m_lowerState = kPressed;
    m_upperState = kNormal;
    Redraw();
  }
  CWnd::OnLButtonDown(flags, point);
}

void CColorSpin::OnLButtonUp(UINT flags, CPoint point) {
  int delta = 0;
  // A step needs the press and the release on the same half; a press that wandered off was already
  // reset by OnMouseMove.
  if (m_upperRect.PtInRect(point) && m_upperState == kPressed) {
    m_upperState = kHot;
    delta = -1;
  } else if (m_lowerRect.PtInRect(point) && m_lowerState == kPressed) {
    m_lowerState = kHot;
    delta = +1;
  }
  CWnd::OnLButtonUp(flags, point);
  // The base handler runs first; the redraw and the notice follow only for a real step.
  if (delta == 0) return;
  Redraw();
  if (m_owner != nullptr && m_owner->GetSafeHwnd() != nullptr) {
    NMUPDOWN change;
    change.hdr.hwndFrom = GetSafeHwnd();
    change.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    change.hdr.code = UDN_DELTAPOS;
    // No position is kept here; only the delta carries meaning.
    change.iPos = 0;
    change.iDelta = delta;
    m_owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                         reinterpret_cast<LPARAM>(&change));
  }
}

void CColorSpin::OnCaptureChanged(CWnd* wnd) {
  // Without this, losing capture to another window would leave a half drawn hot or pressed.
  if (wnd != this && m_captured) {
    m_captured = false;
    m_upperState = kNormal;
    m_lowerState = kNormal;
    Redraw();
  }
  CWnd::OnCaptureChanged(wnd);
}
