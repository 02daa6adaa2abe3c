// CSliderCtrl: a horizontal track bar (QSlider). Moves made by the user send WM_HSCROLL to the
// parent: TB_THUMBTRACK with the position while dragging, TB_THUMBPOSITION and TB_ENDTRACK on
// release, the line / page codes and TB_ENDTRACK for keys and clicks on the channel.
// User-interface thread only.
#pragma once

#include "platform/wnd.h"

inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;

class CSliderCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  void SetRange(int min, int max, BOOL redraw = FALSE);
  void SetRangeMin(int min, BOOL redraw = FALSE);
  void SetRangeMax(int max, BOOL redraw = FALSE);
  void GetRange(int& min, int& max) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int pos);
  int GetPos() const;
  int SetPageSize(int size);
  int GetPageSize() const;
  int SetLineSize(int size);
  int GetLineSize() const;
  void SetTicFreq(int freq);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::Slider; }
  void WidgetAttached() override;

 private:
  void Scroll(UINT code, int pos);
};
