/*
 * Carries dialog values between member variables and controls. Each DDX_ function finds its
 * control through PrepareCtrl, which also records it as the last control. The value flows from
 * control to variable when m_bSaveAndValidate is set, and from variable to control otherwise. A
 * text that does not convert shows a message and calls Fail, which marks the exchange failed and
 * puts focus back on that control. A missing control, or one of the wrong widget class, leaves the
 * value untouched.
 */
#include "platform/data_exchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <charconv>
#include <cstdlib>

#include "platform/message_box.h"
#include "platform/wnd.h"

namespace {

// Strips only spaces and tabs; input that is all blanks gives an empty string.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

template <class T>
bool ParseWhole(const std::string& text, T* out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const char* first = t.data();
  // from_chars accepts a leading '-' but no '+', so one '+' is skipped here. ptr must still reach
  // the end of t, so text such as "12a" is refused. Out-of-range numbers fail on ec, and for UINT
  // a '-' is refused too.
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), *out);
  return ec == std::errc() && ptr == t.data() + t.size();
}

void Refuse(CDataExchange* dx, const char* message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  dx->Fail();
}

}  // namespace

CWnd* CDataExchange::PrepareCtrl(int id) {
  last_ = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(id) : nullptr;
  if (last_ == nullptr) qWarning("data exchange: the dialog has no control %d", id);
  return last_;
}

void CDataExchange::Fail() {
  failed_ = true;
  if (last_ != nullptr) last_->SetFocus();
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A control already attached to a widget is left alone, so repeated exchanges attach it only
  // once.
  if (control.GetSafeHwnd() != nullptr) return;
  if (dx->PrepareCtrl(id) == nullptr) return;
  control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  CWnd* c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = c->GetWindowText();
  } else {
    c->SetWindowText(value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  CWnd* c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    c->SetWindowText(std::to_string(value));
    return;
  }
  int v = 0;
  if (!ParseWhole(c->GetWindowText(), &v)) return Refuse(dx, "Please enter an integer.");
  value = v;
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  CWnd* c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    c->SetWindowText(std::to_string(value));
    return;
  }
  UINT v = 0;
  if (!ParseWhole(c->GetWindowText(), &v)) return Refuse(dx, "Please enter a positive integer.");
  value = v;
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  CWnd* c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars without a format gives the shortest text that reads back as the same double, e.g.
    // 0.1 shows as "0.1". If the conversion fails, the control is emptied.
    c->SetWindowText(std::string(buffer, ec == std::errc() ? ptr : buffer));
    return;
  }
  const std::string t = Trim(c->GetWindowText());
  double v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return Refuse(dx, "Please enter a number.");
  value = v;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  CWnd* c = dx->PrepareCtrl(id);
  auto* button = c != nullptr ? qobject_cast<QAbstractButton*>(c->GetSafeHwnd()) : nullptr;
  if (button == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = button->isChecked() ? 1 : 0;
  } else {
    button->setCheckable(true);
    // Only 1 checks the box; 2 or any other value leaves it unchecked, and reading back gives only
    // 0 or 1.
    button->setChecked(value == 1);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  CWnd* first = dx->PrepareCtrl(id);
  if (first == nullptr || first->GetSafeHwnd() == nullptr) return;
  // The group: this button and the following radio buttons up to the next one that starts a group.
  std::vector<QAbstractButton*> group;
  QWidget* parent = first->GetSafeHwnd()->parentWidget();
  bool inGroup = false;
  // Siblings are walked in the order children() holds them, starting from the first button.
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == first->GetSafeHwnd()) inGroup = true;
    if (!inGroup) continue;
    CWnd* wnd = CWnd::FromHandle(w);
    // The walk stops at a sibling that is not a CWnd, one with WS_GROUP, or one that is not a
    // BS_AUTORADIOBUTTON. The first button is type-checked too, so a first control of another type
    // gives an empty group.
    if (w != first->GetSafeHwnd() && (wnd == nullptr || (wnd->GetStyle() & WS_GROUP))) break;
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (button == nullptr || wnd == nullptr || (wnd->GetStyle() & BS_TYPEMASK) != BS_AUTORADIOBUTTON) break;
    group.push_back(button);
  }
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      // When several buttons are checked, the last one wins; value stays -1 when none is checked.
      if (group[i]->isChecked()) value = static_cast<int>(i);
    }
  } else {
    for (size_t i = 0; i < group.size(); ++i) {
      // Auto-exclusivity is lifted while setting, because Qt will not uncheck the checked button
      // of an exclusive set through setChecked(false). A value outside 0..size-1 then leaves every
      // button unchecked.
      group[i]->setAutoExclusive(false);
      group[i]->setChecked(static_cast<int>(i) == value);
      group[i]->setAutoExclusive(true);
    }
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  CWnd* c = dx->PrepareCtrl(id);
  auto* combo = c != nullptr ? qobject_cast<QComboBox*>(c->GetSafeHwnd()) : nullptr;
  if (combo == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    index = combo->currentIndex();
  } else {
    // An out-of-range index clears the selection instead of failing.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
  CWnd* c = dx->PrepareCtrl(id);
  auto* combo = c != nullptr ? qobject_cast<QComboBox*>(c->GetSafeHwnd()) : nullptr;
  if (combo == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = combo->currentText().toStdString();
  } else if (combo->isEditable()) {
    combo->setEditText(QString::fromStdString(value));
  } else {
    // MatchStartsWith without a case flag matches case-insensitively. When no entry matches, the
    // selection stays as it was.
    const int i = combo->findText(QString::fromStdString(value), Qt::MatchStartsWith);
    if (i >= 0) combo->setCurrentIndex(i);
  }
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  CWnd* c = dx->PrepareCtrl(id);
  auto* slider = c != nullptr ? qobject_cast<QSlider*>(c->GetSafeHwnd()) : nullptr;
  if (slider == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = slider->value();
  } else {
    // QSlider clamps the value to its range, so a later read can differ from the value set here.
    slider->setValue(value);
  }
}
