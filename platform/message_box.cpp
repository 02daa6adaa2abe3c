/*
 * Sends every message box through one handler kept in a function-local static. ShowMessageBox
 * fills a MessageBoxRequest and calls the installed handler, or StandardBox when none is
 * installed. StandardBox turns the MB_ bits into a modal QMessageBox and maps the button pressed
 * back to an ID answer. EndMessageBoxes rejects the open boxes under an owner's top-level window,
 * so their exec returns with no listed button clicked.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/win_app.h"
#include "platform/wnd.h"

namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

int StandardBox(const MessageBoxRequest& r) {
  // The box's parent is the owner's top-level window, which is where EndMessageBoxes looks for it.
  QMessageBox box(r.owner != nullptr ? r.owner->window() : nullptr);
  box.setWindowTitle(QString::fromStdString(r.caption));
  box.setText(QString::fromStdString(r.text));
  switch (r.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Button {
    QMessageBox::StandardButton qt;
    int id;
  };
  std::vector<Button> buttons;
  switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const Button& b : buttons) all |= b.qt;
  box.setStandardButtons(all);
  // The default-button field counts from zero in the order of `buttons`. MB_DEFBUTTON2 (0x100)
  // gives 1, the second button, for example No in MB_YESNO. An index past the list, such as
  // MB_DEFBUTTON3 with MB_YESNO, leaves the default to Qt.
  const size_t def = ((r.type & MB_DEFMASK) >> 8);
  if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
  // Closing the box answers like its cancel button, or its only button.
  if ((r.type & MB_TYPEMASK) == MB_OK) box.setEscapeButton(QMessageBox::Ok);
  if (r.type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  const auto clicked = box.standardButton(box.clickedButton());
  for (const Button& b : buttons) {
    if (b.qt == clicked) return b.id;
  }
  // No listed button was clicked, as when EndMessageBoxes rejected the box. An OK-only box then
  // answers IDOK and every other type answers IDCANCEL.
  if ((r.type & MB_TYPEMASK) == MB_OK) return IDOK;
  return IDCANCEL;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  // Returns the handler it replaces. An empty handler makes ShowMessageBox fall back to
  // StandardBox.
  return std::exchange(Handler(), std::move(handler));
}

void EndMessageBoxes(CWnd* owner) {
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return;
  QWidget* window = owner->GetSafeHwnd()->window();
  for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
    if (box->isVisible()) box->reject();
  }
}

int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
  MessageBoxRequest r;
  r.owner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  r.text = text;
  r.caption = caption.empty() ? AfxGetAppName() : caption;
  r.type = type;
  if (Handler()) return Handler()(r);
  return StandardBox(r);
}

int AfxMessageBox(const std::string& text, UINT type, UINT /*helpId*/) {
  CWnd* owner = AfxGetMainWnd();
  // Uses Qt's active window when there is no main window or it has no widget yet. The caption is
  // always the program's name.
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) owner = CWnd::FromHandle(QApplication::activeWindow());
  return ShowMessageBox(owner, text, AfxGetAppName(), type);
}

BOOL MessageBeep(UINT /*type*/) {
  QApplication::beep();
  return TRUE;
}
