/*
 * Turns a Qt widget's events into window messages for the CWnd bound to it, and keeps the
 * off-screen picture that window DCs draw into. HandleEvent is the entry point: it delivers posted
 * messages directly and converts paint, mouse, key, focus, geometry, drag-and-drop and tooltip
 * events into messages through Deliver. The Qt class's own handling (`base`) runs only where the
 * handlers ask for the default. Mouse button and key messages first walk up the parent chain
 * through PreTranslate, which can consume them. File-scope state shared by all hosts (last focus
 * loser, held keys, Num Lock guess) feeds WM_SETFOCUS and GetKeyState, and many steps recheck wnd_
 * after a delivery because a handler can unbind the window.
 */
#include "platform/wnd_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <set>

namespace platform_detail {

namespace {

// Set on each FocusOut before the base handling and passed as wParam of the next WM_SETFOCUS;
// HostDestroyed clears it so a destroyed widget is never reported.
QWidget* g_lastFocusOut = nullptr;
// Virtual keys currently held, kept by NoteKey; GetKeyState reads it for every key except Shift,
// Ctrl and Alt.
std::set<UINT> g_keysDown;
// Qt cannot report the Num Lock toggle, so it is inferred from keypad keys and starts out assumed
// on.
bool g_numLockOn = true;

// Only left, right and middle buttons and Shift and Ctrl are mapped; for example left button with
// Shift gives MK_LBUTTON | MK_SHIFT, and Alt is dropped.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// x goes in the low word and y in the high word; a negative coordinate such as -5 becomes 0xFFFB
// and reads back as -5 only when taken as a signed short.
LPARAM PointParam(QPoint p) { return MAKELPARAM(static_cast<unsigned>(p.x()), static_cast<unsigned>(p.y())); }

}  // namespace

// Registered on the first call and reused, so every PostedMessageEvent carries the same type and
// HandleEvent can recognise it.
QEvent::Type PostedMessageEvent::Type() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Returns a reference so RouteSetCursor can set and later restore it around WM_SETCURSOR.
QWidget*& CursorTarget() {
  static QWidget* target = nullptr;
  return target;
}

Surface* SurfaceOf(QWidget* widget) { return WndHost::Of(widget); }

// A vk of 0 leaves the table alone. A keypad digit means Num Lock is on; keypad Home through
// PageDown (which covers the arrows in Qt's key order), Insert or Clear means it is off.
void NoteKey(UINT vk, bool down, bool fromKeypad, int qtKey) {
  if (vk != 0) {
    if (down) {
      g_keysDown.insert(vk);
    } else {
      g_keysDown.erase(vk);
    }
  }
  if (fromKeypad && down) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) g_numLockOn = true;
    if ((qtKey >= Qt::Key_Home && qtKey <= Qt::Key_PageDown) || qtKey == Qt::Key_Insert ||
        qtKey == Qt::Key_Clear) {
      g_numLockOn = false;
    }
  }
}

// Qt's codes for digits and letters equal the ASCII values that the virtual keys use, so they pass
// through unchanged; a keypad 7 becomes VK_NUMPAD0 + 7, and F3 becomes VK_F1 + 2.
UINT VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return keypad ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0) : static_cast<UINT>(key);
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Shift+Tab arrives from Qt as Backtab; it is still VK_TAB, with Shift visible through the key
    // state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    // Keys mapped to 0 get no messages; Key hands them straight to the Qt handling.
    default: return 0;
  }
}

// The starting cursor and whether it was set explicitly are kept so RouteSetCursor can restore
// them when WM_SETCURSOR goes unhandled. Mouse tracking makes moves arrive without a button held.
// The timer is single-shot and the lambda disarms TME_HOVER, so each ArmTracking yields at most
// one WM_MOUSEHOVER.
WndHost::WndHost(QWidget* self, CWnd::WidgetKind kind) : self_(self), kind_(kind) {
  classCursor_ = self->cursor();
  hadOwnCursor_ = self->testAttribute(Qt::WA_SetCursor);
  self->setMouseTracking(true);
  hoverTimer_.setSingleShot(true);
  QObject::connect(&hoverTimer_, &QTimer::timeout, [this] {
    if (wnd_ == nullptr || !(tracking_ & TME_HOVER) || !mouseInside_) return;
    tracking_ &= ~TME_HOVER;
    Deliver(wnd_, WM_MOUSEHOVER, MouseFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
            PointParam(lastMouse_), {});
  });
}

WndHost::~WndHost() = default;

// A cross-cast: Host<Base> derives from both QWidget and WndHost, and any other widget gives
// nullptr.
WndHost* WndHost::Of(const QWidget* widget) {
  return widget != nullptr ? dynamic_cast<WndHost*>(const_cast<QWidget*>(widget)) : nullptr;
}

// The old CWnd is detached only if it still points at this widget. The owned placeholder is
// dropped unless it is the new window itself, so binding a member CWnd frees it.
void WndHost::SetWnd(CWnd* wnd) {
  if (wnd_ == wnd) return;
  CWnd* old = wnd_;
  wnd_ = wnd;
  if (old != nullptr && old->m_hWnd == self_) old->Detach();
  if (placeholder_ && placeholder_.get() != wnd) placeholder_.reset();
}

void WndHost::AdoptPlaceholder(std::unique_ptr<CWnd> wnd) { placeholder_ = std::move(wnd); }

// The globals are cleared first so neither keeps pointing at the widget being destroyed; wnd_ is
// nulled before WidgetDestroyed so re-entrant code finds no window.
void WndHost::HostDestroyed() {
  if (CursorTarget() == self_) CursorTarget() = nullptr;
  if (g_lastFocusOut == self_) g_lastFocusOut = nullptr;
  CWnd* wnd = wnd_;
  wnd_ = nullptr;
  if (wnd != nullptr) {
    // Tell the window once, and not again from its destructor.
    wnd->WidgetDestroyed();
  }
  placeholder_.reset();
}

// On a size change the old pixels are copied to the top-left corner with Source mode, so alpha is
// copied rather than blended. Growing from 100x50 to 200x50 keeps the left 100 columns and leaves
// the rest transparent until a full repaint, which the two flags force. The size is at least 1x1,
// so an empty widget still has a valid image.
QImage& WndHost::SurfaceImage() {
  const QSize size = self_->size();
  if (surface_.size() != size) {
    QImage grown(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    if (!surface_.isNull()) {
      QPainter p(&grown);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, surface_);
    }
    surface_ = grown;
    needErase_ = true;
    invalid_ = true;
  }
  return surface_;
}

// Drawing outside a paint event schedules one; if nothing was invalid, that paint only shows the
// image instead of sending WM_PAINT. Inside Paint, Present follows anyway.
void WndHost::SurfaceDrawn() {
  surfaceUsed_ = true;
  if (!inPaint_) {
    if (!invalid_) presentOnly_ = true;
    self_->update();
  }
}

void WndHost::Invalidate(bool erase) {
  invalid_ = true;
  // ORed so a pending erase is not cancelled by a later Invalidate(false).
  needErase_ = needErase_ || erase;
  self_->update();
}

// Cancel clears only the named TME_LEAVE/TME_HOVER bits and stops the timer only once hover is
// disarmed. HOVER_DEFAULT becomes 400 ms, and Mouse restarts the timer on every move inside, so
// hover fires once the pointer rests that long.
void WndHost::ArmTracking(DWORD flags, DWORD hoverMs) {
  if (flags & TME_CANCEL) {
    tracking_ &= ~(flags & (TME_LEAVE | TME_HOVER));
    if (!(tracking_ & TME_HOVER)) hoverTimer_.stop();
    return;
  }
  tracking_ |= flags & (TME_LEAVE | TME_HOVER);
  hoverMs_ = hoverMs == HOVER_DEFAULT ? 400 : hoverMs;
  if (flags & TME_HOVER) hoverTimer_.start(static_cast<int>(hoverMs_));
}

// The move needs the left button held. The window system's own move is preferred; otherwise the
// cursor's offset from the frame is kept and the mouse grabbed, so Mouse moves the window until
// release. With the frame at (100,100) and the cursor at (130,110) the offset is (30,10), and a
// cursor at (200,200) puts the window at (170,190).
void WndHost::StartMove() {
  QWidget* top = self_->window();
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  if (QWindow* handle = top->windowHandle(); handle != nullptr && handle->startSystemMove()) return;
  moving_ = true;
  moveOffset_ = QCursor::pos() - top->frameGeometry().topLeft();
  self_->grabMouse();
}

void WndHost::Present() {
  // Nothing is drawn until some DC has drawn into the surface.
  if (!surfaceUsed_ || surface_.isNull()) return;
  QPainter p(self_);
  p.drawImage(0, 0, surface_);
}

// Only child controls get colours. The parent's WM_CTLCOLOR handler receives a DC whose text
// colour starts at a sentinel; a different value afterwards means it chose a text colour. A
// non-null brush sets the background roles and fills the widget. If neither is given, the original
// palette comes back once.
void WndHost::ApplyControlColors() {
  if (kind_ == CWnd::WidgetKind::Window || kind_ == CWnd::WidgetKind::Dialog || self_->isWindow()) return;
  CWnd* parent = wnd_->GetParent();
  if (parent == nullptr) return;
  // Captured only before the first colouring, so later rounds start from the widget's own palette
  // and not from earlier colours.
  if (!colored_) basePalette_ = self_->palette();
  constexpr COLORREF kUnset = 0xFF000001u;
  CDC dc;
  dc.AttachWindow(wnd_);
  dc.SetTextColor(kUnset);
  auto brush = reinterpret_cast<HBRUSH>(parent->SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(&dc),
                                                            reinterpret_cast<LPARAM>(self_)));
  const bool textSet = dc.GetTextColor() != kUnset;
  if (!textSet && brush == nullptr) {
    if (colored_) {
      colored_ = false;
      self_->setPalette(basePalette_);
    }
    return;
  }
  QPalette pal = basePalette_;
  if (textSet) {
    const QColor text = ToQColor(dc.GetTextColor());
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      pal.setColor(QPalette::Active, role, text);
      pal.setColor(QPalette::Inactive, role, text);
    }
  }
  if (brush != nullptr && !brush->IsNull()) {
    const QColor back = ToQColor(brush->Color());
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, back);
    // This runs inside the paint event, before base(e) draws the control over the fill.
    QPainter p(self_);
    p.fillRect(self_->rect(), back);
  }
  colored_ = true;
  // Comparing first avoids a palette change, and the repaint it brings, on every paint.
  if (pal != self_->palette()) self_->setPalette(pal);
}

// When only DC drawing happened since the last paint, the image is shown and Qt's painting reruns
// if the last WM_PAINT asked for it. Otherwise it erases when needed, sends WM_PAINT with the
// default deferred, shows the image, then lets Qt paint on top. inPaint_ keeps SurfaceDrawn from
// scheduling yet another update meanwhile.
bool WndHost::Paint(QEvent* e, const std::function<bool(QEvent*)>& base) {
  inPaint_ = true;
  SurfaceImage();  // sized to the widget
  if (presentOnly_ && !invalid_) {
    Present();
    if (defaultPaint_) {
      ApplyControlColors();
      base(e);
    }
  } else {
    invalid_ = false;
    if (needErase_) {
      needErase_ = false;
      CDC dc;
      dc.AttachWindow(wnd_);
      Deliver(wnd_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0, {});
    }
    bool wantsDefault = false;
    if (wnd_ != nullptr) Deliver(wnd_, WM_PAINT, 0, 0, {}, true, &wantsDefault);
    defaultPaint_ = wantsDefault;
    Present();
    if (wantsDefault && wnd_ != nullptr) {
      ApplyControlColors();
      base(e);
    }
  }
  presentOnly_ = false;
  inPaint_ = false;
  return true;
}

// It returns true when a PreTranslateMessage consumed the message or the window went away, and the
// caller then drops the event. The loop's `w` shadows the parameter; wParam is already in msg.
bool WndHost::PreTranslate(UINT message, WPARAM w, LPARAM l) {
  MSG msg;
  msg.hwnd = self_;
  msg.message = message;
  msg.wParam = w;
  msg.lParam = l;
  msg.pt = CPoint(QCursor::pos());
  // From the target up to the window it lives in (an owner window does not see its dialogs' keys).
  for (CWnd* c = wnd_; c != nullptr; c = c->GetParent()) {
    QWidget* w = c->GetSafeHwnd();
    if (c->PreTranslateMessage(&msg)) return true;
    if (wnd_ == nullptr) return true;  // the window went away while the message was looked at
    if (w == nullptr || w->isWindow()) break;
  }
  return false;
}

// CursorTarget is saved and restored, so nested routing leaves the outer target intact. lParam
// carries HTCLIENT low and the mouse message high. An unhandled WM_SETCURSOR reverts to the
// starting cursor, or unsets it to inherit, so a cursor from an earlier handler does not stick.
void WndHost::RouteSetCursor(UINT mouseMessage) {
  if (wnd_ == nullptr) return;
  QWidget* previous = CursorTarget();
  CursorTarget() = self_;
  const LRESULT handled = Deliver(wnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(self_),
                                  MAKELPARAM(HTCLIENT, mouseMessage), {});
  CursorTarget() = previous;
  if (!handled) {
    if (hadOwnCursor_) {
      self_->setCursor(classCursor_);
    } else {
      self_->unsetCursor();
    }
  }
}

// During a manual move every mouse event is swallowed until the release. Middle and other buttons
// map to 0 and get only Qt's handling, and a right double-click is sent as a second
// WM_RBUTTONDOWN.
bool WndHost::Mouse(QEvent* e, const std::function<bool(QEvent*)>& base) {
  auto* me = static_cast<QMouseEvent*>(e);
  const QPoint pos = me->position().toPoint();
  if (moving_) {
    QWidget* top = self_->window();
    if (e->type() == QEvent::MouseMove) top->move(QCursor::pos() - moveOffset_);
    if (e->type() == QEvent::MouseButtonRelease) {
      moving_ = false;
      self_->releaseMouse();
    }
    return true;
  }
  UINT message = 0;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      message = me->button() == Qt::LeftButton ? WM_LBUTTONDOWN : me->button() == Qt::RightButton ? WM_RBUTTONDOWN : 0;
      break;
    case QEvent::MouseButtonDblClick:
      message = me->button() == Qt::LeftButton ? WM_LBUTTONDBLCLK : me->button() == Qt::RightButton ? WM_RBUTTONDOWN : 0;
      break;
    case QEvent::MouseButtonRelease:
      message = me->button() == Qt::LeftButton ? WM_LBUTTONUP : me->button() == Qt::RightButton ? WM_RBUTTONUP : 0;
      break;
    case QEvent::MouseMove:
      message = WM_MOUSEMOVE;
      // Moves can arrive from outside the widget while a button holds the implicit grab, hence the
      // rectangle test.
      mouseInside_ = self_->rect().contains(pos);
      lastMouse_ = pos;
      if ((tracking_ & TME_HOVER) && mouseInside_) hoverTimer_.start(static_cast<int>(hoverMs_));
      RouteSetCursor(WM_MOUSEMOVE);
      // The WM_SETCURSOR handler may have unbound the window.
      if (wnd_ == nullptr) return true;
      break;
    default: break;
  }
  if (message == 0) return base(e);
  const UINT flags = MouseFlags(me->buttons(), me->modifiers());
  const LPARAM l = PointParam(pos);
  // Moves skip PreTranslate; only button messages go up the chain.
  if (message != WM_MOUSEMOVE && PreTranslate(message, flags, l)) return true;
  if (wnd_ == nullptr) return true;
  bool ranDefault = false;
  // The Qt handling runs inline, and only if the handler calls the default.
  Deliver(wnd_, message, flags, l, [&] {
    ranDefault = true;
    base(e);
  });
  // A window of our own keeps its clicks (they do not fall through to the parent), and so does a
  // static that notifies; other statics let them through, as clicks on a label reach the dialog.
  const bool transparentStatic = kind_ == CWnd::WidgetKind::Static && !(wnd_ != nullptr && (wnd_->GetStyle() & SS_NOTIFY));
  if (!ranDefault || !transparentStatic) e->accept();
  return true;
}

bool WndHost::Key(QEvent* e, const std::function<bool(QEvent*)>& base) {
  auto* ke = static_cast<QKeyEvent*>(e);
  // The key table is updated before anything can consume the event, so GetKeyState stays right
  // even for swallowed keys.
  const UINT vk = VirtualKeyOf(ke->key(), ke->modifiers());
  const bool press = e->type() == QEvent::KeyPress;
  NoteKey(vk, press, (ke->modifiers() & Qt::KeypadModifier) != 0, ke->key());
  if (vk == 0) return base(e);
  // A repeat count of 1; bit 30 marks auto-repeat, and a release sets bits 30 and 31, so a plain
  // release gives 0xC0000001.
  const LPARAM flags = static_cast<LPARAM>(1 | (ke->isAutoRepeat() ? (1u << 30) : 0u) | (press ? 0u : (3u << 30)));
  // A window that does not want Tab gets no WM_KEYDOWN for it; after the parents' PreTranslate, Qt
  // moves the focus.
  if (press && vk == VK_TAB) {
    const UINT code = static_cast<UINT>(Deliver(wnd_, WM_GETDLGCODE, 0, 0, {}));
    if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
      if (PreTranslate(WM_KEYDOWN, vk, flags)) return true;
      return base(e);
    }
  }
  if (!press) {
    if (PreTranslate(WM_KEYUP, vk, flags)) return true;
    if (wnd_ == nullptr) return true;
    bool wantsDefault = false;
    Deliver(wnd_, WM_KEYUP, vk, flags, {}, true, &wantsDefault);
    if (wantsDefault && wnd_ != nullptr) base(e);
    e->accept();  // a key belongs to the window with the focus; it does not travel to the parent
    return true;
  }
  if (PreTranslate(WM_KEYDOWN, vk, flags)) return true;
  if (wnd_ == nullptr) return true;
  bool downDefault = false;
  Deliver(wnd_, WM_KEYDOWN, vk, flags, {}, true, &downDefault);
  // Starts true so a key without text depends on the WM_KEYDOWN answer alone. Only the first
  // UTF-16 unit is sent, never with Ctrl or Alt, and Qt's handling runs only if both handlers
  // asked for the default.
  bool charDefault = true;
  const QString text = ke->text();
  if (!text.isEmpty() && wnd_ != nullptr && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const UINT ch = text.at(0).unicode();
    if (PreTranslate(WM_CHAR, ch, flags)) {
      charDefault = false;
    } else if (wnd_ != nullptr) {
      Deliver(wnd_, WM_CHAR, ch, flags, {}, true, &charDefault);
    }
  }
  if (downDefault && charDefault && wnd_ != nullptr) base(e);
  e->accept();  // a key belongs to the window with the focus; it does not travel to the parent
  return true;
}

void WndHost::ToolTip(QEvent* e, const std::function<bool(QEvent*)>& base) {
  CWnd* owner = nullptr;
  // Top-level widgets start with no candidate and always fall back to Qt. The search climbs from
  // the parent and checks a top-level parent before stopping there.
  for (CWnd* c = self_->isWindow() ? nullptr : wnd_->GetParent(); c != nullptr; c = c->GetParent()) {
    if (c->toolTips_) {
      owner = c;
      break;
    }
    if (c->GetSafeHwnd() == nullptr || c->GetSafeHwnd()->isWindow()) break;
  }
  if (owner == nullptr) {
    base(e);
    return;
  }
  auto* he = static_cast<QHelpEvent*>(e);
  NMTTDISPINFO info;
  info.hdr.hwndFrom = nullptr;
  // idFrom carries the widget and TTF_IDISHWND says so, letting the owner tell which control is
  // asking.
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(self_);
  info.hdr.code = TTN_NEEDTEXT;
  info.uFlags = TTF_IDISHWND;
  owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(wnd_->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
  // An empty answer hides any shown tip, and the ignored event tells Qt no tip was given.
  if (info.text.empty()) {
    QToolTip::hideText();
    e->ignore();
  } else {
    QToolTip::showText(he->globalPos(), QString::fromStdString(info.text), self_);
  }
}

bool WndHost::HandleEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  // Posted messages are consumed even when no window is bound, so they are dropped then.
  if (e->type() == PostedMessageEvent::Type()) {
    if (wnd_ != nullptr) {
      auto* pm = static_cast<PostedMessageEvent*>(e);
      Deliver(wnd_, pm->message, pm->wParam, pm->lParam, {});
    }
    return true;
  }
  if (wnd_ == nullptr) return base(e);
  switch (e->type()) {
    case QEvent::Paint: return Paint(e, base);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return Mouse(e, base);
    case QEvent::Enter: {
      // These cases run Qt's handling first, so the handlers see updated state such as the new
      // size or focus.
      const bool r = base(e);
      mouseInside_ = true;
      RouteSetCursor(WM_MOUSEMOVE);
      return r;
    }
    case QEvent::Leave: {
      const bool r = base(e);
      mouseInside_ = false;
      if ((tracking_ & TME_LEAVE) && wnd_ != nullptr) {
        tracking_ = 0;
        hoverTimer_.stop();
        Deliver(wnd_, WM_MOUSELEAVE, 0, 0, {});
      }
      return r;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      const QPoint global = we->globalPosition().toPoint();
      const WPARAM w = MAKEWPARAM(MouseFlags(we->buttons(), we->modifiers()),
                                  static_cast<unsigned>(static_cast<short>(we->angleDelta().y())));
      Deliver(wnd_, WM_MOUSEWHEEL, w, PointParam(global), [&] { base(e); });
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return Key(e, base);
    case QEvent::FocusIn: {
      const bool r = base(e);
      // Null when no host has lost focus yet or the last one was destroyed.
      QWidget* old = g_lastFocusOut;
      Deliver(wnd_, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0, {});
      return r;
    }
    case QEvent::FocusOut: {
      g_lastFocusOut = self_;
      const bool r = base(e);
      if (wnd_ != nullptr) Deliver(wnd_, WM_KILLFOCUS, reinterpret_cast<WPARAM>(QApplication::focusWidget()), 0, {});
      return r;
    }
    case QEvent::Resize: {
      const bool r = base(e);
      const QSize s = self_->size();
      // Only a minimized top-level widget reports SIZE_MINIMIZED; maximized counts as restored.
      const UINT type = self_->isWindow() && self_->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
      Deliver(wnd_, WM_SIZE, type, MAKELPARAM(static_cast<unsigned>(s.width()), static_cast<unsigned>(s.height())), {});
      return r;
    }
    case QEvent::Move: {
      const bool r = base(e);
      Deliver(wnd_, WM_MOVE, 0, PointParam(self_->pos()), {});
      return r;
    }
    case QEvent::Show:
    case QEvent::Hide: {
      const bool r = base(e);
      Deliver(wnd_, WM_SHOWWINDOW, e->type() == QEvent::Show ? TRUE : FALSE, 0, {});
      return r;
    }
    case QEvent::EnabledChange: {
      const bool r = base(e);
      Deliver(wnd_, WM_ENABLE, self_->isEnabled() ? TRUE : FALSE, 0, {});
      Invalidate(true);
      return r;
    }
    case QEvent::Close:
      // The event is ignored so Qt does not close the widget; closing is left to the WM_CLOSE
      // handlers.
      Deliver(wnd_, WM_CLOSE, 0, 0, {});
      e->ignore();
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* de = static_cast<QDropEvent*>(e);
      // A drag is accepted only with WS_EX_ACCEPTFILES and at least one local-file URL.
      const bool accepts = (wnd_->GetExStyle() & WS_EX_ACCEPTFILES) != 0;
      bool local = false;
      if (accepts && de->mimeData() != nullptr) {
        for (const QUrl& url : de->mimeData()->urls()) local = local || url.isLocalFile();
      }
      if (local) {
        de->acceptProposedAction();
        return true;
      }
      de->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* de = static_cast<QDropEvent*>(e);
      DropFiles drop;
      if (de->mimeData() != nullptr) {
        // The raw uri-list is preferred; otherwise Qt's URLs are filtered to local files.
        if (de->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) {
          drop.paths = LocalPathsFromUriList(de->mimeData()->data(QStringLiteral("text/uri-list")).toStdString());
        } else {
          for (const QUrl& url : de->mimeData()->urls()) {
            if (url.isLocalFile()) drop.paths.push_back(url.toLocalFile().toStdString());
          }
        }
      }
      drop.point = CPoint(de->position().toPoint());
      if (drop.paths.empty() || !(wnd_->GetExStyle() & WS_EX_ACCEPTFILES)) {
        de->ignore();
        return true;
      }
      de->acceptProposedAction();
      // `drop` lives on the stack, so its address is valid only while WM_DROPFILES is handled.
      Deliver(wnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0, {});
      return true;
    }
    case QEvent::ToolTip: ToolTip(e, base); return true;
    default: return base(e);
  }
}

}  // namespace platform_detail

// Only Num Lock gets the toggle bit (1 when on); held keys set 0x8000, so Num Lock on and held
// gives 0x8001. Shift, Ctrl and Alt come from Qt's live modifier state rather than the table.
short GetKeyState(int virtualKey) {
  using platform_detail::g_keysDown;
  const auto vk = static_cast<UINT>(virtualKey);
  if (vk == VK_NUMLOCK) {
    short s = platform_detail::g_numLockOn ? 1 : 0;
    if (g_keysDown.count(vk)) s = static_cast<short>(s | static_cast<short>(0x8000));
    return s;
  }
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  bool down = g_keysDown.count(vk) != 0;
  if (vk == VK_SHIFT) down = (mods & Qt::ShiftModifier) != 0;
  if (vk == VK_CONTROL) down = (mods & Qt::ControlModifier) != 0;
  if (vk == VK_MENU) down = (mods & Qt::AltModifier) != 0;
  return down ? static_cast<short>(0x8000) : 0;
}
