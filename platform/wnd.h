// CWnd: one window of the windows and controls, shown by one Qt widget that the layer makes for
// it. Everything a window does reaches it as a message {message, wParam, lParam}:
//   - Qt events on its widget (paint, mouse, keys, focus, size, close, drops) become the standard
//     messages and go to the virtual On... handlers below; a handler that wants the widget's
//     usual behaviour too calls its base class's handler (which runs Default()).
//   - Commands and notifications of child controls (a button clicked, an edit changed, a list
//     row checked) go to the parent's message map (message_map.h), after the control itself had
//     the chance to handle their reflection.
//   - PostMessage queues a message behind the events already waiting (Qt's event queue, so
//     posted messages keep their order); SendMessage runs it at once. PostMessage alone may be
//     called from any thread (see "Threads" below).
//   - SetTimer(id, ms) starts or restarts a timer whose ticks arrive as OnTimer(id); timers keep
//     ticking inside modal runs (a nested event loop serves every timer).
// Each window keeps its own picture: CPaintDC / CClientDC draw on it and the layer shows it,
// with the widget's own Qt painting on top when OnPaint calls the base class.
//
// Ownership: the CWnd object belongs to whoever declares it (usually a member of its dialog).
// The widget belongs to the CWnd: DestroyWindow or the CWnd's destructor deletes it; when Qt
// deletes the widget first (its parent went away), the CWnd notices and GetSafeHwnd() becomes
// nullptr. Template controls that no member subclasses get a layer-owned CWnd of their
// framework class, reached through GetDlgItem.
//
// Threads: everything here is for the user-interface thread, except posting. PostMessage may be
// called from any thread while the CWnd object exists, even while the user-interface thread
// destroys, detaches or replaces its widget: the message then either reaches the widget (in the
// order each thread posted) or is refused (FALSE) or dropped with the widget, never delivered to a
// deleted one. A worker that may outlive the CWnd object itself (a conversion or player thread)
// takes the window's mailbox (Mailbox(), on the user-interface thread) and posts through it: the
// mailbox is shared, stays valid as long as someone holds it, and refuses posts once the window
// has no widget. Timers belong to the widget: destroying or detaching the window stops them all.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cursor.h"
#include "platform/drop_files.h"
#include "platform/gdi_objects.h"
#include "platform/geometry.h"
#include "platform/message_map.h"
#include "platform/messages.h"
#include "platform/region.h"
#include "platform/styles.h"
#include "platform/types.h"

class CDC;
class CScrollBar;
namespace platform_detail {
class WndHost;
}

struct CREATESTRUCT {
  DWORD style = 0;
  DWORD dwExStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string name;
  HWND hwndParent = nullptr;
  UINT id = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Where posted messages of one window go: shared by the window and every poster. The window
// points it at its widget while it has one and clears it (under the lock) before the widget goes
// away, so a post never reaches a deleted widget. Any thread.
class WndMailbox {
 public:
  // Queues {message, wParam, lParam} for the window; FALSE when it has no widget (any more).
  BOOL Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Whether posts are currently accepted.
  bool IsOpen();

 private:
  friend class CWnd;
  void SetTarget(QObject* target);
  std::mutex mutex_;
  QObject* target_ = nullptr;  // guarded by mutex_
};

// WM_SIZE types.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

class CWnd : public CCmdTarget {
 public:
  // The kind of Qt widget a class shows itself with; subclassing a template control keeps the
  // widget when the kinds agree and replaces it otherwise.
  enum class WidgetKind {
    Window, Dialog, Static, Button, Edit, ComboBox, ListCtrl, Header, Progress, Slider, PictureSurface
  };

  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // ---- Creation -------------------------------------------------------------------------------
  // Makes the widget as a child of `parent` (or a top-level window for nullptr) at `rect`
  // (parent's client coordinates), runs OnCreate (-1 fails: the widget is destroyed). The class
  // name is only informative: the C++ class decides the widget. `style` is honoured for
  // WS_VISIBLE, WS_DISABLED and the control styles of the class.
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id, void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
  virtual BOOL DestroyWindow();
  // Takes over the child control `id` of `parent` (a template control): this object handles its
  // messages from now on, at the same place, size, text, style and state; runs
  // PreSubclassWindow. FALSE when there is no such control or this object already has a window.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // The same for a window given by handle.
  BOOL SubclassWindow(HWND hwnd);
  // Lets go of the widget without destroying it (it is left without a CWnd); returns it.
  HWND UnsubclassWindow();
  // The CWnd that handles `hwnd` (nullptr for a widget the layer did not make).
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The widget showing this window (nullptr: none). Kept current by the layer.
  HWND m_hWnd = nullptr;

  // ---- Identity and family --------------------------------------------------------------------
  int GetDlgCtrlID() const { return static_cast<int>(id_); }
  int SetDlgCtrlID(int id);
  CWnd* GetParent() const;
  CWnd* GetOwner() const { return GetParent(); }
  CWnd* GetTopLevelParent() const;
  BOOL IsChild(const CWnd* wnd) const;
  CWnd* GetDlgItem(int id) const;
  DWORD GetStyle() const { return style_; }
  DWORD GetExStyle() const { return exStyle_; }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL IsWindow() const { return m_hWnd != nullptr; }

  // Z-order markers for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // ---- Geometry ---------------------------------------------------------------------------------
  void GetClientRect(RECT* rect) const;
  // In screen coordinates.
  void GetWindowRect(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);

  // ---- State ------------------------------------------------------------------------------------
  // Returns whether the window was visible before.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  // Returns whether the window was disabled before.
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  void BringWindowToTop();
  BOOL SetForegroundWindow();
  void SetIcon(HICON icon, BOOL big);

  // ---- Text (UTF-8) -------------------------------------------------------------------------------
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  // The font set with SetFont, or the widget's own font (an object the window keeps).
  CFont* GetFont() const;

  // ---- Painting -------------------------------------------------------------------------------
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  // Paints now what is invalid.
  void UpdateWindow();
  BOOL RedrawWindow(const RECT* rect = nullptr, CRgn* region = nullptr,
                    UINT flags = 0x0001 | 0x0100 | 0x0004 /* invalidate, update now, erase */);
  // A DC over the window's picture; give it back with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  CDC* GetWindowDC() { return GetDC(); }
  // The window's shape (nullptr: the whole rectangle). The region is copied.
  int SetWindowRgn(CRgn* region, BOOL redraw);
  int SetWindowRgn(std::nullptr_t, BOOL redraw) { return SetWindowRgn(static_cast<CRgn*>(nullptr), redraw); }

  // ---- Messages -------------------------------------------------------------------------------
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // FALSE when there is no window to post to. Any thread (see "Threads" above).
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // The mailbox posts of this window go through, for posters that may outlive this object.
  // The same mailbox for the object's whole life, across widgets. Any thread.
  std::shared_ptr<WndMailbox> Mailbox() const { return mailbox_; }
  // Sends to every child window (not their children).
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
  // The message being handled (nullptr outside a handler).
  static const MSG* GetCurrentMessage();

  // ---- Timers, focus, mouse -----------------------------------------------------------------------
  // Starts or restarts timer `id` with `elapse` milliseconds; returns `id` (0 without a window).
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* callback = nullptr);
  BOOL KillTimer(UINT_PTR id);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  BOOL TrackMouseLeave(DWORD flags, DWORD hoverTimeMs);

  // ---- Shell ----------------------------------------------------------------------------------
  void DragAcceptFiles(BOOL accept = TRUE);
  // Tool-tip text requests (TTN_NEEDTEXT) for the child controls go to this window.
  BOOL EnableToolTips(BOOL enable = TRUE);
  // A message box owned by this window (message_box.h).
  int MessageBox(const std::string& text, const char* caption = nullptr, UINT type = 0);

 public:
  // ---- The message route (overridable) ------------------------------------------------------------
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the usual handling of the current message (the widget's own behaviour).
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A notification this control sent to its parent, offered back to the control first.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void PreSubclassWindow() {}

 protected:
  // ---- Standard message handlers ------------------------------------------------------------------
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnMouseLeave();
  virtual void OnMouseHover(UINT flags, CPoint point);
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnEnable(BOOL enable);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnClose();
  virtual void OnDropFiles(HDROP drop);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  // Colours of a child control about to paint: set the text colour / background mode on `dc` and
  // return the brush to fill its background with (nullptr: the control's usual look).
  // The usual handling offers the question to the control itself (CtlColor).
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  // A control's answer to its parent's colour question about itself (nullptr: no answer).
  virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual UINT OnGetDlgCode();
  virtual void OnCaptureChanged(CWnd* wnd);
  virtual void OnNcLButtonDown(UINT hitTest, CPoint point);

  // ---- For the framework classes --------------------------------------------------------------------
  // Makes this class's widget (a child of `parent`, or top-level).
  virtual QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle);
  virtual WidgetKind GetWidgetKind() const { return WidgetKind::Window; }
  // Applies the control styles of `style_` to the widget (after creation and ModifyStyle).
  virtual void ApplyStyle() {}
  // Called once the widget exists and belongs to this object (created or subclassed): the place
  // to connect the widget's signals to notifications.
  virtual void WidgetAttached() {}
  // Sends WM_COMMAND(id, code) to the parent (after offering its reflection to this control).
  void NotifyParentCommand(UINT code);
  // Sends WM_NOTIFY with `hdr` (its hwndFrom, idFrom filled here) to the parent the same way.
  LRESULT NotifyParent(NMHDR* hdr, UINT code);
  QWidget* Widget() const { return m_hWnd; }
  // The context for connections to the widget's signals: they end when this object lets go
  // of the widget (or is destroyed).
  QObject* SignalContext() const { return signalContext_.get(); }

  UINT id_ = 0;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;

 private:
  friend class platform_detail::WndHost;
  friend class CDialog;
  friend struct WndAccess;
  void Attach(QWidget* widget);
  void Detach();
  void WidgetDestroyed();
  bool ReplaceWidgetOf(QWidget* old);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  const std::shared_ptr<WndMailbox> mailbox_ = std::make_shared<WndMailbox>();
  std::map<UINT_PTR, std::unique_ptr<class QTimer>> timers_;
  std::unique_ptr<QObject> signalContext_;
  std::unique_ptr<CFont> ownFont_;
  CFont* font_ = nullptr;
  std::vector<std::unique_ptr<CDC>> dcs_;
  bool toolTips_ = false;
};

// Scroll-bar windows only appear as the third argument of OnHScroll / OnVScroll (the control
// that scrolled).
class CScrollBar : public CWnd {};

// Releases the mouse capture; TRUE when there was one.
BOOL ReleaseCapture();
// The mouse position in screen coordinates.
BOOL GetCursorPos(POINT* point);
// The mouse position (screen) when the message being handled was made, packed as
// MAKELPARAM(x, y); the position now outside a handler.
DWORD GetMessagePos();
