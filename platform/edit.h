// CEdit: a text box (QLineEdit; QPlainTextEdit with ES_MULTILINE). Every change of its text,
// typed or set, sends EN_CHANGE to the parent; taking and losing the focus send EN_SETFOCUS /
// EN_KILLFOCUS. Text is UTF-8. User-interface thread only.
#pragma once

#include "platform/wnd.h"

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  // Selects characters [start, end) (end -1: to the end).
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const std::string& text, BOOL canUndo = FALSE);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void SetLimitText(UINT max);
  void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
  UINT GetLimitText() const;
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  BOOL Undo();

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::Edit; }
  void ApplyStyle() override;
  void WidgetAttached() override;
};
