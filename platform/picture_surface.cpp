#include "platform/picture_surface.h"

#include <QGuiApplication>
#include <QWidget>
#include <cmath>

#include "platform/dc.h"
#include "platform/wnd_host.h"

namespace {

// A native child window Qt never paints into while WA_PaintOnScreen is set.
class SurfaceWidget : public platform_detail::Host<QWidget> {
 public:
  explicit SurfaceWidget(QWidget* parent) : Host(CWnd::WidgetKind::PictureSurface, parent) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // With WA_PaintOnScreen this keeps Qt's painting off the window; without it (a still shown)
  // painting goes through the backing store and this is not asked.
  QPaintEngine* paintEngine() const override { return nullptr; }
};

}  // namespace

QWidget* CPictureSurface::CreateWidget(QWidget* parent, DWORD, DWORD) { return new SurfaceWidget(parent); }

void CPictureSurface::WidgetAttached() {
  CStatic::WidgetAttached();
  ApplyPaintMode();
}

std::uintptr_t CPictureSurface::GetNativeWindow() const {
  QWidget* w = Widget();
  // Other platforms' ids (offscreen's counter, Wayland) are no window anyone could draw into.
  if (w == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  return static_cast<std::uintptr_t>(w->winId());
}

CSize CPictureSurface::GetDeviceSize() const {
  QWidget* w = Widget();
  if (w == nullptr) return CSize(0, 0);
  const qreal ratio = w->devicePixelRatioF();
  return CSize(static_cast<int>(std::lround(w->width() * ratio)),
               static_cast<int>(std::lround(w->height() * ratio)));
}

void CPictureSurface::SetResizeHandler(ResizeHandler handler) {
  onResize_ = std::move(handler);
  ReportSize();
}

void CPictureSurface::ReportSize() {
  if (!onResize_ || Widget() == nullptr) return;
  const CSize size = GetDeviceSize();
  onResize_(size.cx, size.cy);
}

void CPictureSurface::OnSize(UINT type, int cx, int cy) {
  CStatic::OnSize(type, cx, cy);
  ReportSize();
}

void CPictureSurface::ShowStill(const QImage& image) {
  stillImage_ = image;
  still_ = true;
  ++stillsShown_;
  ApplyPaintMode();
}

void CPictureSurface::ClearStill() {
  stillImage_ = QImage();
  still_ = false;
  ApplyPaintMode();
}

void CPictureSurface::ApplyPaintMode() {
  QWidget* w = Widget();
  if (w == nullptr) return;
  w->setAttribute(Qt::WA_PaintOnScreen, !still_);
  if (still_) Invalidate(FALSE);
}

BOOL CPictureSurface::OnEraseBkgnd(CDC*) {
  return TRUE;  // OnPaint covers every pixel of a still; otherwise the window is not Qt's
}

void CPictureSurface::OnPaint() {
  if (!still_) return;  // someone else draws here
  stillPainted_ = stillsShown_;
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(0, 0, 0));
  if (stillImage_.isNull() || stillImage_.width() <= 0 || stillImage_.height() <= 0) return;
  // The largest rectangle of the picture's aspect ratio that fits, centred.
  const double scale = std::min(static_cast<double>(client.Width()) / stillImage_.width(),
                                static_cast<double>(client.Height()) / stillImage_.height());
  const int w = static_cast<int>(std::lround(stillImage_.width() * scale));
  const int h = static_cast<int>(std::lround(stillImage_.height() * scale));
  if (w <= 0 || h <= 0) return;
  dc.DrawImage(client.left + (client.Width() - w) / 2, client.top + (client.Height() - h) / 2, stillImage_, w, h);
}
