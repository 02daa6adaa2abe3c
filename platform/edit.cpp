/*
 * Wraps a Qt text box as a classic edit control. CreateWidget picks the widget once from
 * ES_MULTILINE, WidgetAttached hooks its text signal to EN_CHANGE, and ApplyStyle maps the ES_
 * bits in style_ onto it, so any later style change must call ApplyStyle again. Every other method
 * first checks which of the two widgets it holds, and most clipboard, undo and limit calls act on
 * the single-line one only.
 */
#include "platform/edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "platform/wnd_host.h"

using platform_detail::Host;

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Edit", nullptr, style, rect, parent, id);
}

QWidget* CEdit::CreateWidget(QWidget* parent, DWORD style, DWORD) {
  if (style & ES_MULTILINE) return new Host<QPlainTextEdit>(WidgetKind::Edit, parent);
  auto* edit = new Host<QLineEdit>(WidgetKind::Edit, parent);
  // Only the single-line widget gets a length limit; the multi-line one has none.
  edit->setMaxLength(30000);  // the classic default limit
  return edit;
}

void CEdit::WidgetAttached() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    // textChanged fires for programmatic changes as well as typing, so setting the text also sends
    // EN_CHANGE.
    QObject::connect(line, &QLineEdit::textChanged, SignalContext(), [this] { NotifyParentCommand(EN_CHANGE); });
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
    QObject::connect(plain, &QPlainTextEdit::textChanged, SignalContext(), [this] { NotifyParentCommand(EN_CHANGE); });
  }
}

void CEdit::ApplyStyle() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    line->setReadOnly((style_ & ES_READONLY) != 0);
    line->setEchoMode((style_ & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    Qt::Alignment align = (style_ & ES_CENTER) ? Qt::AlignHCenter : (style_ & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    line->setAlignment(align | Qt::AlignVCenter);
    if (style_ & ES_NUMBER) {
      // The validator is made once and owned by the line edit; clearing ES_NUMBER removes it.
      if (line->validator() == nullptr) {
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
      }
    } else if (line->validator() != nullptr) {
      line->setValidator(nullptr);
    }
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
    plain->setReadOnly((style_ & ES_READONLY) != 0);
  }
}

void CEdit::SetSel(int start, int end, BOOL) {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    const int len = static_cast<int>(line->text().size());
    // A negative start drops the selection and leaves the cursor where it is.
    if (start < 0) {
      line->deselect();
      return;
    }
    // With the text "hello", SetSel(2, -1) gives end 5 and selects the 3 characters from 2.
    if (end < 0 || end > len) end = len;
    start = std::min(start, len);
    line->setSelection(start, end - start);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
    QTextCursor c = plain->textCursor();
    const int len = static_cast<int>(plain->toPlainText().size());
    if (end < 0 || end > len) end = len;
    // Here a negative start is clamped to 0 instead of deselecting, so (-1, -1) selects
    // everything.
    c.setPosition(std::clamp(start, 0, len));
    c.setPosition(end, QTextCursor::KeepAnchor);
    plain->setTextCursor(c);
  }
}

void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    if (line->hasSelectedText()) {
      start = line->selectionStart();
      end = line->selectionEnd();
    } else {
      start = end = line->cursorPosition();
    }
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
    start = plain->textCursor().selectionStart();
    end = plain->textCursor().selectionEnd();
  }
}

// Both widgets replace the current selection, or insert at the cursor when there is none; canUndo
// is not used.
void CEdit::ReplaceSel(const std::string& text, BOOL) {
  const QString s = QString::fromStdString(text);
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    line->insert(s);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
    plain->insertPlainText(s);
  }
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  if (readOnly) {
    style_ |= ES_READONLY;
  } else {
    style_ &= ~ES_READONLY;
  }
  ApplyStyle();
  return TRUE;
}

void CEdit::SetLimitText(UINT max) {
  // A limit of 0 stands for the largest, 32767.
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setMaxLength(max == 0 ? 32767 : static_cast<int>(max));
}

UINT CEdit::GetLimitText() const {
  auto* line = qobject_cast<QLineEdit*>(Widget());
  return line != nullptr ? static_cast<UINT>(line->maxLength()) : 0;
}

void CEdit::Clear() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->del();
}
void CEdit::Copy() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->copy();
}
void CEdit::Cut() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->cut();
}
void CEdit::Paste() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->paste();
}
BOOL CEdit::Undo() {
  auto* line = qobject_cast<QLineEdit*>(Widget());
  if (line == nullptr || !line->isUndoAvailable()) return FALSE;
  line->undo();
  return TRUE;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The default handling runs first, then the parent hears of the focus change; EN_KILLFOCUS is
  // sent only while the window still has a handle.
  const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
  if (message == WM_SETFOCUS) NotifyParentCommand(EN_SETFOCUS);
  if (message == WM_KILLFOCUS && GetSafeHwnd() != nullptr) NotifyParentCommand(EN_KILLFOCUS);
  return r;
}
