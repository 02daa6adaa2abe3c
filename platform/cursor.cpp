/*
 * Maps cursor and icon requests onto Qt objects held in function-local statics, so the pointers
 * handed out as HCURSOR and HICON stay valid until the process ends. SetCursor applies a cursor to
 * the widget the window layer names as the cursor target, or else to the widget under the mouse.
 * It remembers the last request so it can return it as the previous one.
 */
#include "platform/cursor.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QWidget>
#include <deque>
#include <map>

#include "platform/bitmap_resources.h"
#include "platform/wnd_host.h"

HCURSOR LoadCursor(void* /*instance*/, int id) {
  static const std::map<int, QCursor> cursors = {
      {IDC_ARROW, QCursor(Qt::ArrowCursor)},     {IDC_IBEAM, QCursor(Qt::IBeamCursor)},
      {IDC_WAIT, QCursor(Qt::WaitCursor)},       {IDC_CROSS, QCursor(Qt::CrossCursor)},
      {IDC_SIZEALL, QCursor(Qt::SizeAllCursor)}, {IDC_NO, QCursor(Qt::ForbiddenCursor)},
      {IDC_SIZEWE, QCursor(Qt::SizeHorCursor)},
      {IDC_HAND, QCursor(Qt::PointingHandCursor)},
  };
  const auto it = cursors.find(id);
  return it != cursors.end() ? &it->second : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  QWidget* target = platform_detail::CursorTarget();
  if (target == nullptr) target = QApplication::widgetAt(QCursor::pos());
  // current records the last request even when no widget took it. The next call therefore returns
  // what was asked for, not what is on screen.
  static const QCursor* current = nullptr;
  const QCursor* previous = current;
  current = cursor;
  if (target != nullptr && cursor != nullptr) target->setCursor(*cursor);
  return previous;
}

HCURSOR CopyCursor(HCURSOR cursor) {
  if (cursor == nullptr) return nullptr;
  // A deque, because push_back never moves existing elements, so pointers to earlier copies stay
  // valid.
  static std::deque<QCursor> copies;
  copies.push_back(*cursor);
  return &copies.back();
}

HICON LoadIconResource(UINT id) {
  // One icon object per number for the life of the process, so that handles given out stay
  // valid; its picture is looked up again on each call.
  static std::map<UINT, QIcon> icons;
  const QString iconPath = QStringLiteral(":/icons/%1.png").arg(id);
  QIcon icon;
  if (QFile::exists(iconPath)) {
    icon = QIcon(iconPath);
  } else if (const QImage bitmap = FindBitmapResource(id); !bitmap.isNull()) {
    icon = QIcon(QPixmap::fromImage(bitmap));
  }
  if (icon.isNull()) return nullptr;
  QIcon& kept = icons[id];
  kept = icon;
  return &kept;
}
