// Data exchange between a dialog's controls and its members, in the dialog's DoDataExchange.
// One CDataExchange per UpdateData: m_bSaveAndValidate TRUE copies controls -> members (and
// validates; a refused value shows a message, puts the focus on the control and fails the whole
// exchange), FALSE copies members -> controls. DDX_Control binds a member control object to the
// template control of that id the first time (subclassing). Text is UTF-8.
// User-interface thread only.
#pragma once

#include <string>

#include "platform/types.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  // The control `id` of the dialog (nullptr when there is none); remembered for Fail.
  CWnd* PrepareCtrl(int id);
  // Marks the exchange failed (the focus goes to the last prepared control).
  void Fail();
  bool Failed() const { return failed_; }

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

 private:
  CWnd* last_ = nullptr;
  bool failed_ = false;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// Whole numbers; a text that is not one is refused ("Please enter an integer.").
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
// Numbers; a text that is not one is refused ("Please enter a number.").
void DDX_Text(CDataExchange* dx, int id, double& value);
// Check box: 0 unchecked, 1 checked.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked radio button of the group that starts at `id` (-1: none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Selected index of a combo box (-1: none).
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Text of a combo box (an editable one's text; a list's selected entry).
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
// Position of a track bar.
void DDX_Slider(CDataExchange* dx, int id, int& value);
