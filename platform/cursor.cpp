#include "platform/cursor.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <deque>
#include <map>

#include "platform/wnd_host.h"

HCURSOR LoadCursor(void* /*instance*/, int id) {
  static const std::map<int, QCursor> cursors = {
      {IDC_ARROW, QCursor(Qt::ArrowCursor)},     {IDC_IBEAM, QCursor(Qt::IBeamCursor)},
      {IDC_WAIT, QCursor(Qt::WaitCursor)},       {IDC_CROSS, QCursor(Qt::CrossCursor)},
      {IDC_SIZEALL, QCursor(Qt::SizeAllCursor)}, {IDC_NO, QCursor(Qt::ForbiddenCursor)},
      {IDC_HAND, QCursor(Qt::PointingHandCursor)},
  };
  const auto it = cursors.find(id);
  return it != cursors.end() ? &it->second : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  QWidget* target = platform_detail::CursorTarget();
  if (target == nullptr) target = QApplication::widgetAt(QCursor::pos());
  static const QCursor* current = nullptr;
  const QCursor* previous = current;
  current = cursor;
  if (target != nullptr && cursor != nullptr) target->setCursor(*cursor);
  return previous;
}

HCURSOR CopyCursor(HCURSOR cursor) {
  if (cursor == nullptr) return nullptr;
  static std::deque<QCursor> copies;
  copies.push_back(*cursor);
  return &copies.back();
}

HICON LoadIconResource(UINT id) {
  static std::map<UINT, QIcon> icons;
  if (auto it = icons.find(id); it != icons.end()) return &it->second;
  for (const QString& path : {QStringLiteral(":/icons/%1.png").arg(id), QStringLiteral(":/bitmaps/%1.png").arg(id)}) {
    if (QFile::exists(path)) return &icons.emplace(id, QIcon(path)).first->second;
  }
  return nullptr;
}
