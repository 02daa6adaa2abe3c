/*
 * Implements CButton over Qt button widgets. CreateWidget picks the widget class from the BS_ type
 * bits, and WidgetAttached turns clicks into BN_CLICKED for the parent. The check, state and
 * bitmap calls act on the QAbstractButton when there is one and otherwise do nothing. For
 * BS_OWNERDRAW buttons, OnPaint fills a DRAWITEMSTRUCT from the widget's state and hands it to
 * DrawItem, and OnEraseBkgnd skips erasing.
 */
#include "platform/button.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/dc.h"
#include "platform/wnd_host.h"

using platform_detail::Host;

BOOL CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Button", text, style, rect, parent, id);
}

QWidget* CButton::CreateWidget(QWidget* parent, DWORD style, DWORD) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return new Host<QCheckBox>(WidgetKind::Button, parent);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return new Host<QRadioButton>(WidgetKind::Button, parent);
    case BS_GROUPBOX: return new Host<QGroupBox>(WidgetKind::Button, parent);
    default: {
      auto* button = new Host<QPushButton>(WidgetKind::Button, parent);
      // Qt's auto-default would make a focused push button in a dialog the default one. Here only
      // BS_DEFPUSHBUTTON, applied in ApplyStyle, makes a button default.
      button->setAutoDefault(false);
      return button;
    }
  }
}

void CButton::WidgetAttached() {
  if (auto* button = qobject_cast<QAbstractButton*>(Widget())) {
    // A group box is no QAbstractButton, so it sends no BN_CLICKED.
    QObject::connect(button, &QAbstractButton::clicked, SignalContext(), [this] { NotifyParentCommand(BN_CLICKED); });
  }
}

void CButton::ApplyStyle() {
  auto* push = qobject_cast<QPushButton*>(Widget());
  if (push != nullptr) {
    push->setDefault((style_ & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  }
  Invalidate();
}

void CButton::SetCheck(int check) {
  if (auto* button = qobject_cast<QAbstractButton*>(Widget())) {
    // The button is made checkable first, since Qt ignores setChecked on a button that is not
    // checkable. Any value other than BST_CHECKED unchecks it.
    button->setCheckable(true);
    button->setChecked(check == BST_CHECKED);
  }
}

int CButton::GetCheck() const {
  auto* button = qobject_cast<QAbstractButton*>(Widget());
  return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetState(BOOL pressed) {
  if (auto* button = qobject_cast<QAbstractButton*>(Widget())) button->setDown(pressed != FALSE);
}

UINT CButton::GetState() const {
  auto* button = qobject_cast<QAbstractButton*>(Widget());
  if (button == nullptr) return 0;
  // The state is built from the widget: BST_CHECKED when checked, plus 0x0004 while held down and
  // 0x0008 with keyboard focus. For example, a checked box held down gives BST_CHECKED | 0x0004.
  UINT state = button->isChecked() ? BST_CHECKED : 0;
  if (button->isDown()) state |= 0x0004;  // pushed
  if (button->hasFocus()) state |= 0x0008;
  return state;
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
  // Only the low 16 bits, the BS_ part, are replaced; the bits above bit 15 in style_ are kept as
  // they were.
  style_ = (style_ & 0xFFFF0000u) | (style & 0xFFFF);
  ApplyStyle();
  if (redraw) Invalidate();
}

HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  HBITMAP old = bitmap_;
  // The button only refers to the bitmap. Its pixels are copied into a QIcon here, so later
  // changes to the CBitmap do not show until SetBitmap is called again.
  bitmap_ = bitmap;
  if (auto* button = qobject_cast<QAbstractButton*>(Widget())) {
    // A null or invalid bitmap clears the icon, but it is still stored and handed back by the next
    // call.
    if (bitmap != nullptr && bitmap->IsValid()) {
      const QPixmap pixmap = QPixmap::fromImage(bitmap->Image());
      button->setIcon(QIcon(pixmap));
      button->setIconSize(pixmap.size());
    } else {
      button->setIcon(QIcon());
    }
  }
  return old;
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

void CButton::OnPaint() {
  if (!OwnerDraw()) {
    CWnd::OnPaint();
    return;
  }
  CPaintDC dc(this);
  auto* button = qobject_cast<QAbstractButton*>(Widget());
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = id_;
  dis.itemAction = ODA_DRAWENTIRE;
  if (button != nullptr) {
    if (button->isDown()) dis.itemState |= ODS_SELECTED;
    if (button->hasFocus()) dis.itemState |= ODS_FOCUS;
    if (!button->isEnabled()) dis.itemState |= ODS_DISABLED;
    auto* push = qobject_cast<QPushButton*>(button);
    if (push != nullptr && push->isDefault()) dis.itemState |= ODS_DEFAULT;
  }
  dis.hwndItem = GetSafeHwnd();
  dis.pDC = &dc;
  // rcItem covers the whole client area, so DrawItem paints the full face of the button.
  GetClientRect(&dis.rcItem);
  DrawItem(&dis);
}

BOOL CButton::OnEraseBkgnd(CDC* dc) {
  // An owner-drawn button paints all of itself.
  if (OwnerDraw()) return TRUE;
  return CWnd::OnEraseBkgnd(dc);
}
