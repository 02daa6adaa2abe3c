// XCMemDC: a memory DC over a rectangle of another DC, for drawing without flicker. Everything
// drawn into it goes to an off-screen bitmap of the rectangle's size (logical coordinates stay
// those of the target); the destructor copies the bitmap back to the target at the rectangle.
// Lives on the stack of one OnPaint; user-interface thread only.
#pragma once

#include "platform/dc.h"

class XCMemDC : public CDC {
 public:
  // `rect` nullptr: the target's clip box. `copyScreen`: start from what the target shows there;
  // otherwise start filled with the target's background colour.
  XCMemDC(CDC* dc, const RECT* rect = nullptr, bool copyScreen = false);
  ~XCMemDC() override;

  // Flips what is drawn so far left to right across the rectangle. A control that runs right to
  // left draws in its left-to-right coordinates between two flips (the first turns a copied
  // screen into those coordinates, the second turns the result back), so its picture, and what
  // lay behind it, end up mirrored once.
  void Mirror();

  XCMemDC* operator->() { return this; }
  operator XCMemDC*() { return this; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  bool m_memDC;  // false: no target DC, nothing to copy back
};
