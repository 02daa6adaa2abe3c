// CPictureSurface: a static control whose native window another library draws pictures into
// (the video preview, where the player renders with its own renderer). Qt paints nothing over it:
// the widget is a native child window (WA_NativeWindow + WA_PaintOnScreen, no paint engine).
//
// Use: declare a CPictureSurface member and take the template control with DDX_Control or
// SubclassDlgItem (the template's label is replaced by the native widget at the same place), or
// Create it. Then:
//   - GetNativeWindow() is the X11 window id to hand to the drawing library, 0 when the platform
//     has no such window (QT_QPA_PLATFORM=offscreen, Wayland): run without a picture then.
//   - SetResizeHandler(f): f(width, height) gets the size in device pixels (logical size times the
//     device pixel ratio) on every resize (from OnSize: a class deriving from this one calls the
//     base OnSize), and at once with the current size. The drawing library does not notice Qt
//     resizing the window, so forward this to it.
//   - ShowStill(image) makes Qt paint `image` (fitted, centred, black bars) while no library owns
//     the window, e.g. a still of the video when it is not playing; ClearStill() hands the window
//     back. Call ClearStill() BEFORE handing the window to the library, and ShowStill() only
//     after the library has let go of it: both would otherwise paint the same window.
// The CPictureSurface belongs to its declarer. User-interface thread only.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "platform/static_ctrl.h"

class CPictureSurface : public CStatic {
 public:
  // Width and height in device pixels.
  using ResizeHandler = std::function<void(int, int)>;

  // The native window id (X11 window), 0 without a window or on a platform without X11 windows.
  std::uintptr_t GetNativeWindow() const;
  // The size in device pixels (0 x 0 without a window).
  CSize GetDeviceSize() const;
  // Replaces the handler (an empty one: none); a set handler is called once with the current size.
  void SetResizeHandler(ResizeHandler handler);

  // Qt paints `image` until ClearStill (a null image paints black).
  void ShowStill(const QImage& image);
  void ClearStill();
  bool IsShowingStill() const { return still_; }
  // For tests and benchmarks: how many times ShowStill was called, and the number (in that count)
  // of the still that was last painted. A still has reached the window once the two are equal.
  uint64_t StillsShown() const { return stillsShown_; }
  uint64_t StillPainted() const { return stillPainted_; }

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::PictureSurface; }
  void WidgetAttached() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void ReportSize();
  void ApplyPaintMode();

  ResizeHandler onResize_;
  QImage stillImage_;
  bool still_ = false;
  uint64_t stillsShown_ = 0;
  uint64_t stillPainted_ = 0;
};
