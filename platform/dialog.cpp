/*
 * Builds a window from a dialog template and runs it either modally in a nested event loop or
 * modelessly. Build loads the template if none is held, makes the top-level widget through
 * CreateWidget at the template's size in pixels, then adds one child per control row; PlanControl
 * picks each row's class and style bits. DoModal and Create both call Build and then send
 * WM_INITDIALOG, which WindowProc hands to the message map or to OnInitDialog. EndDialog,
 * DestroyWindow and the destructor stop a running modal loop through the shared result_, ended_
 * and loop_. PreTranslateMessage turns Esc and Enter into IDCANCEL and default-button commands.
 */
#include "platform/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/edit.h"
#include "platform/list_ctrl.h"
#include "platform/progress_ctrl.h"
#include "platform/slider_ctrl.h"
#include "platform/static_ctrl.h"
#include "platform/wnd_host.h"

namespace {

// The control's window before it is created and handed to its widget host, with the style built up
// from WS_CHILD.
struct ControlPlan {
  std::unique_ptr<CWnd> wnd;
  DWORD style = WS_CHILD;
};

// The framework class and window style of one template row.
ControlPlan PlanControl(const DialogControlTemplate& c) {
  ControlPlan plan;
  DWORD& s = plan.style;
  // Controls are visible by default; only the "hidden" flag leaves WS_VISIBLE off.
  if (!c.Has("hidden")) s |= WS_VISIBLE;
  if (c.Has("disabled")) s |= WS_DISABLED;
  if (c.Has("tabstop")) s |= WS_TABSTOP;
  if (c.Has("group")) s |= WS_GROUP;
  if (c.Has("vscroll")) s |= WS_VSCROLL;
  const std::string& k = c.kind;
  if (k == "static" || k == "picture") {
    plan.wnd = std::make_unique<CStatic>();
    if (c.Has("center")) s |= SS_CENTER;
    if (c.Has("right")) s |= SS_RIGHT;
    if (k == "picture") s |= SS_BITMAP;
    if (c.Has("notify")) s |= SS_NOTIFY;
    if (c.Has("centerimage")) s |= SS_CENTERIMAGE;
    if (c.Has("sunken")) s |= SS_SUNKEN;
  } else if (k == "button" || k == "defbutton" || k == "checkbox" || k == "radio" || k == "groupbox") {
    plan.wnd = std::make_unique<CButton>();
    if (k == "defbutton") s |= BS_DEFPUSHBUTTON;
    if (k == "checkbox") s |= BS_AUTOCHECKBOX;
    if (k == "radio") s |= BS_AUTORADIOBUTTON;
    if (k == "groupbox") s |= BS_GROUPBOX;
    // Owner-draw replaces the button type bits, so an ownerdraw defbutton loses BS_DEFPUSHBUTTON,
    // although CreateControls still makes it the default id by its kind.
    if (c.Has("ownerdraw")) s = (s & ~BS_TYPEMASK) | BS_OWNERDRAW;
  } else if (k == "edit") {
    plan.wnd = std::make_unique<CEdit>();
    if (c.Has("readonly")) s |= ES_READONLY;
    if (c.Has("number")) s |= ES_NUMBER;
    if (c.Has("password")) s |= ES_PASSWORD;
    if (c.Has("multiline")) s |= ES_MULTILINE;
    if (c.Has("center")) s |= ES_CENTER;
    if (c.Has("right")) s |= ES_RIGHT;
  } else if (k == "combobox") {
    plan.wnd = std::make_unique<CComboBox>();
    // Only "dropdown" without "dropdownlist" gives the editable drop-down; both flags, or neither,
    // give the pick-only list.
    s |= c.Has("dropdown") && !c.Has("dropdownlist") ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
  } else if (k == "listctrl") {
    plan.wnd = std::make_unique<CListCtrl>();
    if (c.Has("report")) s |= LVS_REPORT;
    if (c.Has("singlesel")) s |= LVS_SINGLESEL;
    if (c.Has("noheader")) s |= LVS_NOCOLUMNHEADER;
  } else if (k == "progress") {
    plan.wnd = std::make_unique<CProgressCtrl>();
  } else if (k == "slider") {
    plan.wnd = std::make_unique<CSliderCtrl>();
  } else {  // custom: a plain window until its class takes it over, with the style it is given
    plan.wnd = std::make_unique<CWnd>();
    if (c.Has("notify")) s |= SS_NOTIFY;
  }
  return plan;
}

// Gives the focus to the first control that takes it from the keyboard.
void FocusFirstControl(QWidget* dialog) {
  // Walks the focus chain from the dialog until it wraps back to the dialog; isAncestorOf keeps
  // out widgets that are not inside this dialog.
  for (QWidget* w = dialog->nextInFocusChain(); w != nullptr && w != dialog; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog) && w->isEnabled() && dialog->isAncestorOf(w)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), templateId_(templateId) {}
// The template's number becomes templateId_, so Build uses the held template instead of loading
// one.
CDialog::CDialog(const DialogTemplate& tmpl, CWnd* parent)
    : m_pParentWnd(parent), templateId_(static_cast<UINT>(tmpl.number)), template_(tmpl) {}

CDialog::~CDialog() {
  if (loop_ != nullptr) loop_->exit(IDCANCEL);
}

QWidget* CDialog::CreateWidget(QWidget* parent, DWORD, DWORD) {
  // A window of its own when the template asks for "appwindow" or there is no owner, otherwise an
  // owned dialog.
  const bool app = template_ && (template_->HasStyle("appwindow") || parent == nullptr);
  Qt::WindowFlags flags = app ? Qt::Window : Qt::Dialog;
  // A popup without a caption is frameless; an overlapped window always has its title bar.
  if (template_ && template_->HasStyle("popup") && !template_->HasStyle("caption")) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::WindowTitleHint;
    if (!template_ || template_->HasStyle("sysmenu")) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (template_ && template_->HasStyle("minimizebox")) flags |= Qt::WindowMinimizeButtonHint;
  }
  auto* w = new platform_detail::Host<QWidget>(WidgetKind::Dialog, parent, flags);
  // The CWnd owns the widget, so closing it must not delete it; the close box goes through
  // WM_CLOSE to IDCANCEL instead.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  return w;
}

bool CDialog::Build() {
  if (!template_) {
    std::string error;
    template_ = LoadDialogTemplate(templateId_, &error);
    if (!template_) {
      qWarning("%s", error.c_str());
      return false;
    }
  }
  const QFont font = DialogFont(*template_);
  base_ = BaseUnitsOf(*template_);
  // The template's width and height are in dialog units and are scaled by base_, the units taken
  // from the template.
  const CRect size = DialogUnitsToPixels(RECT{0, 0, template_->width, template_->height}, base_);
  style_ = template_->HasStyle("popup") ? WS_POPUP : WS_OVERLAPPED;
  if (template_->HasStyle("caption")) style_ |= WS_CAPTION;
  if (template_->HasStyle("sysmenu")) style_ |= WS_SYSMENU;
  exStyle_ = template_->HasStyle("acceptfiles") ? WS_EX_ACCEPTFILES : 0;
  if (template_->HasStyle("appwindow")) exStyle_ |= WS_EX_APPWINDOW;
  QWidget* parent = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  // The owner is always a top-level window, even when the given parent is a child control.
  if (parent != nullptr) parent = parent->window();
  QWidget* w = CreateWidget(parent, style_, exStyle_);
  w->setFont(font);
  w->setFixedSize(size.Width(), size.Height());
  w->setAcceptDrops((exStyle_ & WS_EX_ACCEPTFILES) != 0);
  Attach(w);
  if (template_->caption) w->setWindowTitle(QString::fromStdString(*template_->caption));
  if (auto* host = platform_detail::WndHost::Of(w)) host->text = template_->caption.value_or("");
  // Reset before the controls are made, so a defbutton row can replace it; with several defbutton
  // rows the last one wins.
  defId_ = IDOK;
  CreateControls();
  return true;
}

void CDialog::CreateControls() {
  for (const DialogControlTemplate& c : template_->controls) {
    ControlPlan plan = PlanControl(c);
    // For example, x=10 y=20 cx=50 cy=14 becomes the rectangle 10,20,60,34 in dialog units before
    // it is scaled.
    CRect r = DialogUnitsToPixels(RECT{c.x, c.y, c.x + c.cx, c.y + c.cy}, base_);
    CWnd* wnd = plan.wnd.get();
    // A control that cannot be made is skipped, and its plan's window is freed at the end of this
    // pass.
    if (!wnd->CreateEx(0, nullptr, nullptr, plan.style, r, this, static_cast<UINT>(c.id))) continue;
    QWidget* widget = wnd->GetSafeHwnd();
    // The template height of a drop-down covers its open list; the closed box is one line.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A combo given 100 units of height shrinks to its one-line size hint; the height is only
      // ever reduced.
      widget->resize(widget->width(), std::min(widget->height(), combo->sizeHint().height()));
    }
    wnd->SetWindowText(c.text);
    if (c.Has("checked")) {
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Made checkable first so that setChecked takes effect.
        button->setCheckable(true);
        button->setChecked(true);
      }
    }
    if (c.kind == "defbutton") defId_ = static_cast<UINT>(c.id);
    // Without "tabstop", push buttons still take the focus on a click and other non-text controls
    // take none; edits, combo boxes and lists keep their own focus policy.
    if (!c.Has("tabstop") && c.kind != "edit" && c.kind != "combobox" && c.kind != "listctrl") {
      widget->setFocusPolicy(c.kind == "button" || c.kind == "defbutton" ? Qt::ClickFocus : Qt::NoFocus);
    }
    // The host keeps the placeholder window alive with the widget until a member takes the control
    // over.
    if (auto* host = platform_detail::WndHost::Of(widget)) host->AdoptPlaceholder(std::move(plan.wnd));
  }
}

INT_PTR CDialog::DoModal() {
  // A window that already exists means the dialog is running, so a second run is refused.
  if (GetSafeHwnd() != nullptr) return -1;
  if (!Build()) return -1;
  ended_ = false;
  result_ = IDCANCEL;
  QWidget* w = GetSafeHwnd();
  // The nonzero result of OnInitDialog asks for the focus on the first control; the handler may
  // also have ended or destroyed the dialog, which is checked next.
  const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
  if (!ended_ && GetSafeHwnd() != nullptr) {
    w->setWindowModality(Qt::ApplicationModal);
    CenterWindow(m_pParentWnd);
    w->show();
    if (focusDefault) {
      w->activateWindow();
      FocusFirstControl(w);
    }
    QEventLoop loop;
    loop_ = &loop;
    // An EndDialog that came before exec could not stop a loop that was not running yet, so the
    // flag is tested here.
    if (!ended_) loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  // Read before DestroyWindow; after the window is gone the object can run again.
  const int result = result_;
  DestroyWindow();
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (GetSafeHwnd() != nullptr) return FALSE;
  // A different id drops the held template so that Build loads the new one.
  if (templateId_ != templateId) template_.reset();
  templateId_ = templateId;
  if (parent != nullptr) m_pParentWnd = parent;
  if (!Build()) return FALSE;
  ended_ = false;
  const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
  // OnInitDialog may have destroyed the window.
  if (GetSafeHwnd() == nullptr) return FALSE;
  // Without the "visible" style the caller has to show the window itself.
  if (template_->HasStyle("visible")) {
    GetSafeHwnd()->show();
    if (focusDefault) FocusFirstControl(GetSafeHwnd());
  }
  return TRUE;
}

BOOL CDialog::Create(const DialogTemplate& tmpl, CWnd* parent) {
  if (GetSafeHwnd() != nullptr) return FALSE;
  template_ = tmpl;
  return Create(static_cast<UINT>(tmpl.number), parent);
}

void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  // A modeless dialog stays alive but hidden until DestroyWindow.
  if (GetSafeHwnd() != nullptr) GetSafeHwnd()->hide();
  if (loop_ != nullptr) loop_->exit(result);
}

BOOL CDialog::DestroyWindow() {
  // Destroying during a modal run marks it ended and leaves the loop with the current result, so
  // DoModal returns.
  if (loop_ != nullptr) {
    ended_ = true;
    loop_->exit(result_);
  }
  return CWnd::DestroyWindow();
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  // Failed is set when a data exchange or validation refused a value.
  return dx.Failed() ? FALSE : TRUE;
}

void CDialog::MapDialogRect(RECT* rect) const {
  // Uses the units from the last Build.
  if (rect != nullptr) *rect = DialogUnitsToPixels(*rect, base_);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control != nullptr && control->GetSafeHwnd() != nullptr) control->GetSafeHwnd()->setFocus(Qt::TabFocusReason);
}

void CDialog::NextDlgCtrl() const {
  if (QWidget* f = QApplication::focusWidget(); f != nullptr && GetSafeHwnd() != nullptr && GetSafeHwnd()->isAncestorOf(f)) {
    f->nextInFocusChain()->setFocus(Qt::TabFocusReason);
  }
}

void CDialog::PrevDlgCtrl() const {
  if (QWidget* f = QApplication::focusWidget(); f != nullptr && GetSafeHwnd() != nullptr && GetSafeHwnd()->isAncestorOf(f)) {
    f->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
  }
}

BOOL CDialog::OnInitDialog() {
  // Loads the members into the controls; TRUE asks DoModal and Create to focus the first control.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A refused value keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN || GetSafeHwnd() == nullptr) return FALSE;
  // Only keys meant for this dialog or its controls.
  if (msg->hwnd == nullptr || msg->hwnd->window() != GetSafeHwnd()) return FALSE;
  if (msg->wParam == VK_ESCAPE) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
  }
  if (msg->wParam == VK_RETURN) {
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused != nullptr && GetSafeHwnd()->isAncestorOf(focused)) {
      // A disabled focused button still swallows the Enter.
      if (focused->isEnabled()) focused->click();
      return TRUE;
    }
    // A multi-line edit keeps its Enter.
    CWnd* f = CWnd::GetFocus();
    if (dynamic_cast<CEdit*>(f) != nullptr && (f->GetStyle() & ES_MULTILINE)) return FALSE;
    CWnd* def = GetDlgItem(static_cast<int>(defId_));
    // A disabled default button swallows Enter. With no control of that id the command is still
    // sent, with a null handle, so IDOK still reaches OnOK.
    if (def != nullptr && !def->IsWindowEnabled()) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(defId_, BN_CLICKED), reinterpret_cast<LPARAM>(def != nullptr ? def->GetSafeHwnd() : nullptr));
    return TRUE;
  }
  return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A WM_INITDIALOG entry in the message map wins with its own result; otherwise the virtual
  // OnInitDialog answers.
  if (message == WM_INITDIALOG) {
    MessageArgs a;
    a.message = message;
    LRESULT r = 0;
    if (DispatchToMap(a, &r)) return r;
    return OnInitDialog();
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // The close box goes through IDCANCEL so that an OnCancel override decides; returning 0 keeps
    // the base class from closing the window.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 0;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}
