/*
 * Implements CComboBox over a QComboBox. Every list call finds the widget through Combo and
 * answers CB_ERR (or 0, or nothing) when there is none. ApplyStyle keeps the editable flag and the
 * list's scroll bar in step with style_. WidgetAttached ties activated to CBN_SELCHANGE and the
 * line edit's textEdited to CBN_EDITCHANGE. Qt emits activated only for a user's choice, so
 * setting the selection from code sends the parent no notification.
 */
#include "platform/combo_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "platform/wnd_host.h"

namespace {
QComboBox* Combo(QWidget* w) { return qobject_cast<QComboBox*>(w); }
}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ComboBox", nullptr, style, rect, parent, id);
}

QWidget* CComboBox::CreateWidget(QWidget* parent, DWORD, DWORD) {
  auto* combo = new platform_detail::Host<QComboBox>(WidgetKind::ComboBox, parent);
  // NoInsert: pressing Enter after typing into an editable combo does not add the text as a new
  // entry.
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

void CComboBox::ApplyStyle() {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr) return;
  // The low two style bits choose the kind. Only CBS_DROPDOWN gives an editable combo; any other
  // kind gives a plain list.
  const bool editable = (style_ & 0x3) == CBS_DROPDOWN;
  if (combo->isEditable() != editable) combo->setEditable(editable);
  // WS_VSCROLL: the open list shows a scroll bar when it holds more rows than it shows.
  combo->view()->setVerticalScrollBarPolicy((style_ & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void CComboBox::WidgetAttached() {
  if (QComboBox* combo = Combo(Widget())) {
    QObject::connect(combo, &QComboBox::activated, SignalContext(), [this] { NotifyParentCommand(CBN_SELCHANGE); });
    // Only a combo that is editable at this point has a line edit to connect, so only such a combo
    // sends CBN_EDITCHANGE.
    if (combo->lineEdit() != nullptr) {
      QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, SignalContext(),
                       [this] { NotifyParentCommand(CBN_EDITCHANGE); });
    }
  }
}

int CComboBox::AddString(const std::string& text) { return InsertString(-1, text); }

int CComboBox::InsertString(int index, const std::string& text) {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr) return CB_ERR;
  const int count = combo->count();
  // Any index below 0 or past the end appends. With 3 entries, InsertString(7, ...) inserts at and
  // returns 3.
  if (index < 0 || index > count) index = count;
  const QSignalBlocker block(combo);
  const int current = combo->currentIndex();
  combo->insertItem(index, QString::fromStdString(text));
  // Adding entries selects nothing by itself.
  if (current < 0) combo->setCurrentIndex(-1);
  return index;
}

int CComboBox::DeleteString(UINT index) {
  QComboBox* combo = Combo(Widget());
  // The UINT index is compared as an int. The result is the number of entries left, e.g. 2 after
  // deleting from 3.
  if (combo == nullptr || static_cast<int>(index) >= combo->count()) return CB_ERR;
  combo->removeItem(static_cast<int>(index));
  return combo->count();
}

void CComboBox::ResetContent() {
  if (QComboBox* combo = Combo(Widget())) combo->clear();
}

int CComboBox::GetCount() const {
  QComboBox* combo = Combo(Widget());
  return combo != nullptr ? combo->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
  QComboBox* combo = Combo(Widget());
  return combo != nullptr ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr) return CB_ERR;
  // Anything below -1 or at or past the count clears the selection and returns CB_ERR. -1 also
  // clears it, and since CB_ERR is -1 it returns CB_ERR as well.
  if (index < -1 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    return CB_ERR;
  }
  combo->setCurrentIndex(index);
  return index < 0 ? CB_ERR : index;
}

int CComboBox::GetLBText(int index, std::string& text) const {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr || index < 0 || index >= combo->count()) return CB_ERR;
  text = combo->itemText(index).toStdString();
  return static_cast<int>(text.size());
}

std::string CComboBox::GetLBText(int index) const {
  std::string text;
  GetLBText(index, text);
  return text;
}

int CComboBox::GetLBTextLen(int index) const {
  std::string text;
  // The length is counted in UTF-8 bytes; a bad index gives CB_ERR.
  return GetLBText(index, text);
}

int CComboBox::FindStringExact(int startAfter, const std::string& text) const {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr) return CB_ERR;
  const QString wanted = QString::fromStdString(text);
  const int n = combo->count();
  for (int k = 1; k <= n; ++k) {
    // The search wraps around. With 5 entries and startAfter 3 it checks 4, 0, 1, 2, 3; startAfter
    // -1 begins at 0. An empty list skips the loop, so the modulo never sees n = 0.
    const int i = (startAfter + k) % n;
    if (combo->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return CB_ERR;
}

int CComboBox::SelectString(int startAfter, const std::string& prefix) {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr) return CB_ERR;
  const QString wanted = QString::fromStdString(prefix);
  const int n = combo->count();
  for (int k = 1; k <= n; ++k) {
    // Any negative startAfter starts at entry 0. The match is a case-insensitive prefix, and the
    // entry found becomes the selection without notifying the parent.
    const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
    if (combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
      combo->setCurrentIndex(i);
      return i;
    }
  }
  return CB_ERR;
}

int CComboBox::SetItemData(int index, UINT_PTR data) {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr || index < 0 || index >= combo->count()) return CB_ERR;
  // The data is stored as a qulonglong under the default user role. An entry never given data
  // reads back as 0.
  combo->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}

UINT_PTR CComboBox::GetItemData(int index) const {
  QComboBox* combo = Combo(Widget());
  if (combo == nullptr || index < 0 || index >= combo->count()) return 0;
  return static_cast<UINT_PTR>(combo->itemData(index).toULongLong());
}
