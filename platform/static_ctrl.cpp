/*
 * CStatic shows a plain-text QLabel whose look follows the SS_ style bits. ApplyStyle sets
 * alignment, word wrap and a sunken frame from style_ each time it runs. SetBitmap swaps the
 * picture the label shows. DefWindowProc adds click notifications after the usual handling.
 */
#include "platform/static_ctrl.h"

#include <QLabel>
#include <QPixmap>

#include "platform/wnd_host.h"

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Static", text, style, rect, parent, id);
}

QWidget* CStatic::CreateWidget(QWidget* parent, DWORD, DWORD) {
  auto* label = new platform_detail::Host<QLabel>(WidgetKind::Static, parent);
  // Plain text: markup in a window text is shown as typed.
  label->setTextFormat(Qt::PlainText);
  return label;
}

void CStatic::ApplyStyle() {
  auto* label = qobject_cast<QLabel*>(Widget());
  if (label == nullptr) return;
  Qt::Alignment align = Qt::AlignLeft;
  switch (style_ & SS_TYPEMASK) {
    case SS_CENTER: align = Qt::AlignHCenter; break;
    case SS_RIGHT: align = Qt::AlignRight; break;
    default: break;
  }
  align |= (style_ & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
  label->setAlignment(align);
  // Only the text types (values 0 to 2 of SS_TYPEMASK) wrap, and only without SS_CENTERIMAGE; an
  // SS_BITMAP (0x0E) static does not wrap.
  label->setWordWrap((style_ & SS_TYPEMASK) <= SS_RIGHT && !(style_ & SS_CENTERIMAGE));
  // The frame is only ever set here, so clearing SS_SUNKEN later leaves the frame in place.
  if (style_ & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  HBITMAP old = bitmap_;
  bitmap_ = bitmap;
  if (auto* label = qobject_cast<QLabel*>(Widget())) {
    // A null or invalid bitmap clears the picture; the previous handle is returned either way.
    if (bitmap != nullptr && bitmap->IsValid()) {
      label->setPixmap(QPixmap::fromImage(bitmap->Image()));
    } else {
      label->setPixmap(QPixmap());
    }
  }
  return old;
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
  // Sent after the default handling and only while the window still has a widget, because the
  // handler may have destroyed it.
  if ((style_ & SS_NOTIFY) && GetSafeHwnd() != nullptr) {
    if (message == WM_LBUTTONDOWN) NotifyParentCommand(STN_CLICKED);
    if (message == WM_LBUTTONDBLCLK) NotifyParentCommand(STN_DBLCLK);
  }
  return r;
}
