// STUB until the progress dialog lands.
#pragma once
#include <string>
#include "app/program.h"
#include "platform/dialog.h"
namespace quandle {
class ProgressOwner {
 public:
  virtual void CancelJob() = 0;
  virtual void KillJobTimer() = 0;
  virtual void SetOpenFolderWhenDone(bool) = 0;
 protected:
  ~ProgressOwner() = default;
};
}
class CAVConvertDlg : public CDialog {
 public:
  explicit CAVConvertDlg(quandle::Program) : CDialog(129) {}
  void SetOwner(quandle::ProgressOwner* o) { owner_ = o; }
  void CloseRoutine() { if (owner_) { owner_->CancelJob(); owner_->KillJobTimer(); } EndDialog(IDOK); }
  void SetFileText(const std::string&) {}
  void SetTotalText(const std::string&) {}
  void SetFilePercent(int) {}
  void SetTotalPercent(int) {}
  bool IsRunning() const { return GetSafeHwnd() != nullptr; }
 private:
  quandle::ProgressOwner* owner_ = nullptr;
};
