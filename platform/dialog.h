// CDialog: a window built from a dialog template (dialog_template.h), run modally with DoModal
// or shown modeless with Create. Building makes the window at the template's size in pixels
// (dialog_units.h) and one control per template row, each with a layer-owned CWnd of its
// framework class (CStatic, CButton, CEdit, ...) until a member takes it over in
// DoDataExchange (DDX_Control) or with SubclassDlgItem. Then WM_INITDIALOG runs OnInitDialog,
// whose base version loads the members into the controls (UpdateData(FALSE)).
//
// DoModal runs a nested event loop until EndDialog; every timer of every window keeps firing
// meanwhile (the owner's included) and other windows of the program take no input. When it
// returns the window is gone (GetSafeHwnd() is nullptr) and the object can run again.
// The keys of a dialog: Esc sends IDCANCEL, Enter presses the focused push button or else sends
// the default button's id (the template's defbutton, else IDOK); IDOK runs OnOK (UpdateData(TRUE),
// then EndDialog(IDOK)), IDCANCEL runs OnCancel (EndDialog(IDCANCEL)); the close box sends
// WM_CLOSE, which becomes IDCANCEL. A "popup" template without the "caption" style makes a
// frameless window. A skinned template ("skinscale") lays out at the skin's scale
// (platform/skin_scale.h) whatever fonts are installed; BaseUnits() tells which units it used.
// User-interface thread only.
#pragma once

#include <optional>

#include "platform/data_exchange.h"
#include "platform/dialog_template.h"
#include "platform/dialog_units.h"
#include "platform/wnd.h"

class QEventLoop;

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  // A dialog from a template held as data.
  explicit CDialog(const DialogTemplate& tmpl, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog; returns the EndDialog result, or -1 when the window cannot be made (no
  // such template).
  virtual INT_PTR DoModal();
  // Shows the dialog without a modal run.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(const DialogTemplate& tmpl, CWnd* parent = nullptr);
  using CWnd::Create;
  void EndDialog(int result);
  BOOL DestroyWindow() override;

  // Moves the data between the controls and the members: TRUE = controls -> members (with
  // validation; FALSE when a value is refused), FALSE = members -> controls.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // Converts a rectangle from this dialog's units to pixels.
  void MapDialogRect(RECT* rect) const;
  DialogBaseUnits BaseUnits() const { return base_; }
  const DialogTemplate* Template() const { return template_ ? &*template_ : nullptr; }
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void SetDefID(UINT id) { defId_ = id; }
  DWORD GetDefID() const { return defId_; }

  CWnd* m_pParentWnd = nullptr;

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);

  QWidget* CreateWidget(QWidget* parent, DWORD style, DWORD exStyle) override;
  WidgetKind GetWidgetKind() const override { return WidgetKind::Dialog; }

  UINT templateId_ = 0;

  DECLARE_MESSAGE_MAP()

 private:
  bool Build();
  void CreateControls();

  std::optional<DialogTemplate> template_;
  DialogBaseUnits base_;
  UINT defId_ = IDOK;
  int result_ = IDCANCEL;
  bool ended_ = false;
  QEventLoop* loop_ = nullptr;
};
