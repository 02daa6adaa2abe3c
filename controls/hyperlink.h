// CHyperLink: turns a static text of a dialog into a web link. The text is drawn in the link
// colour (the hover colour while the mouse is over it, the visited colour once opened), underlined
// as the underline mode says, with a hand cursor and a tool tip showing the address. A click opens
// the address with the desktop's default program; when that fails a warning box gives the reason.
//
// The window subclasses its static (SubclassDlgItem) after setting its font, then sets the
// address. The colours are offered through the control-colour question, so a parent that answers
// it for this control decides them instead. User-interface thread only.
#pragma once

#include <string>

#include "platform/cursor.h"
#include "platform/gdi_objects.h"
#include "platform/static_ctrl.h"
#include "platform/tool_tip.h"

class CHyperLink : public CStatic {
 public:
  // Underline modes.
  static constexpr int kUnderlineHover = -1;
  static constexpr int kUnderlineNever = 0;
  static constexpr int kUnderlineAlways = 1;
  // Colour argument meaning "the system highlight colour".
  static constexpr COLORREF kHighlightColour = 0xFFFFFFFF;

  CHyperLink();

  void SetURL(const std::string& url);
  std::string GetURL() const { return m_url; }
  void SetColours(COLORREF link, COLORREF visited, COLORREF hover = kHighlightColour);
  COLORREF GetLinkColour() const { return m_linkColor; }
  COLORREF GetVisitedColour() const { return m_visitedColor; }
  COLORREF GetHoverColour() const { return m_hoverColor; }
  void SetVisited(BOOL visited = TRUE);
  BOOL GetVisited() const { return m_visited ? TRUE : FALSE; }
  void SetUnderline(int mode = kUnderlineHover);
  int GetUnderline() const { return m_underline; }
  // Fit the control to its text.
  void SetAutoSize(BOOL autoSize = TRUE);
  BOOL GetAutoSize() const { return m_adjustToFit ? TRUE : FALSE; }
  // nullptr: the standard hand cursor.
  void SetLinkCursor(HCURSOR cursor);
  HCURSOR GetLinkCursor() const { return m_cursor; }

  // The colour the text is drawn in now.
  COLORREF GetTextColour() const;
  BOOL IsOver() const { return m_over ? TRUE : FALSE; }

  void PreSubclassWindow() override;
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnClicked();

  DECLARE_MESSAGE_MAP()

 private:
  // Opens the address; returns the shell result (above 32: success).
  int OpenAddress();
  void ReportError(int code);
  // Resizes the control to its text, keeping its alignment.
  void PositionWindow();
  void ApplyFont();

  std::string m_url;
  COLORREF m_linkColor = RGB(0, 0, 238);
  COLORREF m_visitedColor = RGB(85, 26, 139);
  COLORREF m_hoverColor = RGB(255, 0, 0);
  bool m_over = false;
  bool m_visited = false;
  int m_underline = kUnderlineHover;
  bool m_adjustToFit = true;
  CFont m_underlineFont;
  CFont m_normalFont;
  CToolTipCtrl m_toolTip;
  HCURSOR m_cursor = nullptr;
  UINT_PTR m_timerId = 100;  // watches for the mouse leaving, every 100 ms
};
