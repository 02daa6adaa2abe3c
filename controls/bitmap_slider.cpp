/*
 * Draws and drives the skinned slider. SliderModel holds range, position, selection, marks and
 * drag state; the window handlers turn mouse and key input into model calls, repaint, and post
 * UM_SLIDER_MOVING or UM_SLIDER_MOVED to the parent. Channel() and Thumb() bundle references to
 * each part's members into a Look, so loading and drawing share one path. OnPaint draws in a fixed
 * order, and m_savedX/m_savedY and m_focusDrawn carry to the next paint what must be undone. Right
 * to left, painting is mirrored and ModelX flips mouse x, so the model always works left to right.
 */
#include "controls/bitmap_slider.h"

#include "controls/control_messages.h"
#include "controls/mem_dc.h"
#include "controls/right_to_left_control.h"

namespace {
// The key-frame ticks: pixels high at the foot of the control, and their colour (bright on both
// skins' dark channels).
constexpr int kMarkHeight = 3;
constexpr COLORREF kMarkColour = RGB(255, 196, 0);
}  // namespace

CBitmapSlider::CBitmapSlider() = default;

void CBitmapSlider::Redraw() {
  // Before the window exists only the state changes; painting picks it up later.
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CBitmapSlider::Post(UINT message) {
  if (CWnd* parent = GetParent()) {
    // Posted rather than sent; lParam carries the model's position after the change that caused
    // the post.
    parent->PostMessage(message, static_cast<WPARAM>(GetDlgCtrlID()),
                        static_cast<LPARAM>(m_model.Pos()));
  }
}

// ---- Bitmaps --------------------------------------------------------------------------------------

void CBitmapSlider::PrepareMask(CBitmap& bitmap, CBitmap& mask, COLORREF colour) {
  const CSize size = bitmap.GetBitmapDimension();
  mask.DeleteObject();
  mask.CreateBitmap(size.cx, size.cy, 1, 1, nullptr);

  CDC source;
  CDC target;
  source.CreateCompatibleDC(nullptr);
  target.CreateCompatibleDC(nullptr);
  CBitmap* oldSource = source.SelectObject(&bitmap);
  CBitmap* oldTarget = target.SelectObject(&mask);

  // Colour to monochrome: pixels of the background colour become white, the rest black.
  source.SetBkColor(colour);
  // In a colour-to-monochrome blit, pixels equal to the source background colour become white and
  // all others black.
  target.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
  // Monochrome back onto the colour bitmap: white (see-through) pixels turn it black.
  source.SetTextColor(RGB(255, 255, 255));
  source.SetBkColor(RGB(0, 0, 0));
  // Monochrome to colour maps white bits to the background colour (black) and black bits to the
  // text colour (white). The AND therefore clears only the key pixels, which the OR in DrawBitmap
  // needs to be black.
  source.BitBlt(0, 0, size.cx, size.cy, &target, 0, 0, SRCAND);

  // The old bitmaps are selected back so neither bitmap stays selected into a DC that is about to
  // go.
  source.SelectObject(oldSource);
  target.SelectObject(oldTarget);
}

CBitmapSlider::Look CBitmapSlider::Channel() {
  // The returned Look refers to this control's members, so LoadLook and DrawLook read and write
  // them through it.
  return {m_bmChannel, m_bmChannelMask, m_bmChannelActive, m_bmChannelActiveMask,
          m_channelLoaded, m_hasChannelActive, m_channelTransparent,
          m_channelWidth, m_channelHeight};
}

CBitmapSlider::Look CBitmapSlider::Thumb() {
  return {m_bmThumb, m_bmThumbMask, m_bmThumbActive, m_bmThumbActiveMask,
          m_thumbLoaded, m_hasThumbActive, m_thumbTransparent,
          m_thumbWidth, m_thumbHeight};
}

bool CBitmapSlider::LoadLook(const Look& look, UINT normalId, UINT activeId, bool transparent,
                             COLORREF colour, int x, int y) {
  // Everything is reset first, so a failure or normalId 0 leaves the look unloaded.
  look.loaded = false;
  look.hasActive = false;
  look.transparent = false;
  for (CBitmap* b : {&look.normal, &look.normalMask, &look.active, &look.activeMask}) {
    b->DeleteObject();
  }
  if (normalId == 0) return true;
  if (!LoadPicture(normalId, look.normal, look.normalMask, transparent, colour, x, y)) return false;
  if (activeId != 0) {
    if (!LoadPicture(activeId, look.active, look.activeMask, transparent, colour, x, y)) {
      // A failed active picture also drops the normal one, so the look is never half loaded.
      look.normal.DeleteObject();
      look.normalMask.DeleteObject();
      return false;
    }
    look.hasActive = true;
  }
  look.transparent = transparent;
  look.loaded = true;
  // Only the normal picture's size is kept; DrawLook draws the active one with the same height.
  const CSize size = look.normal.GetBitmapDimension();
  look.width = size.cx;
  look.height = size.cy;
  return true;
}

bool CBitmapSlider::LoadPicture(UINT id, CBitmap& bitmap, CBitmap& mask, bool transparent,
                                COLORREF colour, int x, int y) {
  bitmap.DeleteObject();
  mask.DeleteObject();
  if (!bitmap.LoadBitmap(id)) return false;
  if (transparent) {
    if (colour == kColourFromPixel) {
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CBitmap* old = dc.SelectObject(&bitmap);
      // The key colour is read from the loaded bitmap itself before the mask is built.
      colour = dc.GetPixel(x, y);
      dc.SelectObject(old);
    }
    PrepareMask(bitmap, mask, colour);
  }
  return true;
}

void CBitmapSlider::DrawBitmap(CDC* dc, int x, int y, int w, int h, CBitmap& bitmap, int xSrc,
                               int ySrc, CBitmap* mask) {
  // A zero-sized area or an unloaded bitmap draws nothing.
  if (w <= 0 || h <= 0 || !bitmap.IsValid()) return;
  CDC picture;
  picture.CreateCompatibleDC(dc);
  CBitmap* oldPicture = picture.SelectObject(&bitmap);
  if (mask != nullptr && mask->IsValid()) {
    CDC maskDC;
    maskDC.CreateCompatibleDC(dc);
    CBitmap* oldMask = maskDC.SelectObject(mask);
    // Black text and white background make the monochrome mask blit as white where see-through and
    // black elsewhere.
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    // The AND keeps the destination under see-through pixels and clears it elsewhere. The OR then
    // adds the picture, whose see-through pixels PrepareMask made black, so only opaque pixels
    // land.
    dc->BitBlt(x, y, w, h, &maskDC, xSrc, ySrc, SRCAND);
    dc->BitBlt(x, y, w, h, &picture, xSrc, ySrc, SRCPAINT);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    maskDC.SelectObject(oldMask);
  } else {
    dc->BitBlt(x, y, w, h, &picture, xSrc, ySrc, SRCCOPY);
  }
  picture.SelectObject(oldPicture);
}

void CBitmapSlider::DrawLook(CDC* dc, const Look& look, bool active, int x, int y, int w,
                             int xSrc) {
  CBitmap& picture = active ? look.active : look.normal;
  // Callers ask for active only when an active picture exists: ChannelPlan gets
  // m_hasChannelActive, and the thumb checks m_hasThumbActive.
  CBitmap* mask = look.transparent ? (active ? &look.activeMask : &look.normalMask) : nullptr;
  DrawBitmap(dc, x, y, w, look.height, picture, xSrc, 0, mask);
}

void CBitmapSlider::DeleteBitmaps() {
  for (CBitmap* b : {&m_bmChannel, &m_bmChannelMask, &m_bmChannelActive, &m_bmChannelActiveMask,
                     &m_bmThumb, &m_bmThumbMask, &m_bmThumbActive, &m_bmThumbActiveMask,
                     &m_bmThumbBg}) {
    b->DeleteObject();
  }
}

void CBitmapSlider::ChannelFromClient() {
  CRect client;
  GetClientRect(&client);
  m_channelWidth = client.Width();
  m_channelHeight = client.Height();
  // The model maps values onto this width, so positions follow the client area.
  m_model.SetChannelWidth(m_channelWidth);
}

BOOL CBitmapSlider::SetBitmapChannel(UINT normalId, UINT activeId, BOOL transparent,
                                     COLORREF colour, int x, int y) {
  if (!LoadLook(Channel(), normalId, activeId, transparent != FALSE, colour, x, y)) return FALSE;
  // A loaded channel resizes the control and the model to the bitmap; a removed one falls back to
  // the client area.
  if (m_channelLoaded) {
    m_model.SetChannelWidth(m_channelWidth);
    if (GetSafeHwnd() != nullptr) {
      SetWindowPos(nullptr, 0, 0, m_channelWidth, m_channelHeight, SWP_NOZORDER | SWP_NOMOVE);
    }
  } else {
    ChannelFromClient();
  }
  Redraw();
  return TRUE;
}

BOOL CBitmapSlider::SetBitmapThumb(UINT normalId, UINT activeId, BOOL transparent, COLORREF colour,
                                   int x, int y) {
  // The saved thumb background may have the wrong size now, so it is dropped rather than restored
  // at the next paint.
  m_savedX = -1;
  m_savedY = -1;
  m_bmThumbBg.DeleteObject();
  if (!LoadLook(Thumb(), normalId, activeId, transparent != FALSE, colour, x, y)) return FALSE;
  // Without a thumb the model gets width 0.
  if (!m_thumbLoaded) {
    m_thumbWidth = 0;
    m_thumbHeight = 0;
  }
  m_model.SetThumbWidth(m_thumbWidth);
  if (m_thumbLoaded && !m_channelLoaded) ChannelFromClient();
  Redraw();
  return TRUE;
}

// ---- Values ---------------------------------------------------------------------------------------

void CBitmapSlider::SetRange(int min, int max, BOOL redraw) {
  m_model.SetRange(min, max);
  if (redraw) Redraw();
}

void CBitmapSlider::SetPos(int value) {
  m_model.SetPos(value);
  Redraw();
}

void CBitmapSlider::SetSelStart(int value) {
  m_model.SetSelStart(value);
  Redraw();
}

void CBitmapSlider::SetSelEnd(int value) {
  m_model.SetSelEnd(value);
  Redraw();
}

void CBitmapSlider::SetSelMode(int mode) {
  m_model.SetSelMode(mode);
  Redraw();
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom) {
  m_model.SetMargin(left, top, right, bottom);
}

void CBitmapSlider::DrawFocusRect(BOOL draw, BOOL redraw) {
  m_drawFocusRect = draw != FALSE;
  if (redraw) Redraw();
}

void CBitmapSlider::Enable(BOOL enable) {
  m_model.SetEnabled(enable != FALSE);
  // Ending a drag here also releases the capture; no UM_SLIDER_MOVED is posted for the cancelled
  // drag.
  if (!enable && m_model.Dragging()) {
    m_model.CancelDrag();
    if (GetCapture() == this) ReleaseCapture();
  }
  Redraw();
}

// ---- Painting -------------------------------------------------------------------------------------

BOOL CBitmapSlider::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CBitmapSlider::SetMarks(std::vector<int> values) {
  m_model.SetMarks(std::move(values));
  Redraw();
}

void CBitmapSlider::OnPaint() {
  CPaintDC target(this);
  CRect client;
  GetClientRect(&client);
  // This flag goes to XCMemDC and also decides whether the old focus rectangle is XORed out and
  // the thumb background saved.
  const bool seeThrough = m_channelTransparent || !m_channelLoaded;
  const bool enabled = m_model.Enabled();
  XCMemDC dc(&target, &client, seeThrough);
  // Right to left, everything below is drawn left to right between two flips.
  const bool mirrored = quandle::RunsRightToLeft(*this);
  if (mirrored) dc.Mirror();

  // 1. A focus rectangle left in the copied picture is taken out again (XOR).
  if (m_focusDrawn && seeThrough) dc.DrawFocusRect(&client);
  m_focusDrawn = false;

  // 2. The channel, by stretches of the normal and the active picture.
  if (m_channelLoaded) {
    for (const auto& segment : m_model.ChannelPlan(m_hasChannelActive)) {
      // Source and destination x are equal, so each stretch shows the matching columns of the
      // normal or active picture.
      DrawLook(&dc, Channel(), segment.active, segment.x0, 0, segment.x1 - segment.x0, segment.x0);
    }
  }

  // 2b. The marks: short ticks at the channel's foot.
  if (enabled) {
    for (int x : m_model.MarkPixels()) {
      dc.FillSolidRect(x, client.bottom - kMarkHeight, 1, kMarkHeight, kMarkColour);
    }
  }

  // 3. What lay behind the thumb last time goes back.
  if (m_savedX != -1) {
    DrawBitmap(&dc, m_savedX, m_savedY, m_thumbWidth, m_thumbHeight, m_bmThumbBg, 0, 0, nullptr);
    m_savedX = -1;
    m_savedY = -1;
  }

  // 4. The thumb.
  if (m_thumbLoaded && enabled) {
    // The active thumb picture is shown only while dragging, and only if one was loaded.
    const bool active = m_model.Dragging() && m_hasThumbActive;
    const int left = m_model.ThumbLeft();
    const int top = m_model.MarginTop();
    // The area under the thumb is saved only when see-through; an opaque channel repaints it fully
    // each time.
    if (seeThrough) {
      m_bmThumbBg.DeleteObject();
      m_bmThumbBg.CreateCompatibleBitmap(&target, m_thumbWidth, m_thumbHeight);
      CDC save;
      save.CreateCompatibleDC(&dc);
      CBitmap* old = save.SelectObject(&m_bmThumbBg);
      save.BitBlt(0, 0, m_thumbWidth, m_thumbHeight, &dc, left, top, SRCCOPY);
      save.SelectObject(old);
      m_savedX = left;
      m_savedY = top;
    }
    DrawLook(&dc, Thumb(), active, left, top, m_thumbWidth, 0);
  }

  // 5. The focus rectangle.
  if (m_drawFocusRect && m_hasFocus && enabled) {
    dc.DrawFocusRect(&client);
    // XOR drawn twice restores the picture, so this flag lets step 1 of the next paint take the
    // rectangle out.
    m_focusDrawn = true;
  }
  // A second flip undoes the first.
  if (mirrored) dc.Mirror();
}

int CBitmapSlider::ModelX(int x) const {
  if (!quandle::RunsRightToLeft(*this)) return x;
  CRect client;
  GetClientRect(&client);
  return quandle::MirroredX(x, client.Width());
}

// ---- Mouse and keys -----------------------------------------------------------------------------

void CBitmapSlider::OnLButtonDown(UINT /*flags*/, CPoint point) {
  if (!m_model.Enabled()) return;
  SetCapture();
  SetFocus();
  // Press and Drag return true when the position changed; only then is UM_SLIDER_MOVING posted.
  if (m_model.Press(ModelX(point.x))) Post(UM_SLIDER_MOVING);
  Redraw();
}

void CBitmapSlider::OnMouseMove(UINT flags, CPoint point) {
  if (m_model.Dragging() && m_model.Enabled()) {
    if (m_model.Drag(ModelX(point.x))) {
      Redraw();
      Post(UM_SLIDER_MOVING);
    }
    return;
  }
  CStatic::OnMouseMove(flags, point);
}

void CBitmapSlider::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {
  if (!m_model.Enabled()) return;
  // UM_SLIDER_MOVED is posted on every release while enabled, even when the position did not
  // change.
  if (GetCapture() == this) ReleaseCapture();
  m_model.Release();
  Redraw();
  Post(UM_SLIDER_MOVED);
}

void CBitmapSlider::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  using Key = quandle::SliderModel::Key;
  if (!m_model.Enabled()) return;
  // Right to left, the arrows move the thumb the way they point.
  const bool mirrored = quandle::RunsRightToLeft(*this);
  Key key;
  switch (ch) {
    case VK_PRIOR: key = Key::PageUp; break;
    case VK_NEXT: key = Key::PageDown; break;
    case VK_END: key = Key::End; break;
    case VK_HOME: key = Key::Home; break;
    // Mirrored, Left and Right swap so the thumb moves the way the arrow points.
    case VK_LEFT: key = mirrored ? Key::Right : Key::Left; break;
    case VK_UP: key = Key::Up; break;
    case VK_RIGHT: key = mirrored ? Key::Left : Key::Right; break;
    case VK_DOWN: key = Key::Down; break;
    default:
      // Other keys go to the base class and post nothing.
      CStatic::OnKeyDown(ch, repeat, flags);
      return;
  }
  m_model.KeyStep(key);
  Redraw();
  Post(UM_SLIDER_MOVED);
}

UINT CBitmapSlider::OnGetDlgCode() {
  // While Tab is held (high bit set), the default code keeps dialog focus moving; otherwise the
  // slider takes the arrow keys.
  if (GetKeyState(VK_TAB) < 0) return CStatic::OnGetDlgCode();
  return DLGC_WANTARROWS;
}

void CBitmapSlider::OnSetFocus(CWnd* oldWnd) {
  CStatic::OnSetFocus(oldWnd);
  m_hasFocus = true;
  Redraw();
}

void CBitmapSlider::OnKillFocus(CWnd* newWnd) {
  CStatic::OnKillFocus(newWnd);
  m_hasFocus = false;
  Redraw();
}

void CBitmapSlider::OnEnable(BOOL enable) {
  CStatic::OnEnable(enable);
  // The window's enabled state is copied into the model through Enable, which also ends a drag and
  // redraws.
  Enable(enable);
}

void CBitmapSlider::OnDestroy() {
  // All nine bitmaps are freed, the saved thumb background included.
  DeleteBitmaps();
  CStatic::OnDestroy();
}
