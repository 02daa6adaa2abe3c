// Internal to the platform layer: the Qt widget side of a CWnd. Every widget the layer makes is a
// Host<QtClass>: it turns the widget's Qt events into window messages for its CWnd, keeps the
// window's picture (the target of window DCs) and carries the state Qt has no place for (mouse
// tracking, pending erase, manual moving). Windows and controls never include this header.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/dc.h"
#include "platform/wnd.h"

namespace platform_detail {

// A message posted with CWnd::PostMessage, waiting in Qt's event queue.
class PostedMessageEvent : public QEvent {
 public:
  static QEvent::Type Type();
  PostedMessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(Type()), message(m), wParam(w), lParam(l) {}
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class WndHost : public Surface {
 public:
  WndHost(QWidget* self, CWnd::WidgetKind kind);
  virtual ~WndHost();

  static WndHost* Of(const QWidget* widget);

  QWidget* Self() const { return self_; }
  CWnd* Wnd() const { return wnd_; }
  CWnd::WidgetKind Kind() const { return kind_; }
  // Binds the widget to `wnd` (nullptr: none). The previous CWnd loses its widget.
  void SetWnd(CWnd* wnd);
  // A CWnd the host owns because no member took the widget (template controls).
  void AdoptPlaceholder(std::unique_ptr<CWnd> wnd);

  QImage& SurfaceImage() override;
  void SurfaceDrawn() override;

  void Invalidate(bool erase);
  void ArmTracking(DWORD flags, DWORD hoverMs);
  void StartMove();

  // The window's own text for widgets without a text of their own.
  std::string text;

 protected:
  // Runs the Qt event through the window's messages; `base` is the Qt class's own handling.
  bool HandleEvent(QEvent* e, const std::function<bool(QEvent*)>& base);
  // Called by Host's destructor while the widget is still whole.
  void HostDestroyed();

 private:
  bool Paint(QEvent* e, const std::function<bool(QEvent*)>& base);
  bool Mouse(QEvent* e, const std::function<bool(QEvent*)>& base);
  bool Key(QEvent* e, const std::function<bool(QEvent*)>& base);
  bool PreTranslate(UINT message, WPARAM w, LPARAM l);
  void RouteSetCursor(UINT mouseMessage);
  void ToolTip(QEvent* e, const std::function<bool(QEvent*)>& base);
  void ApplyControlColors();
  void Present();

  QWidget* self_;
  CWnd::WidgetKind kind_;
  CWnd* wnd_ = nullptr;
  std::unique_ptr<CWnd> placeholder_;
  QImage surface_;        // Format_ARGB32_Premultiplied, the widget's size
  bool surfaceUsed_ = false;
  bool inPaint_ = false;
  bool invalid_ = true;
  bool needErase_ = true;
  bool presentOnly_ = false;
  bool defaultPaint_ = true;
  DWORD tracking_ = 0;    // TME_LEAVE / TME_HOVER armed
  DWORD hoverMs_ = 400;
  QTimer hoverTimer_;
  bool moving_ = false;
  QPoint moveOffset_;
  QCursor classCursor_;
  bool hadOwnCursor_ = false;
  bool mouseInside_ = false;
  QPoint lastMouse_;
  QPalette basePalette_;  // the widget's palette before any control colours
  bool colored_ = false;
};

// The widget whose cursor SetCursor sets while WM_SETCURSOR is being handled (nullptr otherwise).
QWidget*& CursorTarget();

template <class Base>
class Host : public Base, public WndHost {
 public:
  template <class... Args>
  explicit Host(CWnd::WidgetKind kind, Args&&... args)
      : Base(std::forward<Args>(args)...), WndHost(this, kind) {}
  ~Host() override { HostDestroyed(); }

 protected:
  bool event(QEvent* e) override {
    return HandleEvent(e, [this](QEvent* ev) { return Base::event(ev); });
  }
};

// Delivers a message to `wnd` as the message being handled: Default() / DefWindowProc of the same
// message inside the handlers runs `qtDefault` (the widget's own handling) once, or, with
// `deferDefault`, only records that it was asked for (*defaultRequested) so the caller runs it
// after the handlers (painting and typing keep Qt's order that way).
LRESULT Deliver(CWnd* wnd, UINT message, WPARAM w, LPARAM l, const std::function<void()>& qtDefault,
                bool deferDefault = false, bool* defaultRequested = nullptr);

// The key state table behind GetKeyState, fed by the key events of every window.
void NoteKey(UINT vk, bool down, bool fromKeypad, int qtKey);

// Qt key -> virtual key code (0 when there is none).
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace platform_detail
