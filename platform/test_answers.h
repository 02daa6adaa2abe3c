// For tests of windows and dialogs: stand-ins for the modal desktop dialogs, the shell and the
// bitmap resources. Each object installs itself as the handler while it lives (restoring the
// previous one after) and records every request; the dialogs and the shell answer from a queue of
// prepared answers (a default when the queue is empty). User-interface thread only.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap_resources.h"
#include "platform/file_dialog.h"
#include "platform/folder_dialog.h"
#include "platform/message_box.h"
#include "platform/shell.h"

// Message boxes: answers IDOK (or IDYES for Yes/No boxes) unless told otherwise.
class MessageBoxAnswers {
 public:
  MessageBoxAnswers() {
    previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
      shown.push_back(r);
      if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
      }
      const UINT buttons = r.type & MB_TYPEMASK;
      return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    });
  }
  ~MessageBoxAnswers() { SetMessageBoxHandler(std::move(previous_)); }
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

  std::deque<int> answers;
  std::vector<MessageBoxRequest> shown;

 private:
  MessageBoxHandler previous_;
};

// File dialogs: cancelled unless an answer is queued.
class FileDialogAnswers {
 public:
  FileDialogAnswers() {
    previous_ = SetFileDialogHandler([this](const FileDialogRequest& r) {
      shown.push_back(r);
      if (answers.empty()) return FileDialogAnswer{};
      FileDialogAnswer a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  ~FileDialogAnswers() { SetFileDialogHandler(std::move(previous_)); }
  FileDialogAnswers(const FileDialogAnswers&) = delete;
  FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

  // Queues a choice of `paths` (an empty list queues a cancel).
  void Choose(std::vector<std::string> paths) {
    FileDialogAnswer a;
    a.accepted = !paths.empty();
    a.paths = std::move(paths);
    answers.push_back(std::move(a));
  }

  std::deque<FileDialogAnswer> answers;
  std::vector<FileDialogRequest> shown;

 private:
  FileDialogHandler previous_;
};

// Folder browsers: cancelled unless an answer is queued.
class FolderDialogAnswers {
 public:
  FolderDialogAnswers() {
    previous_ = SetFolderDialogHandler([this](const FolderDialogRequest& r) -> std::optional<std::string> {
      shown.push_back(r);
      if (answers.empty()) return std::nullopt;
      std::optional<std::string> a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  ~FolderDialogAnswers() { SetFolderDialogHandler(std::move(previous_)); }
  FolderDialogAnswers(const FolderDialogAnswers&) = delete;
  FolderDialogAnswers& operator=(const FolderDialogAnswers&) = delete;

  std::deque<std::optional<std::string>> answers;
  std::vector<FolderDialogRequest> shown;

 private:
  FolderDialogHandler previous_;
};

// The shell: records what would have been opened; succeeds unless a result is queued.
class ShellOpenRecorder {
 public:
  ShellOpenRecorder() {
    previous_ = SetShellOpenHandler([this](const std::string& target) {
      opened.push_back(target);
      if (results.empty()) return SHELL_OPEN_OK;
      const int r = results.front();
      results.pop_front();
      return r;
    });
  }
  ~ShellOpenRecorder() { SetShellOpenHandler(std::move(previous_)); }
  ShellOpenRecorder(const ShellOpenRecorder&) = delete;
  ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

  std::deque<int> results;
  std::vector<std::string> opened;

 private:
  ShellOpenHandler previous_;
};

// Bitmap resources: the pictures `pictures` gives (a null image: no such bitmap) instead of the
// program's own.
class BitmapResourceAnswers {
 public:
  explicit BitmapResourceAnswers(std::function<QImage(UINT id)> pictures) : pictures_(std::move(pictures)) {
    previous_ = SetBitmapResourceHandler([this](UINT id) {
      requested.push_back(id);
      return pictures_ ? pictures_(id) : QImage();
    });
  }
  ~BitmapResourceAnswers() { SetBitmapResourceHandler(std::move(previous_)); }
  BitmapResourceAnswers(const BitmapResourceAnswers&) = delete;
  BitmapResourceAnswers& operator=(const BitmapResourceAnswers&) = delete;

  std::vector<UINT> requested;

 private:
  std::function<QImage(UINT id)> pictures_;
  BitmapResourceHandler previous_;
};
