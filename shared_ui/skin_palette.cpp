#include "shared_ui/skin_palette.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {
// The skin's tones (the same as the artwork's palette).
const QColor kPanel(46, 53, 63);
const QColor kField(38, 44, 52);
const QColor kRaised(62, 72, 82);
const QColor kText(232, 234, 238);
const QColor kDimText(140, 148, 160);
const QColor kAccent(255, 156, 0);
const QColor kOnAccent(36, 40, 47);
const QColor kOutline(20, 23, 28);
}  // namespace

void ApplySkinPalette() {
  // Fusion draws every widget from the palette alone, whatever desktop theme the machine has.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QPalette p;
  p.setColor(QPalette::Window, kPanel);
  p.setColor(QPalette::WindowText, kText);
  p.setColor(QPalette::Base, kField);
  p.setColor(QPalette::AlternateBase, kPanel);
  p.setColor(QPalette::Text, kText);
  p.setColor(QPalette::PlaceholderText, kDimText);
  p.setColor(QPalette::Button, kRaised);
  p.setColor(QPalette::ButtonText, kText);
  p.setColor(QPalette::BrightText, kAccent);
  p.setColor(QPalette::Highlight, kAccent);
  p.setColor(QPalette::HighlightedText, kOnAccent);
  p.setColor(QPalette::ToolTipBase, kField);
  p.setColor(QPalette::ToolTipText, kText);
  p.setColor(QPalette::Link, kAccent);
  p.setColor(QPalette::Light, kRaised.lighter(130));
  p.setColor(QPalette::Midlight, kRaised.lighter(115));
  p.setColor(QPalette::Mid, kPanel);
  p.setColor(QPalette::Dark, kOutline);
  p.setColor(QPalette::Shadow, kOutline);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, kDimText);
  }
  QApplication::setPalette(p);
}
