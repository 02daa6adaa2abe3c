/*
 * Gives the classic pen, brush and font objects a Qt form: each Create call only records its
 * arguments and marks the object valid, and ToQt or the stored QFont turns them into what a
 * painter uses. Fonts pass through SubstituteFontFace so Windows face names map to an installed
 * family. The stock objects, system colours and system brushes come from process-wide statics and
 * the application palette.
 */
#include "platform/gdi_objects.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cctype>

// Only red, green and blue carry over; alpha is dropped.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  style_ = style;
  width_ = width;
  color_ = color;
  valid_ = true;
  return TRUE;
}

QPen CPen::ToQt() const {
  // PS_NULL draws nothing; a width below 1 becomes 1, and any style other than dash or dot draws
  // solid.
  if (style_ == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ToQColor(color_));
  pen.setWidth(std::max(1, width_));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (style_ == PS_DASH) pen.setStyle(Qt::DashLine);
  if (style_ == PS_DOT) pen.setStyle(Qt::DotLine);
  return pen;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  color_ = color;
  null_ = false;
  valid_ = true;
  return TRUE;
}

BOOL CBrush::CreateNullBrush() {
  null_ = true;
  valid_ = true;
  return TRUE;
}

QBrush CBrush::ToQt() const { return null_ ? QBrush(Qt::NoBrush) : QBrush(ToQColor(color_)); }

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Pixel size for a LOGFONT height: negative = em height; positive = cell height (ascent +
// descent), converted with the face's own proportions.
void ApplyHeight(QFont& font, LONG height) {
  // A height of 0 leaves the font's size as it was.
  if (height < 0) {
    font.setPixelSize(static_cast<int>(-height));
  } else if (height > 0) {
    font.setPixelSize(static_cast<int>(height));
    const QFontMetrics fm(font);
    if (fm.height() > 0) {
      // The em size is scaled so the cell comes out at the asked height: asking 20 pixels where a
      // 20-pixel em measures 24 high gives 20 * 20 / 24, about 17.
      font.setPixelSize(std::max(1, MulDiv(static_cast<int>(height), static_cast<int>(height), fm.height())));
    }
  }
}

}  // namespace

QString SubstituteFontFace(const std::string& face) {
  static const std::array<const char*, 9> kWindowsFaces = {
      "ms shell dlg", "ms shell dlg 2", "microsoft sans serif", "ms sans serif", "tahoma",
      "segoe ui",     "arial",          "system",               "ms ui gothic"};
  const std::string lower = Lower(face);
  // An empty face or any listed Windows face, matched ignoring case, is replaced; any other face
  // name is used as given.
  const bool windowsFace =
      face.empty() || std::find(kWindowsFaces.begin(), kWindowsFaces.end(), lower) != kWindowsFaces.end();
  if (!windowsFace) return QString::fromStdString(face);
  // The replacement is chosen once, at the first call, from the families installed then; with
  // neither candidate it is the generic Sans Serif.
  static const QString installed = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : {"DejaVu Sans", "Noto Sans"}) {
      if (families.contains(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
    }
    return QString::fromLatin1("Sans Serif");
  }();
  return installed;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  if (lf == nullptr) return FALSE;
  // log_ keeps the LOGFONT as passed, not the substituted face, so GetLogFont returns the caller's
  // values.
  log_ = *lf;
  QFont font(SubstituteFontFace(lf->lfFaceName));
  ApplyHeight(font, lf->lfHeight);
  // Weights from 600 up are bold; all others are normal.
  font.setWeight(lf->lfWeight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(lf->lfItalic != 0);
  font.setUnderline(lf->lfUnderline != 0);
  font.setStrikeOut(lf->lfStrikeOut != 0);
  font_ = font;
  valid_ = true;
  return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, const char* faceName) {
  LOGFONT lf;
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  // Weight 0 stands for normal.
  lf.lfWeight = nWeight == 0 ? FW_NORMAL : nWeight;
  lf.lfItalic = bItalic;
  lf.lfUnderline = bUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet;
  lf.lfOutPrecision = nOutPrecision;
  lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality;
  lf.lfPitchAndFamily = nPitchAndFamily;
  lf.lfFaceName = faceName != nullptr ? faceName : "";
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, const char* faceName) {
  LOGFONT lf;
  // The size is in tenths of a point at 96 dots per inch: 90 gives -MulDiv(90, 96, 720) = -12, an
  // em of 12 pixels.
  lf.lfHeight = -MulDiv(nPointSize, 96, 720);
  lf.lfFaceName = faceName != nullptr ? faceName : "";
  return CreateFontIndirect(&lf);
}

BOOL CFont::FromQt(const QFont& font) {
  font_ = font;
  log_ = LOGFONT{};
  const QFontInfo info(font);
  // Here log_ is rebuilt from what the font resolved to, with a negative (em) height.
  log_.lfHeight = -info.pixelSize();
  log_.lfWeight = info.bold() ? FW_BOLD : FW_NORMAL;
  log_.lfItalic = info.italic() ? 1 : 0;
  log_.lfUnderline = font.underline() ? 1 : 0;
  log_.lfStrikeOut = font.strikeOut() ? 1 : 0;
  log_.lfFaceName = info.family().toStdString();
  valid_ = true;
  return TRUE;
}

int CFont::GetLogFont(LOGFONT* lf) const {
  // Returns 0 for a font never created.
  if (lf == nullptr || !valid_) return 0;
  *lf = log_;
  return static_cast<int>(sizeof(LOGFONT));
}

HGDIOBJ GetStockObject(int which) {
  // The stock objects are statics built at the first call and live for the process; callers get
  // pointers to them, and unknown kinds get nullptr.
  static CBrush white(RGB(255, 255, 255)), ltgray(RGB(192, 192, 192)), gray(RGB(128, 128, 128)),
      black(RGB(0, 0, 0));
  static CBrush hollow = [] {
    CBrush b;
    b.CreateNullBrush();
    return b;
  }();
  static CPen whitePen(PS_SOLID, 1, RGB(255, 255, 255)), blackPen(PS_SOLID, 1, RGB(0, 0, 0)),
      nullPen(PS_NULL, 0, 0);
  static CFont guiFont = [] {
    CFont f;
    f.CreatePointFont(90, "MS Shell Dlg");
    return f;
  }();
  switch (which) {
    case WHITE_BRUSH: return &white;
    case LTGRAY_BRUSH: return &ltgray;
    case GRAY_BRUSH: return &gray;
    case BLACK_BRUSH: return &black;
    case NULL_BRUSH: return &hollow;
    case WHITE_PEN: return &whitePen;
    case BLACK_PEN: return &blackPen;
    case NULL_PEN: return &nullPen;
    case DEFAULT_GUI_FONT:
    // Both font kinds share the one 9-point font.
    case SYSTEM_FONT: return &guiFont;
    default: return nullptr;
  }
}

COLORREF GetSysColor(int index) {
  // Colours are read from the current application palette at each call; an unknown index gives
  // black.
  const QPalette pal = QApplication::palette();
  switch (index) {
    case COLOR_WINDOW: return FromQColor(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(pal.color(QPalette::Text));
    case COLOR_HIGHLIGHT: return FromQColor(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(pal.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return FromQColor(pal.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(pal.color(QPalette::Dark));
    case COLOR_GRAYTEXT: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromQColor(pal.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return FromQColor(pal.color(QPalette::Light));
    default: return RGB(0, 0, 0);
  }
}

HBRUSH GetSysColorBrush(int index) {
  // One brush per index, kept for the life of the process like the system's own.
  static std::array<CBrush, 32> brushes;
  if (index < 0 || index >= static_cast<int>(brushes.size())) return nullptr;
  // Re-created at every call, so the brush follows the palette's current colour.
  brushes[static_cast<size_t>(index)].CreateSolidBrush(GetSysColor(index));
  return &brushes[static_cast<size_t>(index)];
}
