/*
 * Shows the folder browser through a replaceable handler kept in a function-local static:
 * BrowseForFolder builds a request from its arguments and passes it to the installed handler, or
 * to the Qt dialog when none is set.
 */
#include "platform/folder_dialog.h"

#include <QDir>
#include <QFileDialog>

#include "platform/wnd.h"

namespace {

FolderDialogHandler& Handler() {
  static FolderDialogHandler handler;
  return handler;
}

std::optional<std::string> StandardDialog(const FolderDialogRequest& r) {
  const QString start = r.initialFolder.empty() ? QDir::homePath() : QString::fromStdString(r.initialFolder);
  const QString chosen = QFileDialog::getExistingDirectory(r.owner != nullptr ? r.owner->window() : nullptr,
                                                           QString::fromStdString(r.title), start,
                                                           QFileDialog::ShowDirsOnly);
  // Qt returns empty text on cancel, which becomes no answer; a chosen folder is normalised by
  // cleanPath.
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::cleanPath(chosen).toStdString();
}

}  // namespace

FolderDialogHandler SetFolderDialogHandler(FolderDialogHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title, const std::string& initialFolder) {
  FolderDialogRequest r;
  r.owner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  r.title = title;
  r.initialFolder = initialFolder;
  if (Handler()) return Handler()(r);
  return StandardDialog(r);
}
