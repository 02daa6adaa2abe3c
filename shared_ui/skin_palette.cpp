/*
 * Sets the Fusion style and one palette, built from the skin's tones, for the whole application,
 * so every standard widget, message box and file dialog takes the dark colours.
 */
#include "shared_ui/skin_palette.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

using namespace skin_tones;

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
  // The bevel shades come from the raised tone, made 30% and 15% lighter.
  p.setColor(QPalette::Light, kRaised.lighter(130));
  p.setColor(QPalette::Midlight, kRaised.lighter(115));
  p.setColor(QPalette::Mid, kPanel);
  p.setColor(QPalette::Dark, kOutline);
  p.setColor(QPalette::Shadow, kOutline);
  // Only the three text roles change for disabled widgets; every other role keeps its active
  // colour.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, kDimText);
  }
  QApplication::setPalette(p);
}
