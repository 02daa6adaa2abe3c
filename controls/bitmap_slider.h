// CBitmapSlider: the skinned position slider of both main windows. Channel and thumb are bitmap
// resources; a stretch of the channel (the cut range) can be drawn from a second, "active"
// channel bitmap. Always horizontal.
//
// Posts to its parent (wParam: its id, lParam: the position):
//   UM_SLIDER_MOVING while the thumb is dragged, each time the position changes;
//   UM_SLIDER_MOVED  when the button is released, and after each handled navigation key.
// The window subclasses its template control (DDX_Control / SubclassDlgItem) and sets the bitmaps
// once at start-up. User-interface thread only.
#pragma once

#include "controls/slider_model.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/static_ctrl.h"

class CBitmapSlider : public CStatic {
 public:
  // Transparent-colour argument meaning "the colour of the bitmap's pixel at (x, y)".
  static constexpr COLORREF kColourFromPixel = 0xFF000000;

  CBitmapSlider();

  // Channel bitmaps (`activeId` 0: none); with `transparent` the colour `colour` (or, for
  // kColourFromPixel, the pixel at x, y) is see-through. Resizes the control to the channel
  // bitmap. `normalId` 0 removes the channel. FALSE when a bitmap does not load.
  BOOL SetBitmapChannel(UINT normalId, UINT activeId = 0, BOOL transparent = FALSE,
                        COLORREF colour = kColourFromPixel, int x = 0, int y = 0);
  // The same for the thumb (the control keeps its size; without a channel the channel size is
  // the client size).
  BOOL SetBitmapThumb(UINT normalId, UINT activeId = 0, BOOL transparent = FALSE,
                      COLORREF colour = kColourFromPixel, int x = 0, int y = 0);

  void SetRange(int min, int max, BOOL redraw = FALSE);
  int GetRangeMin() const { return m_model.Min(); }
  int GetRangeMax() const { return m_model.Max(); }
  // Clamped to the range.
  void SetPos(int value);
  int GetPos() const { return m_model.Pos(); }
  void SetSelStart(int value);
  void SetSelEnd(int value);
  int GetSelStart() const { return m_model.SelStart(); }
  int GetSelEnd() const { return m_model.SelEnd(); }
  // 0 whole channel active, 1 active from the selection start, 2 active between start and end;
  // anything else gives 0.
  void SetSelMode(int mode);
  int GetSelMode() const { return m_model.SelMode(); }
  // Step of Page Up / Page Down; returns the old one.
  int SetPageSize(int size) { return m_model.SetPageSize(size); }
  void SetMargin(int left, int top, int right, int bottom);
  void DrawFocusRect(BOOL draw = TRUE, BOOL redraw = FALSE);
  // Reacts to mouse and keys (and shows the thumb) only while enabled. Disabling ends a drag.
  void Enable(BOOL enable = TRUE);
  BOOL IsEnabled() const { return m_model.Enabled() ? TRUE : FALSE; }
  BOOL IsDragging() const { return m_model.Dragging() ? TRUE : FALSE; }

  // Small ticks under the channel at these positions (the key frames of the loaded file);
  // nothing clears them.
  void SetMarks(std::vector<int> values);
  // Where the ticks are drawn: x of each, ascending.
  std::vector<int> MarkPixels() const { return m_model.MarkPixels(); }

  // Pixel of the thumb's centre for `value`, and the value at a pixel.
  int PixelOf(int value) const { return m_model.PixelOf(value); }
  int ValueAt(int pixel) const { return m_model.ValueAt(pixel); }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  UINT OnGetDlgCode() override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnEnable(BOOL enable) override;
  void OnDestroy() override;

 private:
  // The channel's or the thumb's pictures and what is known of them, for the code that serves
  // both (refers to this control's members).
  struct Look {
    CBitmap& normal;
    CBitmap& normalMask;
    CBitmap& active;
    CBitmap& activeMask;
    bool& loaded;
    bool& hasActive;
    bool& transparent;
    int& width;
    int& height;
  };
  Look Channel();
  Look Thumb();

  // Empties `look`, then loads `normalId` and (when not 0) `activeId` into it, with masks when
  // `transparent`, and takes the size of the normal picture. `normalId` 0 leaves it empty (size
  // untouched). False when a picture does not load; then nothing stays loaded and the size is
  // untouched.
  bool LoadLook(const Look& look, UINT normalId, UINT activeId, bool transparent, COLORREF colour,
                int x, int y);
  // Loads `id` into `bitmap` (and its mask when transparent); false when it does not load.
  bool LoadPicture(UINT id, CBitmap& bitmap, CBitmap& mask, bool transparent, COLORREF colour,
                   int x, int y);
  // Draws `w` columns of the look's normal or active picture, starting at its column `xSrc`, at
  // (x, y), through the matching mask when the look is transparent.
  static void DrawLook(CDC* dc, const Look& look, bool active, int x, int y, int w, int xSrc);
  // Without channel pictures the channel is the client area.
  void ChannelFromClient();
  // Turns `colour`-coloured pixels of `bitmap` black and makes `mask` white there, black elsewhere.
  static void PrepareMask(CBitmap& bitmap, CBitmap& mask, COLORREF colour);
  // Draws w x h of `bitmap` from (xSrc, ySrc) at (x, y), through `mask` when given.
  static void DrawBitmap(CDC* dc, int x, int y, int w, int h, CBitmap& bitmap, int xSrc, int ySrc,
                         CBitmap* mask);
  void DeleteBitmaps();
  void Post(UINT message);
  void Redraw();
  // The model's x (left to right) of client x `x`: mirrored while the window runs right to left.
  int ModelX(int x) const;

  quandle::SliderModel m_model;  // range, position, page, margins, selection, drag state
  int m_channelWidth = 0;  // pixels (the client width when there is no channel)
  int m_channelHeight = 0;
  int m_thumbWidth = 0;
  int m_thumbHeight = 0;
  int m_savedX = -1;  // where the background behind the thumb was saved, -1 none
  int m_savedY = -1;
  bool m_hasChannelActive = false;
  bool m_hasThumbActive = false;
  bool m_channelTransparent = false;
  bool m_thumbTransparent = false;
  bool m_thumbLoaded = false;
  bool m_channelLoaded = false;
  bool m_hasFocus = false;
  bool m_focusDrawn = false;
  bool m_drawFocusRect = true;

  CBitmap m_bmChannel;
  CBitmap m_bmChannelMask;
  CBitmap m_bmChannelActive;
  CBitmap m_bmChannelActiveMask;
  CBitmap m_bmThumb;
  CBitmap m_bmThumbMask;
  CBitmap m_bmThumbActive;
  CBitmap m_bmThumbActiveMask;
  CBitmap m_bmThumbBg;
};
