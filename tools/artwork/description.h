// The skin description (skin.txt) as data: dialog-unit factors, the palette, the looks of faces,
// the windows with their background pictures, and one row per bitmap resource.
// Sizes and control rectangles come from the programs' dialog templates
// (res/<program>/dialogs/<number>.dlg, read with the platform's template parser): a window names
// its template, a label or a placed bitmap names its control, so the artwork cannot drift from the
// layout. The factors must equal the layout's skin scale (platform/skin_scale.h).
// LoadDescription parses the file once; the renderer and main only read the result.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace artwork {

// Pixels per dialog unit, horizontally and vertically.
struct Factor {
  double x = 1.0;
  double y = 1.0;
};

// Colours of one style in one state.
struct Look {
  QColor fill;
  QColor rim;
  QColor ink;
  QColor bar;  // invalid when the look has no accent bar
};

// A control with a solid background colour, used to check the picture under it.
struct LabelEntry {
  QString id;
  QColor colour;
  QRectF du;
  int line = 0;
};

// One painting step of a background picture: the directive and its words (after the window id).
struct PaintOp {
  QString op;
  QStringList args;
  int line = 0;
};

struct WindowEntry {
  QString id;
  QString dialog;  // "<program>/<number>": the template it is the picture of
  Factor factor;
  double widthDu = 0;
  double heightDu = 0;
  QString from;  // another window whose picture this one stretches (empty: its own ops)
  QList<PaintOp> ops;
  QStringList outputs;  // paths under the res folder
  QList<LabelEntry> labels;
  int line = 0;

  int Px(double du) const;   // horizontal dialog units to pixels
  int Py(double du) const;   // vertical dialog units to pixels
  QSize PixelSize() const;
  QRect PixelRect(const QRectF& du) const;
};

struct BitmapEntry {
  QStringList programs;  // "sound", "clip"
  int number = 0;
  QString window;        // empty for bitmaps placed by size alone (thumb, checks)
  int control = 0;       // the control it is the face of (0: none)
  QRectF du;             // the control's rectangle (a channel's height is NaN: it has h=)
  QString kind;
  QString style;
  QString state;
  QString icon;          // empty for none
  QHash<QString, QString> options;
  int line = 0;

  QString Option(const QString& key, const QString& fallback = QString()) const;
  double NumberOption(const QString& key, double fallback) const;
};

// The application icon of one program: its logo glyph on the accent tile, one square PNG per
// size (res/<program>/icons/app-<size>.png, installed into the hicolor theme).
struct IconEntry {
  QString program;  // "sound", "clip"
  QString glyph;
  QList<int> sizes;  // pixels
  int line = 0;

  QString Path(int size) const;  // relative to the res folder
};

struct Description {
  QString path;
  QHash<QString, Factor> factors;
  QHash<QString, QColor> colours;
  QHash<QString, Look> looks;       // key "style/state"
  QList<WindowEntry> windows;        // in file order
  QList<BitmapEntry> bitmaps;        // in file order
  QList<IconEntry> icons;            // in file order

  const WindowEntry* Window(const QString& id) const;
  // A palette name or "r,g,b"; invalid QColor when neither.
  QColor Colour(const QString& word) const;
};

// Reads and checks the description, with the dialog templates under `res`
// (<res>/<program>/dialogs/<number>.dlg). On failure returns false and sets *error to
// "file:line: what".
bool LoadDescription(const QString& path, const QString& res, Description* out, QString* error);

}  // namespace artwork
