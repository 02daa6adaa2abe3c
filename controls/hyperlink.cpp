#include "controls/hyperlink.h"

#include "controls/hyperlink_errors.h"
#include "platform/dc.h"
#include "platform/message_box.h"
#include "platform/shell.h"

namespace {

// How often the control looks whether the mouse has left it, milliseconds.
constexpr UINT kLeaveCheckMs = 100;
// Below the text, the redraw after the mouse left also covers this many pixels (the underline).
constexpr int kUnderlineRoom = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
  ON_CONTROL_REFLECT(STN_CLICKED, &CHyperLink::OnClicked)
END_MESSAGE_MAP()

CHyperLink::CHyperLink() = default;

void CHyperLink::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  ModifyStyle(0, SS_NOTIFY);

  if (m_url.empty()) m_url = GetWindowText();
  if (GetWindowText().empty()) SetWindowText(m_url);

  // Plain and underlined copies of the control's font.
  QFont font = GetFont() != nullptr ? GetFont()->ToQt() : QFont();
  font.setUnderline(false);
  m_normalFont.FromQt(font);
  font.setUnderline(true);
  m_underlineFont.FromQt(font);

  PositionWindow();
  if (m_cursor == nullptr) SetLinkCursor(nullptr);
  ApplyFont();

  CRect client;
  GetClientRect(&client);
  m_toolTip.Create(this, TTS_ALWAYSTIP);
  m_toolTip.AddTool(this, m_url, &client, 1);
}

void CHyperLink::ApplyFont() {
  if (GetSafeHwnd() == nullptr || !m_normalFont.IsValid()) return;
  const bool underlined =
      m_underline == kUnderlineAlways || (m_underline == kUnderlineHover && m_over);
  SetFont(underlined ? &m_underlineFont : &m_normalFont, FALSE);
}

void CHyperLink::PositionWindow() {
  if (!m_adjustToFit || GetSafeHwnd() == nullptr) return;
  CRect rect;
  GetWindowRect(&rect);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);

  CWindowDC dc(this);
  CFont* oldFont = dc.SelectObject(m_underlineFont.IsValid() ? &m_underlineFont : GetFont());
  CSize extent = dc.GetTextExtent(GetWindowText());
  dc.SelectObject(oldFont);
  // The text's width in whole pixels may round its fractional width down: a pixel more each side
  // so that the label never wraps its last word onto a line it has no room for.
  extent.cx += 2;

  const DWORD style = GetStyle();
  if (style & SS_CENTERIMAGE) {
    rect.DeflateRect(0, (rect.Height() - extent.cy) / 2);
  } else {
    rect.bottom = rect.top + extent.cy;
  }
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      rect.DeflateRect((rect.Width() - extent.cx) / 2, 0);
      break;
    case SS_RIGHT:
      rect.left = rect.right - extent.cx;
      break;
    default:
      rect.right = rect.left + extent.cx;
      break;
  }
  MoveWindow(&rect);
}

void CHyperLink::SetURL(const std::string& url) {
  m_url = url;
  if (GetSafeHwnd() == nullptr) return;
  PositionWindow();
  m_toolTip.UpdateTipText(m_url, this, 1);
}

void CHyperLink::SetColours(COLORREF link, COLORREF visited, COLORREF hover) {
  m_linkColor = link;
  m_visitedColor = visited;
  m_hoverColor = hover == kHighlightColour ? GetSysColor(COLOR_HIGHLIGHT) : hover;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CHyperLink::SetVisited(BOOL visited) {
  m_visited = visited != FALSE;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CHyperLink::SetUnderline(int mode) {
  m_underline = mode;
  if (GetSafeHwnd() == nullptr) return;
  ApplyFont();
  Invalidate();
}

void CHyperLink::SetAutoSize(BOOL autoSize) {
  m_adjustToFit = autoSize != FALSE;
  PositionWindow();
}

void CHyperLink::SetLinkCursor(HCURSOR cursor) {
  m_cursor = cursor != nullptr ? cursor : CopyCursor(LoadCursor(nullptr, IDC_HAND));
}

COLORREF CHyperLink::GetTextColour() const {
  if (m_over) return m_hoverColor;
  return m_visited ? m_visitedColor : m_linkColor;
}

HBRUSH CHyperLink::CtlColor(CDC* dc, UINT /*ctlColor*/) {
  dc->SetTextColor(GetTextColour());
  dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

BOOL CHyperLink::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CHyperLink::OnMouseMove(UINT flags, CPoint point) {
  if (!m_over) {
    m_over = true;
    ApplyFont();
    Invalidate();
    SetTimer(m_timerId, kLeaveCheckMs);
  }
  CStatic::OnMouseMove(flags, point);
}

void CHyperLink::OnTimer(UINT_PTR id) {
  if (id != m_timerId) {
    CStatic::OnTimer(id);
    return;
  }
  const MSG* msg = GetCurrentMessage();
  CPoint point = msg != nullptr ? msg->pt : CPoint();
  ScreenToClient(&point);
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) return;
  m_over = false;
  KillTimer(m_timerId);
  ApplyFont();
  client.bottom += kUnderlineRoom;
  InvalidateRect(&client);
}

BOOL CHyperLink::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_cursor != nullptr) {
    ::SetCursor(m_cursor);
    return TRUE;
  }
  return CStatic::OnSetCursor(wnd, hitTest, message);
}

void CHyperLink::OnClicked() {
  m_over = false;
  const int result = OpenAddress();
  if (result > 32) {
    SetVisited(TRUE);
  } else {
    MessageBeep(MB_ICONEXCLAMATION);
    ReportError(result);
  }
  ApplyFont();
  Invalidate();
}

int CHyperLink::OpenAddress() {
  // The desktop opens web addresses with the user's browser. There is no second route through a
  // browser's command line: that would pass the address through a command.
  return ShellOpen(m_url);
}

void CHyperLink::ReportError(int code) {
  ShowMessageBox(GetParent(), HyperlinkWarningText(code), "", MB_ICONEXCLAMATION | MB_OK);
}
