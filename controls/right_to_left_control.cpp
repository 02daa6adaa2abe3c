/*
 * Reads the widget's layout direction; a control without a window counts as left to right.
 */
#include "controls/right_to_left_control.h"

#include <QWidget>

namespace quandle {

bool RunsRightToLeft(const CWnd& control) {
  const QWidget* widget = control.GetSafeHwnd();
  return widget != nullptr && widget->layoutDirection() == Qt::RightToLeft;
}

}  // namespace quandle
