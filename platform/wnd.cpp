/*
 * Maps a classic window API onto Qt widgets. Each CWnd is attached to one QWidget (m_hWnd), whose
 * WndHost points back, so FromHandle leads from a widget to its window. Every message goes through
 * Deliver, which pushes a Frame on the g_frame stack while WindowProc runs. WindowProc routes
 * commands and notifications through reflection and then the message map; other messages go to the
 * map, then to the virtual On handlers. Those handlers call Default, which reaches DefWindowProc
 * and runs the widget's own Qt handling once. Posted messages go through a mutex-guarded mailbox
 * that is open only while a widget is attached.
 */
#include "platform/wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <charconv>

#include "platform/dc.h"
#include "platform/message_box.h"
#include "platform/wnd_host.h"

using platform_detail::WndHost;

// Stacking markers for SetWindowPos, which compares only their addresses; none of them has a
// widget.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {

// One entry per message being delivered, linked through prev to the delivery it interrupted.
// qtDefault points at the caller's callable and is valid only while that Deliver runs. defaultRan
// limits the Qt handling to one run per message. With deferDefault, DefWindowProc only records the
// request in defaultRequested, for the caller to act on.
struct Frame {
  MSG msg;              // its pt is filled by MessageWithPoint, on first use
  bool ptKnown = false;
  CWnd* wnd = nullptr;
  const std::function<void()>* qtDefault = nullptr;
  bool deferDefault = false;
  bool defaultRequested = false;
  bool defaultRan = false;
  Frame* prev = nullptr;
};
// Innermost message being delivered; nullptr outside any delivery, where Default returns 0 and
// GetCurrentMessage returns nullptr.
Frame* g_frame = nullptr;

// Pushes a frame for its lifetime and pops it on scope exit, so the stack unwinds even when
// WindowProc leaves early; a SendMessage from inside a handler pushes above it.
class FrameScope {
 public:
  FrameScope(CWnd* wnd, UINT message, WPARAM w, LPARAM l) {
    frame_.wnd = wnd;
    // The widget is captured at delivery; DestroyWindow scans these to see whether a widget is
    // still handling an event.
    frame_.msg.hwnd = wnd->GetSafeHwnd();
    frame_.msg.message = message;
    frame_.msg.wParam = w;
    frame_.msg.lParam = l;
    frame_.prev = g_frame;
    g_frame = &frame_;
  }
  ~FrameScope() { g_frame = frame_.prev; }
  Frame& frame() { return frame_; }

 private:
  Frame frame_;
};

// The frame's message with the cursor position filled in. The position is asked for only when
// someone wants it: on X11 each QCursor::pos() is a round trip to the server, and most messages
// (timers, paints, colours) are handled without it.
const MSG& MessageWithPoint(Frame& frame) {
  // Filled once per frame: later asks within the same message see the same position even if the
  // mouse has moved.
  if (!frame.ptKnown) {
    frame.msg.pt = CPoint(QCursor::pos());
    frame.ptKnown = true;
  }
  return frame.msg;
}

// The text of a widget as a window text.
QString StripMnemonic(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    // Each '&' is dropped and the character after it kept, so "&&" gives "&" and "&File" gives
    // "File"; a trailing '&' stays.
    if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
      ++i;
    }
    out.append(s[i]);
  }
  return out;
}

}  // namespace

namespace platform_detail {

LRESULT Deliver(CWnd* wnd, UINT message, WPARAM w, LPARAM l, const std::function<void()>& qtDefault,
                bool deferDefault, bool* defaultRequested) {
  FrameScope scope(wnd, message, w, l);
  // Stored by address and only when non-empty; an empty callable leaves DefWindowProc with no Qt
  // handling to run.
  scope.frame().qtDefault = qtDefault ? &qtDefault : nullptr;
  scope.frame().deferDefault = deferDefault;
  const LRESULT r = wnd->WindowProc(message, w, l);
  // Reported after WindowProc returns, so a deferring caller learns whether the default was asked
  // for.
  if (defaultRequested != nullptr) *defaultRequested = scope.frame().defaultRequested;
  return r;
}

}  // namespace platform_detail

// ---- Construction ------------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Closing the mailbox first means no further posted event is queued for a widget about to be
  // deleted.
  mailbox_->SetTarget(nullptr);
  for (auto& [id, timer] : timers_) timer.reset();
  timers_.clear();
  if (m_hWnd != nullptr) {
    QWidget* w = m_hWnd;
    WndHost* host = WndHost::Of(w);
    // Another CWnd may have taken the widget over by subclassing; unlink the host only if it still
    // points here.
    if (host != nullptr && host->Wnd() == this) host->SetWnd(nullptr);
    m_hWnd = nullptr;
    delete w;
  }
}

// The base window is a plain hosted widget of kind Window; controls override this to build their
// own widget.
QWidget* CWnd::CreateWidget(QWidget* parent, DWORD /*style*/, DWORD /*exStyle*/) {
  return new platform_detail::Host<QWidget>(WidgetKind::Window, parent);
}

void CWnd::Attach(QWidget* widget) {
  m_hWnd = widget;
  // A fresh context per attachment: connections made with it end when Detach resets it.
  signalContext_ = std::make_unique<QObject>();
  // Layer widgets (WndHost) detach their window before they start dying, which closes the mailbox
  // in time; any other widget closes it when it is destroyed, before Qt drops its posted events.
  mailbox_->SetTarget(widget);
  if (WndHost::Of(widget) == nullptr) {
    QObject::connect(widget, &QObject::destroyed, signalContext_.get(), [box = mailbox_] { box->SetTarget(nullptr); },
                     Qt::DirectConnection);
  }
  // The host's back link is set before ApplyStyle and WidgetAttached, so both hooks can already
  // use Widget() and FromHandle.
  if (WndHost* host = WndHost::Of(widget)) host->SetWnd(this);
  ApplyStyle();
  WidgetAttached();
}

// Lets go of the widget without deleting it.
void CWnd::Detach() {
  mailbox_->SetTarget(nullptr);
  // A timer may be the one whose tick is being handled: stop them all now, delete them later.
  for (auto& [id, timer] : timers_) {
    timer->stop();
    timer.release()->deleteLater();
  }
  timers_.clear();
  signalContext_.reset();
  m_hWnd = nullptr;
  ownFont_.reset();
  font_ = nullptr;
  // Device contexts from GetDC that were not released are destroyed here; pointers to them must
  // not be used afterwards.
  dcs_.clear();
}

// Losing the widget detaches the window; the CWnd object itself lives on and may be created again.
void CWnd::WidgetDestroyed() { Detach(); }

// The class name and context are not used: the widget type comes from CreateWidget.
BOOL CWnd::Create(const char* /*className*/, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* /*context*/) {
  return CreateEx(0, nullptr, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* /*className*/, const char* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* /*param*/) {
  // A window that already has a widget cannot be created again; a parent without a widget also
  // fails.
  if (m_hWnd != nullptr) return FALSE;
  QWidget* parentWidget = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  if (parent != nullptr && parentWidget == nullptr) return FALSE;
  id_ = id;
  style_ = style;
  exStyle_ = exStyle;
  QWidget* w = CreateWidget(parentWidget, style, exStyle);
  if (w == nullptr) return FALSE;
  const CRect r(rect);
  // Negative sizes are clamped: a rect {10, 10, 5, 20} gives a widget 0 wide and 10 high.
  w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
  // Attached before the text is set, because SetWindowText needs m_hWnd.
  Attach(w);
  if (windowName != nullptr) SetWindowText(windowName);
  if (exStyle & WS_EX_ACCEPTFILES) w->setAcceptDrops(true);
  CREATESTRUCT cs;
  cs.style = style;
  cs.dwExStyle = exStyle;
  cs.x = r.left;
  cs.y = r.top;
  cs.cx = r.Width();
  cs.cy = r.Height();
  cs.name = windowName != nullptr ? windowName : "";
  cs.hwndParent = parentWidget;
  cs.id = id;
  // OnCreate sees the unclamped size in the CREATESTRUCT; returning -1 destroys the new window and
  // makes Create fail.
  const LRESULT created = platform_detail::Deliver(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), {});
  if (created == -1) {
    DestroyWindow();
    return FALSE;
  }
  // Enabled state and visibility are applied after WM_CREATE, so the handler runs on a
  // still-enabled widget whose visibility has not yet been set.
  if (style & WS_DISABLED) w->setEnabled(false);
  // A child without WS_VISIBLE stays hidden when its parent is shown later.
  w->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // WM_DESTROY goes out while the widget and its children are still attached; if the handler
  // destroys the window itself, there is nothing left to do.
  platform_detail::Deliver(this, WM_DESTROY, 0, 0, {});
  if (m_hWnd == nullptr) return TRUE;
  QWidget* w = m_hWnd;
  // The window and every window inside it lose their widgets now.
  bool busy = false;
  // Any frame on the stack whose widget is this one or lies inside it means that an event handler
  // is still running on it.
  for (const Frame* f = g_frame; f != nullptr; f = f->prev) {
    if (f->msg.hwnd != nullptr && (f->msg.hwnd == w || w->isAncestorOf(f->msg.hwnd))) busy = true;
  }
  std::vector<QPointer<QWidget>> children;
  // Guarded pointers, so a child deleted while its host is unlinked reads as null instead of
  // dangling.
  for (QWidget* child : w->findChildren<QWidget*>()) children.emplace_back(child);
  for (const QPointer<QWidget>& child : children) {
    if (WndHost* host = WndHost::Of(child.data())) host->SetWnd(nullptr);
  }
  // Only the window itself is detached from its CWnd; the children keep their CWnd objects, but
  // FromHandle no longer reaches them through their hosts.
  if (WndHost* host = WndHost::Of(w); host != nullptr && host->Wnd() == this) host->SetWnd(nullptr);
  Detach();
  w->hide();
  if (busy) {
    // One of these widgets is still handling an event: delete once it is done.
    w->setParent(nullptr);
    w->deleteLater();
  } else {
    delete w;
  }
  return TRUE;
}

// Makes this CWnd the window of an existing hosted widget, taking id and styles from the CWnd that
// had it. A widget of the right kind is simply taken over. Otherwise a new widget is built in its
// place and the old one is deleted.
bool CWnd::ReplaceWidgetOf(QWidget* old) {
  WndHost* oldHost = WndHost::Of(old);
  if (oldHost == nullptr) return false;
  CWnd* previous = oldHost->Wnd();
  if (previous != nullptr) {
    id_ = previous->id_;
    style_ = previous->style_;
    exStyle_ = previous->exStyle_;
  }
  if (oldHost->Kind() == GetWidgetKind()) {
    if (previous != nullptr) previous->Detach();
    Attach(old);
    return true;
  }
  // Another kind of widget: make ours at the same place with the same state, then drop the old.
  const std::string text = previous != nullptr ? previous->GetWindowText() : std::string();
  QWidget* parent = old->parentWidget();
  QWidget* w = CreateWidget(parent, style_, exStyle_);
  if (w == nullptr) return false;
  w->setGeometry(old->geometry());
  w->setFont(old->font());
  // WA_ForceDisabled marks an explicit disable, so a widget disabled only through its parent stays
  // enabled here.
  w->setEnabled(!old->testAttribute(Qt::WA_ForceDisabled));
  w->setToolTip(old->toolTip());
  // Stacked just under the old widget, so once that is deleted the new one holds its place in the
  // z-order.
  w->stackUnder(old);
  // Tab order: the new widget follows the old one and inherits its slot when the old one goes.
  if (old->focusPolicy() != Qt::NoFocus) QWidget::setTabOrder(old, w);
  // isHidden reflects an explicit hide only, not whether a parent is shown.
  const bool visible = !old->isHidden();
  if (previous != nullptr) previous->Detach();
  // Unlinked before deletion, so nothing reaches the previous CWnd through the dying widget.
  oldHost->SetWnd(nullptr);
  delete old;
  Attach(w);
  SetWindowText(text);
  w->setVisible(visible);
  return true;
}

// Returns the widget without deleting it; nullptr when there is none.
HWND CWnd::UnsubclassWindow() {
  HWND w = m_hWnd;
  if (w == nullptr) return nullptr;
  if (WndHost* host = WndHost::Of(w); host != nullptr && host->Wnd() == this) {
    host->SetWnd(nullptr);
  } else {
    Detach();
  }
  return w;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd != nullptr || hwnd == nullptr) return FALSE;
  if (!ReplaceWidgetOf(hwnd)) return FALSE;
  // PreSubclassWindow runs after the widget is attached, so it can already use it.
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr) return FALSE;
  // Only direct children of parent are searched, through GetDlgItem.
  CWnd* item = parent->GetDlgItem(static_cast<int>(id));
  if (item == nullptr) return FALSE;
  return SubclassWindow(item->GetSafeHwnd());
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  WndHost* host = WndHost::Of(hwnd);
  return host != nullptr ? host->Wnd() : nullptr;
}

// ---- Identity ----------------------------------------------------------------------------------

int CWnd::SetDlgCtrlID(int id) {
  const int old = static_cast<int>(id_);
  id_ = static_cast<UINT>(id);
  return old;
}

CWnd* CWnd::GetParent() const {
  if (m_hWnd == nullptr) return nullptr;
  // Widgets without a window of their own, such as plain containers, are skipped; the first
  // ancestor that has one is the parent.
  for (QWidget* p = m_hWnd->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (CWnd* w = FromHandle(p)) return w;
  }
  return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
  if (m_hWnd == nullptr) return nullptr;
  // window() is the widget's top-level widget, which may be this one's own; nullptr when that
  // widget has no CWnd.
  CWnd* top = FromHandle(m_hWnd->window());
  return top;
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
  if (wnd == nullptr || wnd->m_hWnd == nullptr || m_hWnd == nullptr) return FALSE;
  // Qt counts a widget as its own ancestor, hence the second test: a window is not its own child.
  return m_hWnd->isAncestorOf(wnd->m_hWnd) && wnd->m_hWnd != m_hWnd ? TRUE : FALSE;
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (m_hWnd == nullptr) return nullptr;
  // Direct children only, in Qt's child order; with duplicate ids the first one found wins.
  const auto children = m_hWnd->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    CWnd* w = FromHandle(child);
    if (w != nullptr && w->GetDlgCtrlID() == id) return w;
  }
  return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT /*swpFlags*/) {
  const DWORD old = style_;
  style_ = (style_ & ~remove) | add;
  if (m_hWnd != nullptr) {
    // The widget's enabled state is touched only when WS_DISABLED actually changed. Returns TRUE
    // when any bit changed; the SetWindowPos flags are not used.
    if ((old ^ style_) & WS_DISABLED) m_hWnd->setEnabled(!(style_ & WS_DISABLED));
    ApplyStyle();
  }
  return old != style_ ? TRUE : FALSE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT /*swpFlags*/) {
  const DWORD old = exStyle_;
  exStyle_ = (exStyle_ & ~remove) | add;
  if (m_hWnd != nullptr) {
    // Drag and drop follows the extended bit on every call.
    m_hWnd->setAcceptDrops((exStyle_ & WS_EX_ACCEPTFILES) != 0);
    ApplyStyle();
  }
  return old != exStyle_ ? TRUE : FALSE;
}

// ---- Geometry ----------------------------------------------------------------------------------

void CWnd::GetClientRect(RECT* rect) const {
  if (rect == nullptr) return;
  *rect = m_hWnd != nullptr ? RECT{0, 0, m_hWnd->width(), m_hWnd->height()} : RECT{};
}

void CWnd::GetWindowRect(RECT* rect) const {
  if (rect == nullptr) return;
  if (m_hWnd == nullptr) {
    *rect = RECT{};
    return;
  }
  // The widget's own area mapped to screen coordinates; a top-level window's frame is not
  // included.
  const QPoint tl = m_hWnd->mapToGlobal(QPoint(0, 0));
  *rect = RECT{tl.x(), tl.y(), tl.x() + m_hWnd->width(), tl.y() + m_hWnd->height()};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  if (m_hWnd == nullptr) return;
  m_hWnd->setGeometry(x, y, std::max(0, width), std::max(0, height));
  if (repaint) Invalidate();
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
  if (rect == nullptr) return;
  const CRect r(*rect);
  // Converted through CRect, so a rect with right < left ends as a zero-width window.
  MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (m_hWnd == nullptr) return FALSE;
  if (!(flags & SWP_NOMOVE)) m_hWnd->move(x, y);
  if (!(flags & SWP_NOSIZE)) m_hWnd->resize(std::max(0, cx), std::max(0, cy));
  if (!(flags & SWP_NOZORDER) && insertAfter != nullptr) {
    // Top-most is handled as a plain raise; wndNoTopMost has no widget, so it reaches none of
    // these branches and changes nothing.
    if (insertAfter == &wndTop || insertAfter == &wndTopMost) {
      m_hWnd->raise();
    } else if (insertAfter == &wndBottom) {
      m_hWnd->lower();
    } else if (insertAfter->m_hWnd != nullptr) {
      m_hWnd->stackUnder(insertAfter->m_hWnd);
    }
  }
  if (flags & SWP_SHOWWINDOW) m_hWnd->show();
  if (flags & SWP_HIDEWINDOW) m_hWnd->hide();
  if (!(flags & SWP_NOREDRAW)) Invalidate();
  return TRUE;
}

void CWnd::ScreenToClient(POINT* point) const {
  if (point == nullptr || m_hWnd == nullptr) return;
  const QPoint p = m_hWnd->mapFromGlobal(QPoint(point->x, point->y));
  point->x = p.x();
  point->y = p.y();
}

void CWnd::ScreenToClient(RECT* rect) const {
  if (rect == nullptr || m_hWnd == nullptr) return;
  // The offset of the screen origin in client terms: for a widget at screen (100, 50) it is (-100,
  // -50), so the screen rect {110, 60, ...} becomes {10, 10, ...}.
  const QPoint d = m_hWnd->mapFromGlobal(QPoint(0, 0));
  CRect r(*rect);
  r.OffsetRect(d.x(), d.y());
  *rect = r;
}

void CWnd::ClientToScreen(POINT* point) const {
  if (point == nullptr || m_hWnd == nullptr) return;
  const QPoint p = m_hWnd->mapToGlobal(QPoint(point->x, point->y));
  point->x = p.x();
  point->y = p.y();
}

void CWnd::ClientToScreen(RECT* rect) const {
  if (rect == nullptr || m_hWnd == nullptr) return;
  // The client origin in screen terms, added to every corner.
  const QPoint d = m_hWnd->mapToGlobal(QPoint(0, 0));
  CRect r(*rect);
  r.OffsetRect(d.x(), d.y());
  *rect = r;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  if (m_hWnd == nullptr) return;
  QRect area;
  CWnd* owner = alternateOwner != nullptr ? alternateOwner : GetParent();
  // An owner counts only while it is visible; otherwise the primary screen's available area is
  // used.
  if (owner != nullptr && owner->m_hWnd != nullptr && owner->m_hWnd->isVisible()) {
    area = QRect(owner->m_hWnd->mapToGlobal(QPoint(0, 0)), owner->m_hWnd->size());
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isEmpty()) return;
  // QRect's centre rounds down: for an area of 800 x 600 at (0, 0) the centre is (399, 299), and a
  // 200 x 100 window goes to (299, 249).
  QPoint topLeft = area.center() - QPoint(m_hWnd->width() / 2, m_hWnd->height() / 2);
  // A child is moved in its parent's coordinates, so the screen point is converted first.
  if (!m_hWnd->isWindow()) topLeft = m_hWnd->parentWidget()->mapFromGlobal(topLeft);
  m_hWnd->move(topLeft);
}

// ---- State -------------------------------------------------------------------------------------

BOOL CWnd::ShowWindow(int command) {
  if (m_hWnd == nullptr) return FALSE;
  // The previous state is the widget's own hidden flag: a child under a hidden parent counts as
  // visible.
  const BOOL wasVisible = m_hWnd->isHidden() ? FALSE : TRUE;
  switch (command) {
    case SW_HIDE: m_hWnd->hide(); break;
    case SW_MINIMIZE:
    // Minimize, maximize and restore apply only to top-level widgets; a child is just shown.
    case SW_SHOWMINIMIZED: m_hWnd->isWindow() ? m_hWnd->showMinimized() : m_hWnd->show(); break;
    case SW_SHOWMAXIMIZED: m_hWnd->isWindow() ? m_hWnd->showMaximized() : m_hWnd->show(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: m_hWnd->isWindow() ? m_hWnd->showNormal() : m_hWnd->show(); break;
    default: m_hWnd->show(); break;
  }
  // WS_VISIBLE in style_ follows the last command, not the widget's real visibility.
  if (command == SW_HIDE) {
    style_ &= ~WS_VISIBLE;
  } else {
    style_ |= WS_VISIBLE;
  }
  return wasVisible;
}

// isVisible needs every ancestor shown as well, unlike the previous state ShowWindow returns.
BOOL CWnd::IsWindowVisible() const { return m_hWnd != nullptr && m_hWnd->isVisible() ? TRUE : FALSE; }

BOOL CWnd::EnableWindow(BOOL enable) {
  if (m_hWnd == nullptr) return FALSE;
  // Returns TRUE when the window was disabled before the call, judged from an explicit disable
  // only.
  const BOOL wasDisabled = m_hWnd->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
  m_hWnd->setEnabled(enable != FALSE);
  if (enable) {
    style_ &= ~WS_DISABLED;
  } else {
    style_ |= WS_DISABLED;
  }
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  return m_hWnd != nullptr && !m_hWnd->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
}

// Asks the top-level window, so a child of a minimized window counts as iconic.
BOOL CWnd::IsIconic() const { return m_hWnd != nullptr && m_hWnd->window()->isMinimized() ? TRUE : FALSE; }

void CWnd::BringWindowToTop() {
  if (m_hWnd != nullptr) m_hWnd->raise();
}

BOOL CWnd::SetForegroundWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // Raises and activates the top-level window; returns TRUE whenever there is a widget.
  m_hWnd->window()->raise();
  m_hWnd->window()->activateWindow();
  return TRUE;
}

void CWnd::SetIcon(HICON icon, BOOL /*big*/) {
  // The small and the large icon are the same Qt window icon.
  if (m_hWnd != nullptr && icon != nullptr) m_hWnd->setWindowIcon(*icon);
}

// ---- Text --------------------------------------------------------------------------------------

void CWnd::SetWindowText(const std::string& text) {
  if (m_hWnd == nullptr) return;
  const QString s = QString::fromStdString(text);
  if (auto* label = qobject_cast<QLabel*>(m_hWnd)) {
    // Labels show the text without its '&' marks; buttons get the text as given and keep the '&'
    // for Qt.
    label->setText(StripMnemonic(s));
  } else if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd)) {
    button->setText(s);
  } else if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd)) {
    // Set only when different, so writing the same text leaves the cursor and selection alone.
    if (edit->text() != s) edit->setText(s);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd)) {
    if (plain->toPlainText() != s) plain->setPlainText(s);
  } else if (auto* group = qobject_cast<QGroupBox*>(m_hWnd)) {
    group->setTitle(s);
  } else if (auto* combo = qobject_cast<QComboBox*>(m_hWnd); combo != nullptr && combo->isEditable()) {
    combo->setEditText(s);
  }
  // Every hosted widget keeps the text as given, '&' included; GetWindowText answers from it for
  // widgets without a Qt text of their own, such as labels.
  if (WndHost* host = WndHost::Of(m_hWnd)) host->text = text;
  // A top-level widget also gets the text as its title.
  if (m_hWnd->isWindow()) m_hWnd->setWindowTitle(s);
  if (WndHost::Of(m_hWnd) != nullptr && GetWidgetKind() == WidgetKind::Window) Invalidate();
}

std::string CWnd::GetWindowText() const {
  if (m_hWnd == nullptr) return {};
  // The order matters: typed widgets answer from Qt, then the host's stored text, then the window
  // title.
  if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd)) return button->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd)) return edit->text().toStdString();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd)) return plain->toPlainText().toStdString();
  if (auto* group = qobject_cast<QGroupBox*>(m_hWnd)) return group->title().toStdString();
  // Any combo box answers with its current text, editable or not.
  if (auto* combo = qobject_cast<QComboBox*>(m_hWnd)) return combo->currentText().toStdString();
  if (WndHost* host = WndHost::Of(m_hWnd)) return host->text;
  return m_hWnd->windowTitle().toStdString();
}

// Counts UTF-8 bytes: "é" has length 2.
int CWnd::GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }

void CWnd::SetDlgItemText(int id, const std::string& text) {
  if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const {
  CWnd* item = GetDlgItem(id);
  return item != nullptr ? item->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  // With isSigned the value is read back as an int: 4294967295 is written as "-1".
  SetDlgItemText(id, isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value));
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  const std::string text = GetDlgItemText(id);
  // Leading spaces are skipped; from_chars stops at the first non-digit, so "12abc" gives 12 and
  // counts as translated.
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) start = text.size();
  long long v = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, v);
  // Fails on empty text, a leading '+', a number beyond long long, or a negative number when
  // unsigned; the result is then 0.
  const bool ok = ec == std::errc() && ptr != first && (isSigned || v >= 0);
  if (translated != nullptr) *translated = ok ? TRUE : FALSE;
  // The value is cut to UINT: "-1" gives 4294967295 and "4294967296" gives 0, both counted as
  // translated.
  return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  CWnd* item = GetDlgItem(id);
  if (item == nullptr) return;
  if (auto* button = qobject_cast<QAbstractButton*>(item->GetSafeHwnd())) {
    // Made checkable first so setChecked takes effect; any nonzero check counts as checked, and
    // items that are not buttons are left alone.
    button->setCheckable(true);
    button->setChecked(check != 0);
  }
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  CWnd* item = GetDlgItem(id);
  if (item == nullptr) return 0;
  auto* button = qobject_cast<QAbstractButton*>(item->GetSafeHwnd());
  // Always 0 or 1.
  return button != nullptr && button->isChecked() ? 1 : 0;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  // Only the pointer is kept: the CFont must outlive its use through GetFont. An invalid font is
  // still stored, but the widget's font does not change.
  font_ = font;
  if (m_hWnd != nullptr && font != nullptr && font->IsValid()) m_hWnd->setFont(font->ToQt());
  if (redraw) Invalidate();
}

CFont* CWnd::GetFont() const {
  if (font_ != nullptr) return font_;
  if (m_hWnd == nullptr) return nullptr;
  auto* self = const_cast<CWnd*>(this);
  // Without SetFont, one window-owned CFont is refreshed from the widget's font on each call;
  // Detach frees it.
  if (!self->ownFont_) self->ownFont_ = std::make_unique<CFont>();
  self->ownFont_->FromQt(m_hWnd->font());
  return self->ownFont_.get();
}

// ---- Painting ----------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL erase) {
  // Hosted widgets take the erase flag through their host; other widgets just schedule a repaint.
  if (WndHost* host = WndHost::Of(m_hWnd)) {
    host->Invalidate(erase != FALSE);
  } else if (m_hWnd != nullptr) {
    m_hWnd->update();
  }
}

// The whole window is invalidated whatever rect is given.
void CWnd::InvalidateRect(const RECT* /*rect*/, BOOL erase) { Invalidate(erase); }

void CWnd::UpdateWindow() {
  // Paints at once, and only while the widget is visible.
  if (m_hWnd != nullptr && m_hWnd->isVisible()) m_hWnd->repaint();
}

BOOL CWnd::RedrawWindow(const RECT* rect, CRgn* /*region*/, UINT flags) {
  if (m_hWnd == nullptr) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
  return TRUE;
}

CDC* CWnd::GetDC() {
  if (m_hWnd == nullptr) return nullptr;
  // Each call makes a new device context owned by the window; ReleaseDC destroys it, and Detach
  // destroys any left over.
  dcs_.push_back(std::make_unique<CClientDC>(this));
  return dcs_.back().get();
}

int CWnd::ReleaseDC(CDC* dc) {
  for (auto it = dcs_.begin(); it != dcs_.end(); ++it) {
    if (it->get() == dc) {
      dcs_.erase(it);
      return 1;
    }
  }
  // A device context this window did not hand out is left alone, and the result is 0.
  return 0;
}

int CWnd::SetWindowRgn(CRgn* region, BOOL redraw) {
  if (m_hWnd == nullptr) return 0;
  // A null or invalid region removes the mask; the result is 1 either way.
  if (region == nullptr || !region->IsValid()) {
    m_hWnd->clearMask();
  } else {
    m_hWnd->setMask(region->ToQt());
  }
  if (redraw) Invalidate();
  return 1;
}

// ---- Messages ----------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Synchronous and with no Qt default, so DefWindowProc has no widget handling to run for a sent
  // message.
  return Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  return platform_detail::Deliver(this, message, wParam, lParam, {});
}

// FALSE once the mailbox is closed, that is, while no widget is attached.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) { return mailbox_->Post(message, wParam, lParam); }

BOOL WndMailbox::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (target_ == nullptr) return FALSE;
  // Under the lock: the window cannot let go of the widget while the event is being queued.
  QCoreApplication::postEvent(target_, new platform_detail::PostedMessageEvent(message, wParam, lParam));
  return TRUE;
}

bool WndMailbox::IsOpen() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return target_ != nullptr;
}

void WndMailbox::SetTarget(QObject* target) {
  const std::lock_guard<std::mutex> lock(mutex_);
  target_ = target;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  if (m_hWnd == nullptr) return;
  // The list is taken before any message is sent, so windows created by the handlers are not
  // reached; widgets without a window are skipped.
  const auto children = m_hWnd->findChildren<QWidget*>(
      QString(), deep ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    if (CWnd* w = FromHandle(child)) w->SendMessage(message, wParam, lParam);
  }
}

const MSG* CWnd::GetCurrentMessage() {
  // The innermost message; the pointer is valid only while that message is being handled.
  return g_frame != nullptr ? &MessageWithPoint(*g_frame) : nullptr;
}

LRESULT CWnd::Default() {
  if (g_frame == nullptr) return 0;
  // Uses the innermost frame's message; the Qt default runs only if that frame belongs to this
  // window.
  return DefWindowProc(g_frame->msg.message, g_frame->msg.wParam, g_frame->msg.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* /*msg*/) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  MessageArgs a;
  // Reflection: the child sees its own notification as WM_REFLECT_BASE + message in its own map,
  // with the same id and code; messages other than WM_COMMAND and WM_NOTIFY are not reflected.
  a.message = WM_REFLECT_BASE + message;
  a.wParam = wParam;
  a.lParam = lParam;
  if (message == WM_COMMAND) {
    a.id = LOWORD(wParam);
    a.code = HIWORD(wParam);
  } else if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    a.id = static_cast<UINT>(wParam);
    a.code = hdr != nullptr ? hdr->code : 0;
  } else {
    return FALSE;
  }
  return DispatchToMap(a, result) ? TRUE : FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (lParam != 0) {
    CWnd* child = FromHandle(reinterpret_cast<HWND>(lParam));
    // lParam is the sending control's widget: the control gets the command first, and if its map
    // handles it the parent's map is not consulted; a command sent by this window itself goes
    // straight to its own map.
    if (child != nullptr && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
  }
  MessageArgs a;
  a.message = WM_COMMAND;
  a.wParam = wParam;
  a.lParam = lParam;
  a.id = LOWORD(wParam);
  a.code = HIWORD(wParam);
  // Handled commands make WindowProc return 0; others fall through to DefWindowProc.
  return DispatchToMap(a, &r) ? TRUE : FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr == nullptr) return FALSE;
  // A notification from the window's own widget, or from a widget without a window, goes straight
  // to this map.
  if (hdr->hwndFrom != nullptr) {
    CWnd* child = FromHandle(hdr->hwndFrom);
    if (child != nullptr && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
  }
  MessageArgs a;
  a.message = WM_NOTIFY;
  a.wParam = wParam;
  a.lParam = lParam;
  a.id = static_cast<UINT>(wParam);
  a.code = hdr->code;
  return DispatchToMap(a, result) ? TRUE : FALSE;
}

void CWnd::NotifyParentCommand(UINT code) {
  CWnd* parent = GetParent();
  // Id in the low word and code in the high word: id 1001 with code 1 gives 0x000103E9; ids above
  // 0xFFFF lose their high bits.
  const WPARAM w = MAKEWPARAM(id_, code);
  const LPARAM l = reinterpret_cast<LPARAM>(m_hWnd);
  if (parent != nullptr) {
    parent->SendMessage(WM_COMMAND, w, l);
  } else {
    // Without a parent the window's own reflected map gets the command.
    LRESULT r = 0;
    OnChildNotify(WM_COMMAND, w, l, &r);
  }
}

LRESULT CWnd::NotifyParent(NMHDR* hdr, UINT code) {
  if (hdr == nullptr) return 0;
  hdr->hwndFrom = m_hWnd;
  hdr->idFrom = id_;
  hdr->code = code;
  CWnd* parent = GetParent();
  // Returns the parent's answer; without a parent, the result of the window's reflected handler.
  if (parent != nullptr) return parent->SendMessage(WM_NOTIFY, id_, reinterpret_cast<LPARAM>(hdr));
  LRESULT r = 0;
  OnChildNotify(WM_NOTIFY, id_, reinterpret_cast<LPARAM>(hdr), &r);
  return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  // Commands and notifications first go through their own routes (reflection, then the table).
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return DefWindowProc(message, wParam, lParam);
  }
  if (message == WM_NOTIFY) {
    if (OnNotify(wParam, lParam, &r)) return r;
    return DefWindowProc(message, wParam, lParam);
  }
  MessageArgs a;
  a.message = message;
  a.wParam = wParam;
  a.lParam = lParam;
  // The message map comes before the virtual handlers: a map entry stops the On handler from
  // running.
  if (DispatchToMap(a, &r)) return r;

  // Decoded for every message but meaningful only for mouse ones; signed words keep negative
  // positions, so 0xFFFF000A gives (10, -1).
  const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); return 0;
    case WM_MOUSEWHEEL:
      // The high word is a signed delta: 0xFF88 is -120.
      return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_MOUSEHOVER: OnMouseHover(flags, pt); return 0;
    // The low 16 bits of lParam and the next 16 bits are passed as the second and third arguments.
    case WM_KEYDOWN: OnKeyDown(flags, static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>((lParam >> 16) & 0xFFFF)); return 0;
    case WM_KEYUP: OnKeyUp(flags, static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>((lParam >> 16) & 0xFFFF)); return 0;
    case WM_CHAR: OnChar(flags, static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>((lParam >> 16) & 0xFFFF)); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    // Width and height are unsigned words, 0 to 65535.
    case WM_SIZE: OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_ENABLE: OnEnable(wParam != 0 ? TRUE : FALSE); return 0;
    case WM_SHOWWINDOW: OnShowWindow(wParam != 0 ? TRUE : FALSE, static_cast<UINT>(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_SETCURSOR:
      return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
                         HIWORD(static_cast<std::uintptr_t>(lParam)));
    // The kind follows the sending control's widget; a read-only or disabled edit asks as a
    // static, and a sender without a window counts as a static.
    case WM_CTLCOLOR: {
      CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
      UINT kind = CTLCOLOR_STATIC;
      if (control != nullptr) {
        switch (control->GetWidgetKind()) {
          case WidgetKind::Edit:
            kind = (control->GetStyle() & ES_READONLY) || !control->IsWindowEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
            break;
          case WidgetKind::Button: kind = CTLCOLOR_BTN; break;
          case WidgetKind::Dialog: kind = CTLCOLOR_DLG; break;
          case WidgetKind::ComboBox:
          case WidgetKind::ListCtrl: kind = CTLCOLOR_LISTBOX; break;
          default: kind = CTLCOLOR_STATIC; break;
        }
      }
      return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<CDC*>(wParam), control, kind));
    }
    case WM_HSCROLL:
      // The third argument is the window found for lParam, nullptr when there is none.
      OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(flags, pt); return 0;
    default: return DefWindowProc(message, wParam, lParam);
  }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The widget's own handling of the Qt event behind this message, once.
  if (g_frame != nullptr && g_frame->wnd == this && g_frame->msg.message == message && !g_frame->defaultRan) {
    if (g_frame->deferDefault) {
      g_frame->defaultRequested = true;
    } else if (g_frame->qtDefault != nullptr) {
      g_frame->defaultRan = true;
      (*g_frame->qtDefault)();
    }
  }
  switch (message) {
    case WM_SETCURSOR: {
      // The parent chooses first; otherwise the window keeps its own cursor.
      CWnd* parent = m_hWnd != nullptr && !m_hWnd->isWindow() ? GetParent() : nullptr;
      if (parent != nullptr && parent->SendMessage(WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
      return FALSE;
    }
    case WM_ERASEBKGND: {
      // A window (not a child) fills itself with the brush its colour handler gives for itself:
      // the null brush leaves what is there, no answer means the usual window colour.
      CDC* dc = reinterpret_cast<CDC*>(wParam);
      if (dc != nullptr && m_hWnd != nullptr && m_hWnd->isWindow()) {
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd)));
        CRect client;
        GetClientRect(&client);
        // The background colour is saved before the fills and put back after them.
        const COLORREF keep = dc->GetBkColor();
        if (brush == nullptr) {
          dc->FillSolidRect(&client, FromQColor(m_hWnd->palette().color(QPalette::Window)));
        } else if (!brush->IsNull()) {
          dc->FillSolidRect(&client, brush->Color());
        }
        dc->SetBkColor(keep);
      }
      return TRUE;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) {
        // A caption press on any widget starts moving its top-level window through that window's
        // host.
        if (WndHost* host = WndHost::Of(m_hWnd ? m_hWnd->window() : nullptr)) host->StartMove();
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off, so SC_MINIMIZE with extra low bits still minimizes.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          if (m_hWnd != nullptr) m_hWnd->window()->showMinimized();
          break;
        case SC_MAXIMIZE:
          if (m_hWnd != nullptr) m_hWnd->window()->showMaximized();
          break;
        case SC_RESTORE:
          if (m_hWnd != nullptr) m_hWnd->window()->showNormal();
          break;
        case SC_CLOSE:
          SendMessage(WM_CLOSE);
          break;
        default: break;
      }
      return 0;
    case WM_CLOSE:
      // Only top-level windows are destroyed by a close; for a child it does nothing.
      if (m_hWnd != nullptr && m_hWnd->isWindow()) DestroyWindow();
      return 0;
    default: return 0;
  }
}

// ---- Standard handlers: the usual handling ------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Each default handler hands the message to Default, and so to the widget's own Qt handling.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  // Without a double-click handler the second press is an ordinary press.
  OnLButtonDown(flags, point);
}
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  Default();
  // The control gets its own CtlColor say; nullptr, also when a window asks about itself, means
  // the usual colours.
  return wnd != nullptr && wnd != this ? wnd->CtlColor(dc, ctlColor) : nullptr;
}
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }

// ---- Timers, focus, mouse ----------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void* /*callback*/) {
  // One QTimer per id: the same id again restarts that timer with the new period, and the callback
  // is not used.
  if (m_hWnd == nullptr) return 0;
  auto it = timers_.find(id);
  if (it == timers_.end()) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
      // Ticks are dispatched only while a widget is attached.
      if (m_hWnd != nullptr) Dispatch(WM_TIMER, id, 0);
    });
    it = timers_.emplace(id, std::move(timer)).first;
  }
  // The shortest period the classic timers allow is 10 ms.
  it->second->start(static_cast<int>(std::max<UINT>(elapse, 10)));
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  auto it = timers_.find(id);
  // An unknown id gives FALSE.
  if (it == timers_.end()) return FALSE;
  // The timer may be the one whose tick is being handled: stop it now, delete it later.
  it->second->stop();
  it->second.release()->deleteLater();
  timers_.erase(it);
  return TRUE;
}

CWnd* CWnd::SetFocus() {
  // Returns the previous focus window, nullptr when the focus widget has no window or nothing has
  // focus.
  CWnd* old = GetFocus();
  if (m_hWnd != nullptr) m_hWnd->setFocus(Qt::OtherFocusReason);
  return old;
}

CWnd* CWnd::GetFocus() { return FromHandle(QApplication::focusWidget()); }

CWnd* CWnd::SetCapture() {
  CWnd* old = GetCapture();
  if (m_hWnd != nullptr) m_hWnd->grabMouse();
  return old;
}

CWnd* CWnd::GetCapture() { return FromHandle(QWidget::mouseGrabber()); }

BOOL ReleaseCapture() {
  QWidget* grabber = QWidget::mouseGrabber();
  if (grabber == nullptr) return FALSE;
  grabber->releaseMouse();
  // The former holder hears WM_CAPTURECHANGED with lParam 0, so its OnCaptureChanged gets nullptr.
  if (CWnd* w = CWnd::FromHandle(grabber)) w->SendMessage(WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  const QPoint p = QCursor::pos();
  point->x = p.x();
  point->y = p.y();
  return TRUE;
}

DWORD GetMessagePos() {
  const CPoint p = g_frame != nullptr ? MessageWithPoint(*g_frame).pt : CPoint(QCursor::pos());
  // Screen coordinates packed in 16-bit words: x = -10 becomes 0xFFF6, which GET_X_LPARAM reads
  // back as -10.
  return static_cast<DWORD>(MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)));
}

BOOL CWnd::TrackMouseLeave(DWORD flags, DWORD hoverTimeMs) {
  WndHost* host = WndHost::Of(m_hWnd);
  // Only hosted widgets can track the mouse; others give FALSE.
  if (host == nullptr) return FALSE;
  host->ArmTracking(flags, hoverTimeMs);
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (tme == nullptr) return FALSE;
  CWnd* w = CWnd::FromHandle(tme->hwndTrack);
  // The window is found from hwndTrack; a widget without one gives FALSE.
  if (w == nullptr) return FALSE;
  return w->TrackMouseLeave(tme->dwFlags, tme->dwHoverTime);
}

// ---- Shell -------------------------------------------------------------------------------------

void CWnd::DragAcceptFiles(BOOL accept) {
  // The extended style bit is kept in step, so a later ModifyStyleEx keeps the setting.
  if (accept) {
    exStyle_ |= WS_EX_ACCEPTFILES;
  } else {
    exStyle_ &= ~WS_EX_ACCEPTFILES;
  }
  if (m_hWnd != nullptr) m_hWnd->setAcceptDrops(accept != FALSE);
}

BOOL CWnd::EnableToolTips(BOOL enable) {
  // Only records the flag; returns the previous one.
  const BOOL old = toolTips_ ? TRUE : FALSE;
  toolTips_ = enable != FALSE;
  return old;
}

int CWnd::MessageBox(const std::string& text, const char* caption, UINT type) {
  // This window is passed to ShowMessageBox, and a null caption becomes an empty string.
  return ShowMessageBox(this, text, caption != nullptr ? std::string(caption) : std::string(), type);
}
