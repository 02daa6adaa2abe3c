// CControlButton: the skinned push button of the main windows, settings dialogs and progress
// dialog. Owner-drawn from bitmap resources: a normal face, a hover face while the mouse is over
// it, and a pressed face drawn on top while it is held. It can take the outline of a bitmap as its
// window shape (white pixels left out), so round skins click only where they are drawn.
//
// A click reaches the parent as an ordinary button command (WM_COMMAND, BN_CLICKED). The window
// subclasses its template button (DDX_Control / SubclassDlgItem), which makes it owner-drawn,
// and gives it its pictures at start-up. User-interface thread only.
#pragma once

#include <QRegion>

#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "platform/button.h"
#include "platform/dc.h"

class CControlButton : public CButton {
 public:
  CControlButton();

  // Replaces the four faces: hover, normal, pressed and a spare one (loaded, never drawn). A face
  // whose bitmap does not load is left empty (nothing is drawn for it).
  void SetBitmaps(UINT hoverId, UINT normalId, UINT pressedId, UINT spareId);
  // Mask for masked drawing (black where the face shows) and whether to draw through it.
  void SetMaskBitmap(UINT maskId, BOOL useMask);
  // The parent's background picture and the button's rectangle on it (parent client pixels): with
  // masked drawing the face is composed over that piece of the background.
  void SetBackground(UINT backgroundId, int x, int y, int width, int height);
  // Builds the window shape from the bitmap's non-white pixels; with `apply` makes it the button's
  // shape. FALSE when the bitmap does not load or no region comes out of it.
  BOOL SetRegionFromBitmap(UINT bitmapId, BOOL apply);
  // The region of `bitmap`'s pixels outside [key, key + tolerance]; nothing without a bitmap.
  static std::optional<QRegion> BitmapToRegion(const CBitmap* bitmap, COLORREF key,
                                               COLORREF tolerance);

  // A word drawn beside the face's icon, in `colour`: the icon (the middle square of the face)
  // moves aside to make room, the word after it (before it right to left); the font shrinks until
  // both fit. "" for none. Unmasked faces only.
  void SetCaption(const std::string& text, COLORREF colour);
  const std::string& GetCaption() const { return m_caption; }

  BOOL IsHover() const { return m_hover ? TRUE : FALSE; }
  BOOL IsRegionApplied() const { return m_regionApplied ? TRUE : FALSE; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void PreSubclassWindow() override;

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  // Draws `face` over the whole button as the current mode says.
  void DrawFace(CDC* dc, const CRect& rect, CBitmap& face);
  // Draws `face` again with the icon moved aside and the caption beside it.
  void DrawCaption(CDC* dc, const CRect& rect, const CBitmap& face);

  CBitmap m_bmpNormal;
  CBitmap m_bmpPressed;
  CBitmap m_bmpSpare;
  CBitmap m_bmpHover;
  CBitmap m_bmpMask;
  CBitmap m_bmpBackground;
  bool m_useMask = false;
  bool m_regionApplied = false;
  bool m_useBackground = false;
  int m_bgX = 0;  // the button's rectangle on the background picture, pixels
  int m_bgY = 0;
  int m_bgWidth = 0;
  int m_bgHeight = 0;
  bool m_hover = false;
  bool m_tracking = false;
  bool m_focused = false;
  std::string m_caption;
  COLORREF m_captionColour = RGB(0, 0, 0);
};
