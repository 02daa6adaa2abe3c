// Pens, brushes and fonts: the drawing attributes a CDC selects. Each object is a plain value
// owned by whoever declares it (window members, locals); selecting one into a CDC makes the DC
// refer to it until another is selected, so it must outlive that selection, as the windows'
// drawing code already arranges. A handle (HPEN, HBRUSH, HFONT) is a pointer to the object.
// User-interface thread only (fonts need the running QApplication).
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>
#include <string>

#include "platform/types.h"

class CGdiObject {
 public:
  virtual ~CGdiObject() = default;
  // True once the object was created (and not deleted since).
  bool IsValid() const { return valid_; }
  void* GetSafeHandle() const { return valid_ ? const_cast<CGdiObject*>(this) : nullptr; }
  virtual BOOL DeleteObject() {
    const bool was = valid_;
    valid_ = false;
    return was ? TRUE : FALSE;
  }

 protected:
  bool valid_ = false;
};
using HGDIOBJ = CGdiObject*;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  operator CPen*() { return this; }
  // The Qt pen (width 0 draws one pixel; PS_NULL: no pen).
  QPen ToQt() const;
  COLORREF Color() const { return color_; }

 private:
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = RGB(0, 0, 0);
};
using HPEN = CPen*;

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  // A brush that paints nothing (the null / hollow brush).
  BOOL CreateNullBrush();
  bool IsNull() const { return null_; }
  COLORREF Color() const { return color_; }
  QBrush ToQt() const;
  operator CBrush*() { return this; }

 private:
  COLORREF color_ = RGB(255, 255, 255);
  bool null_ = false;
};
using HBRUSH = CBrush*;

// Font description (lfHeight < 0: character height in pixels; > 0: cell height in pixels;
// 0: default size). Text is UTF-8.
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  std::string lfFaceName;
};
using LPLOGFONT = LOGFONT*;
inline constexpr BYTE DEFAULT_CHARSET = 1;

class CFont : public CGdiObject {
 public:
  CFont() = default;
  BOOL CreateFontIndirect(const LOGFONT* lf);
  // nHeight etc. as LOGFONT; the face name is substituted when it names a Windows font.
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                  BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                  BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                  const char* faceName);
  // nPointSize in tenths of a point (90 = 9 pt), at 96 dots per inch.
  BOOL CreatePointFont(int nPointSize, const char* faceName);
  // Adopts a Qt font (the layer uses this for a widget's font).
  BOOL FromQt(const QFont& font);
  int GetLogFont(LOGFONT* lf) const;
  QFont ToQt() const { return font_; }
  operator CFont*() { return this; }

 private:
  QFont font_;
  LOGFONT log_;
};
using HFONT = CFont*;

// Stock objects (never deleted).
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int DEFAULT_GUI_FONT = 17;
inline constexpr int SYSTEM_FONT = 13;
HGDIOBJ GetStockObject(int which);

// System colours (GetSysColor / GetSysColorBrush).
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// The installed face used for a face name of the Windows dialogs ("MS Shell Dlg",
// "Microsoft Sans Serif", "Tahoma", ...): "DejaVu Sans" or, without it, "Noto Sans". Other names
// pass through unchanged.
QString SubstituteFontFace(const std::string& face);

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
