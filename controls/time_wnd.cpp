/*
 * Hosts a TimeCells model in a window. Keys, clicks and spin deltas go to the model, then the
 * digit area is repainted, and edits also post UM_TIME_CHANGED to the parent. OnPaint lays out the
 * nine digits and their separators from x = 5 and records each digit's box in m_cellRects.
 * OnLButtonDown hit-tests against those boxes, so clicks select only after a first paint. A spin
 * child sits at the right edge, and its deltas step the selected cell.
 */
#include "controls/time_wnd.h"

#include "controls/control_messages.h"

namespace {

constexpr COLORREF kCellPenColor = RGB(127, 157, 185);
constexpr COLORREF kHighlightColor = RGB(49, 106, 197);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr int kFirstCellX = 5;

// Text drawn after cell i ("" for none).
const char* SeparatorAfter(int cell) {
  // Cells 1, 3 and 5 end the hours, minutes and seconds, which gives the form hh:mm:ss.mmm.
  if (cell == 1 || cell == 3) return ":";
  if (cell == 5) return ".";
  return "";
}

}  // namespace

BEGIN_MESSAGE_MAP(CTimeWnd, CWnd)
  ON_NOTIFY(UDN_DELTAPOS, CTimeWnd::kSpinId, &CTimeWnd::OnSpinDelta)
END_MESSAGE_MAP()

CTimeWnd::CTimeWnd() { m_backBrush.CreateSolidBrush(m_backColor); }

std::string CTimeWnd::GetTimeText() const {
  std::string text;
  for (int i = 0; i < quandle::TimeCells::kCellCount; ++i) {
    text += static_cast<char>('0' + m_cells.Digit(i));
    text += SeparatorAfter(i);
  }
  return text;
}

void CTimeWnd::RedrawDigits() {
  if (GetSafeHwnd() == nullptr) return;
  CRect area;
  GetClientRect(&area);
  // Leaves out the spin column so only the digits are redrawn; RDW_UPDATENOW paints them
  // immediately.
  area.right -= kSpinRoom;
  RedrawWindow(&area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

void CTimeWnd::SetRange(double minSeconds, double maxSeconds) {
  // Redraws only when the clamp rewrote the cells; a bound the value already meets changes nothing
  // visible.
  if (m_cells.SetRange(minSeconds, maxSeconds)) RedrawDigits();
}

void CTimeWnd::SetValue(double seconds) {
  m_cells.SetValue(seconds);
  RedrawDigits();
}

void CTimeWnd::SetMaxTime(int hours, int minutes, int seconds, int milliseconds) {
  if (m_cells.SetMaxTime(hours, minutes, seconds, milliseconds)) RedrawDigits();
}

// The parts are ignored; the lower bound always becomes 0.
void CTimeWnd::SetMinTimeZero(int /*hours*/, int /*minutes*/, int /*seconds*/, int /*milliseconds*/) {
  if (m_cells.SetMinTimeZero()) RedrawDigits();
}

void CTimeWnd::SetPart(int part, int value) {
  m_cells.SetPart(part, value);
  RedrawDigits();
}

void CTimeWnd::SetColors(COLORREF text, COLORREF back, COLORREF frame) {
  m_textColor = text;
  m_backColor = back;
  m_frameColor = frame;
  // Recreates the brush to match the new background, and gives the spin the same three colours.
  m_backBrush.DeleteObject();
  m_backBrush.CreateSolidBrush(m_backColor);
  m_spin.SetColors(text, back, frame);
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CTimeWnd::SetFont(CFont* font, BOOL redraw) {
  m_font = font;
  if (redraw && GetSafeHwnd() != nullptr) Invalidate();
}

void CTimeWnd::Changed() {
  RedrawDigits();
  if (CWnd* parent = GetParent()) {
    // The LPARAM carries the value truncated to whole seconds, so 65.5 s posts 65.
    parent->PostMessage(UM_TIME_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                        static_cast<LPARAM>(static_cast<long long>(m_cells.Value())));
  }
}

void CTimeWnd::TypeDigit(int digit) {
  m_cells.TypeDigit(digit);
  Changed();
}

void CTimeWnd::Step(int k) {
  m_cells.Step(k);
  Changed();
}

BOOL CTimeWnd::PreTranslateMessage(MSG* msg) {
  // Only messages aimed at this window are handled here; all others go through the normal path.
  if (msg->hwnd != GetSafeHwnd()) return CWnd::PreTranslateMessage(msg);
  if (msg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(msg->wParam);
    switch (key) {
      case VK_UP:
        Step(+1);
        return TRUE;
      case VK_DOWN:
        Step(-1);
        return TRUE;
      case VK_LEFT:
        // Left and Right only move the selection; they do not call Changed, so the parent is not
        // notified.
        m_cells.SelectLeft();
        RedrawDigits();
        return TRUE;
      case VK_RIGHT:
        m_cells.SelectRight();
        RedrawDigits();
        return TRUE;
      default:
        break;
    }
    // Returning TRUE stops translation, so these keys never produce a WM_CHAR and are not typed
    // twice.
    if (key >= '0' && key <= '9') {
      TypeDigit(static_cast<int>(key - '0'));
      return TRUE;
    }
    // The number pad's digits arrive as characters when Num Lock is on; with it off its keys
    // (and every other key) are swallowed.
    return (GetKeyState(VK_NUMLOCK) & 1) != 0 ? FALSE : TRUE;
  }
  if (msg->message == WM_CHAR) {
    const UINT ch = static_cast<UINT>(msg->wParam);
    // These are the number-pad digits whose WM_KEYDOWN was let through above.
    if (ch >= '0' && ch <= '9') {
      TypeDigit(static_cast<int>(ch - '0'));
      return TRUE;
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

bool CTimeWnd::CreateSpin() {
  // This runs from both OnCreate and PreSubclassWindow; an existing spin is kept rather than
  // created again.
  if (m_spin.GetSafeHwnd() != nullptr) return true;
  if (!m_spin.Create("Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 20, 19), this,
                     kSpinId)) {
    return false;
  }
  m_spin.SetOwner(this);
  m_spin.SetColors(m_textColor, m_backColor, m_frameColor);
  CRect client;
  GetClientRect(&client);
  // Places the spin 19 pixels in from the right edge and 1 pixel inside top and bottom. An empty
  // client rect leaves it at its creation rect until OnSize moves it.
  if (!client.IsRectEmpty()) m_spin.MoveWindow(client.Width() - 19, 1, 18, client.Height() - 2);
  return true;
}

int CTimeWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  return CreateSpin() ? 0 : -1;
}

void CTimeWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  ModifyStyle(0, SS_NOTIFY);
  CreateSpin();
}

// Erasing is skipped because OnPaint fills the whole client area itself.
BOOL CTimeWnd::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CTimeWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_backColor);

  CPen pen(PS_SOLID, 1, kCellPenColor);
  CPen* oldPen = dc.SelectObject(&pen);
  // The font is selected only when one was set; otherwise the DC keeps its own and nothing needs
  // restoring.
  CFont* oldFont = m_font != nullptr ? dc.SelectObject(m_font) : nullptr;
  const bool enabled = IsWindowEnabled() != FALSE;

  auto drawNormal = [&](int x, int y, const std::string& text) {
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_backColor);
    dc.SetBkMode(OPAQUE);
    dc.TextOut(x, y, text);
  };

  int x = kFirstCellX;
  for (int i = 0; i < quandle::TimeCells::kCellCount; ++i) {
    const std::string digit(1, static_cast<char>('0' + m_cells.Digit(i)));
    const CSize size = dc.GetTextExtent(digit);
    const int y = (client.Height() - size.cy) / 2;
    // These rectangles are the ones OnLButtonDown tests, and only painting fills them in.
    m_cellRects[i].SetRect(x, y, x + size.cx, y + size.cy);
    // A disabled control draws its selected cell like every other cell.
    if (i == m_cells.Selected() && enabled) {
      dc.FillSolidRect(&m_cellRects[i], kHighlightColor);
      dc.SetTextColor(kHighlightText);
      dc.SetBkMode(TRANSPARENT);
      dc.TextOut(x, y, digit);
    } else {
      drawNormal(x, y, digit);
    }
    x += size.cx;
    const std::string separator = SeparatorAfter(i);
    if (!separator.empty()) {
      const CSize sepSize = dc.GetTextExtent(separator);
      drawNormal(x, (client.Height() - sepSize.cy) / 2, separator);
      x += sepSize.cx;
    }
  }

  if (oldFont != nullptr) dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
}

void CTimeWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_spin.GetSafeHwnd() != nullptr) m_spin.MoveWindow(cx - 19, 1, 18, cy - 2);
}

void CTimeWnd::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  for (int i = 0; i < quandle::TimeCells::kCellCount; ++i) {
    // A cell takes the clicks in its whole column, not only on the digit's box.
    const CRect& cell = m_cellRects[i];
    // Before the first paint the rectangles are empty, so no cell matches.
    if (!cell.IsRectEmpty() && point.x >= cell.left && point.x < cell.right &&
        client.PtInRect(point)) {
      m_cells.Select(i);
      RedrawDigits();
      SetFocus();
      m_clicked = true;
      break;
    }
  }
  CWnd::OnLButtonDown(flags, point);
}

void CTimeWnd::OnKillFocus(CWnd* newWnd) {
  CWnd::OnKillFocus(newWnd);
  // Remembers the cell so the next key resumes there; the redraw removes the highlight.
  m_cells.ForgetSelection();
  m_clicked = false;
  RedrawDigits();
}

void CTimeWnd::OnEnable(BOOL enable) {
  CWnd::OnEnable(enable);
  Invalidate();
  // The spin follows the control's enabled state.
  if (m_spin.GetSafeHwnd() != nullptr) m_spin.EnableWindow(enable);
}

void CTimeWnd::OnSpinDelta(NMHDR* hdr, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(hdr);
  // Takes focus first, so after a spin click the keyboard acts on this control.
  SetFocus();
  Step(-change->iDelta);
  if (result != nullptr) *result = 0;
}
