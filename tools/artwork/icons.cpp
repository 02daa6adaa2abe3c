/*
 * Paints named glyphs as vector drawings on a 24-unit grid. DrawGlyph looks a name up in a table
 * built once, maps the painter so the grid fills the box, and hands the drawer a Pen holding the
 * painter, the ink, the ground colour and a stroke width. Drawers share helper shapes such as
 * badges, pages, folders and arrow heads. DrawIcon lays out "a+b" by calling DrawGlyph once per
 * part, and save/restore around each glyph hands the painter back unchanged.
 */
#include "icons.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>

namespace artwork {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Drawing context of one glyph: the painter is already mapped to the 24-unit grid.
struct Pen {
  // Held by reference, so a Pen must not outlive the painter it was built from.
  QPainter& p;
  QColor ink;
  QColor ground;
  // DrawGlyph sets this to at least 2 grid units; explicit widths passed to Line, Path or Ring
  // bypass that floor.
  double stroke;  // line width in grid units

  // A width of 0 means the Pen's stroke. NoBrush is set so a fill left on the painter by a
  // previous step does not fill the polyline.
  void Line(const QPolygonF& points, double width = 0) const {
    p.setPen(QPen(ink, width > 0 ? width : stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points);
  }
  // Always uses the Pen's stroke; drawPolygon joins the last point back to the first.
  void Closed(const QPolygonF& points) const {
    p.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(points);
  }
  void Path(const QPainterPath& path, double width = 0) const {
    p.setPen(QPen(ink, width > 0 ? width : stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  // Filled shape with slightly rounded corners (a thin pen of the same colour).
  void Solid(const QPolygonF& points, double round = 1.2) const {
    // The pen is half outside the points, so a `round` of 1.2 grows the shape by 0.6 units and
    // rounds its corners.
    p.setPen(QPen(ink, round, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPolygon(points);
  }
  // No pen, so the filled outline is exactly the path; the path's own fill rule decides any holes.
  void SolidPath(const QPainterPath& path) const {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(path);
  }
  // Takes its own colour so callers can paint `ground` to erase what lies below.
  void Disc(const QPointF& c, double r, const QColor& colour) const {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
  }
  void Ring(const QPointF& c, double r, double width = 0) const {
    p.setPen(QPen(ink, width > 0 ? width : stroke));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
  }
};

// A round badge in the lower right corner with a plus or a minus, cut out of what lies below.
void Badge(const Pen& g, bool plus) {
  // The ground disc is 1.2 units wider than the ink disc, leaving a gap ring around the badge. The
  // ground-coloured strokes run 2.9 units either side of the centre.
  const QPointF c(17.5, 17.5);
  g.Disc(c, 6.8, g.ground);
  g.Disc(c, 5.6, g.ink);
  g.p.setPen(QPen(g.ground, 2.0, Qt::SolidLine, Qt::RoundCap));
  g.p.drawLine(QPointF(14.6, 17.5), QPointF(20.4, 17.5));
  if (plus) g.p.drawLine(QPointF(17.5, 14.6), QPointF(17.5, 20.4));
}

void Document(const Pen& g) {
  // The page's top right corner is cut from (12.5, 2.5) to (17.5, 7.5), and the second line draws
  // the fold.
  g.Closed(QPolygonF({{4.5, 2.5}, {12.5, 2.5}, {17.5, 7.5}, {17.5, 21.5}, {4.5, 21.5}}));
  g.Line(QPolygonF({{12.5, 2.5}, {12.5, 7.5}, {17.5, 7.5}}));
}

void ClosedFolder(const Pen& g, double x0, double y0, double x1, double y1) {
  // For x0 = 3 and x1 = 21 the tab is 18 * 0.34 = 6.12 wide; its slope then drops 2.2 units over 2
  // units.
  const double tab = (x1 - x0) * 0.34;
  g.Closed(QPolygonF({{x0, y0}, {x0 + tab, y0}, {x0 + tab + 2, y0 + 2.2}, {x1, y0 + 2.2},
                      {x1, y1}, {x0, y1}}));
}

void ArrowHead(const Pen& g, const QPointF& tip, const QPointF& dir, double len) {
  // Only the angle of `dir` is used, so it need not be unit length. Each barb leaves the tip at
  // kPi / 4.2 (about 42.9°) off the reversed direction. For tip (20.5, 12), dir (1, 0) and len
  // 4.6, the barbs end near (17.13, 15.13) and (17.13, 8.87).
  const double a = std::atan2(dir.y(), dir.x());
  const QPointF l(tip.x() - len * std::cos(a - kPi / 4.2), tip.y() - len * std::sin(a - kPi / 4.2));
  const QPointF r(tip.x() - len * std::cos(a + kPi / 4.2), tip.y() - len * std::sin(a + kPi / 4.2));
  g.Line(QPolygonF({l, tip, r}));
}

void Note(const Pen& g) {
  QPainterPath heads;
  for (const QPointF& c : {QPointF(7.3, 18.2), QPointF(16.3, 16.2)}) {
    QPainterPath e;
    // The ellipse is built at the origin. The later rotate applies first, so each head tilts about
    // its own centre before the translate moves it to `c`.
    e.addEllipse(QPointF(0, 0), 3.3, 2.5);
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(-22);
    heads.addPath(t.map(e));
  }
  g.SolidPath(heads);
  // Stems rise from the right edge of each head; the solid beam below joins their tops.
  g.Line(QPolygonF({{10.2, 17.4}, {10.2, 5.6}}), 1.9);
  g.Line(QPolygonF({{19.2, 15.4}, {19.2, 3.6}}), 1.9);
  g.Solid(QPolygonF({{10.2, 5.0}, {19.2, 3.0}, {19.2, 6.6}, {10.2, 8.6}}), 0.6);
}

void Film(const Pen& g) {
  g.p.setPen(QPen(g.ink, g.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  g.p.setBrush(Qt::NoBrush);
  g.p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 1.8, 1.8);
  // Inner frame lines at 80% stroke; the loop adds three sprocket holes in each side strip.
  g.Line(QPolygonF({{7.4, 4.5}, {7.4, 19.5}}), g.stroke * 0.8);
  g.Line(QPolygonF({{16.6, 4.5}, {16.6, 19.5}}), g.stroke * 0.8);
  g.p.setPen(Qt::NoPen);
  g.p.setBrush(g.ink);
  for (double y : {7.2, 11.0, 14.8}) {
    g.p.drawRect(QRectF(4.3, y, 1.9, 2.0));
    g.p.drawRect(QRectF(17.8, y, 1.9, 2.0));
  }
}

void Scissors(const Pen& g) {
  g.Ring(QPointF(7.0, 17.6), 3.0);
  g.Ring(QPointF(17.0, 17.6), 3.0);
  // The blades mirror each other about x = 12 and cross at (12, 11.7), where the ground disc cuts
  // the pivot.
  g.Line(QPolygonF({{9.2, 15.4}, {18.2, 3.5}}));
  g.Line(QPolygonF({{14.8, 15.4}, {5.8, 3.5}}));
  g.Disc(QPointF(12.0, 11.7), 1.0, g.ground);
}

void Merge(const Pen& g) {
  g.Line(QPolygonF({{3.5, 5.5}, {7.5, 5.5}, {12.5, 12}}));
  g.Line(QPolygonF({{3.5, 18.5}, {7.5, 18.5}, {12.5, 12}}));
  g.Line(QPolygonF({{12.5, 12}, {20, 12}}));
  // Tip at 20.5, half a unit past the line end at 20.
  ArrowHead(g, QPointF(20.5, 12), QPointF(1, 0), 4.6);
}

void Gear(const Pen& g) {
  const QPointF c(12, 12);
  const int teeth = 8;
  QPolygonF poly;
  for (int i = 0; i < teeth; ++i) {
    // step is 45° for 8 teeth. Each tooth gives four points: the base at ±0.26 step (about 11.7°)
    // on the inner radius, the tip at ±0.17 step (about 7.65°) on the outer. That makes a 32-point
    // outline.
    const double a = 2 * kPi * i / teeth;
    const double step = 2 * kPi / teeth;
    const double outer = 10.2, inner = 7.6;
    const double tipHalf = step * 0.17, baseHalf = step * 0.26;
    poly << QPointF(c.x() + inner * std::cos(a - baseHalf), c.y() + inner * std::sin(a - baseHalf));
    poly << QPointF(c.x() + outer * std::cos(a - tipHalf), c.y() + outer * std::sin(a - tipHalf));
    poly << QPointF(c.x() + outer * std::cos(a + tipHalf), c.y() + outer * std::sin(a + tipHalf));
    poly << QPointF(c.x() + inner * std::cos(a + baseHalf), c.y() + inner * std::sin(a + baseHalf));
  }
  QPainterPath path;
  path.addPolygon(poly);
  path.closeSubpath();
  path.addEllipse(c, 3.4, 3.4);
  // OddEvenFill turns the hub circle into a hole; the 0.8 pen softens the tooth corners.
  path.setFillRule(Qt::OddEvenFill);
  g.p.setPen(QPen(g.ink, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  g.p.setBrush(g.ink);
  g.p.drawPath(path);
}

// Two arrows chasing each other round a circle.
void Convert(const Pen& g) {
  const QPointF c(12, 12);
  const double r = 7.4;
  auto at = [&](double deg) {
    const double a = deg * kPi / 180;
    // y is subtracted because the y axis points down, so growing angles turn counterclockwise on
    // screen, matching QPainterPath's arc angles.
    return QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
  };
  auto tangentCw = [&](double deg) {  // direction of travel when the angle decreases
    const double a = deg * kPi / 180;
    // The derivative of (cos a, -sin a) negated for a decreasing angle gives (sin a, cos a).
    return QPointF(std::sin(a), std::cos(a));
  };
  const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
  QPainterPath top;
  // Starts at 165° and sweeps -135° clockwise to 30°, where the head sits. The bottom arc runs
  // 345° to 210°, leaving two 45° gaps.
  top.arcMoveTo(circle, 165);
  top.arcTo(circle, 165, -135);
  g.Path(top);
  ArrowHead(g, at(30), tangentCw(30), 4.2);
  QPainterPath bottom;
  bottom.arcMoveTo(circle, 345);
  bottom.arcTo(circle, 345, -135);
  g.Path(bottom);
  ArrowHead(g, at(210), tangentCw(210), 4.2);
}

using Drawer = std::function<void(const Pen&)>;

const std::map<QString, Drawer>& Glyphs() {
  // A function-local static, built on first call. std::map keeps the names sorted by QString's
  // operator<.
  static const std::map<QString, Drawer> kGlyphs = {
      {"play", [](const Pen& g) { g.Solid(QPolygonF({{8, 5.5}, {18.8, 12}, {8, 18.5}}), 1.6); }},
      {"pause",
       [](const Pen& g) {
         g.p.setPen(Qt::NoPen);
         g.p.setBrush(g.ink);
         g.p.drawRoundedRect(QRectF(6.5, 5.5, 4.2, 13), 1.0, 1.0);
         g.p.drawRoundedRect(QRectF(13.3, 5.5, 4.2, 13), 1.0, 1.0);
       }},
      {"stop",
       [](const Pen& g) {
         g.p.setPen(Qt::NoPen);
         g.p.setBrush(g.ink);
         g.p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.6, 1.6);
       }},
      {"playsel",
       [](const Pen& g) {
         // Two brackets with a smaller triangle between them.
         g.Line(QPolygonF({{7, 4.5}, {4, 4.5}, {4, 19.5}, {7, 19.5}}));
         g.Line(QPolygonF({{17, 4.5}, {20, 4.5}, {20, 19.5}, {17, 19.5}}));
         g.Solid(QPolygonF({{9.4, 7.8}, {16, 12}, {9.4, 16.2}}), 1.2);
       }},
      {"startpt",
       [](const Pen& g) {  // "[" then the range running on to the right
         g.Line(QPolygonF({{9.5, 4.5}, {5.5, 4.5}, {5.5, 19.5}, {9.5, 19.5}}));
         g.Line(QPolygonF({{9.5, 12}, {19.5, 12}}));
         ArrowHead(g, QPointF(20, 12), QPointF(1, 0), 4.2);
       }},
      {"endpt",
       [](const Pen& g) {  // the range arriving from the left and ending at "]"
         g.Line(QPolygonF({{14.5, 4.5}, {18.5, 4.5}, {18.5, 19.5}, {14.5, 19.5}}));
         g.Line(QPolygonF({{4, 12}, {13.5, 12}}));
         // The tip at 14 stops half a unit short of the bracket at 14.5.
         ArrowHead(g, QPointF(14, 12), QPointF(1, 0), 4.2);
       }},
      {"close",
       [](const Pen& g) {
         g.Line(QPolygonF({{6.5, 6.5}, {17.5, 17.5}}));
         g.Line(QPolygonF({{17.5, 6.5}, {6.5, 17.5}}));
       }},
      {"minimise", [](const Pen& g) { g.Line(QPolygonF({{6, 16}, {18, 16}})); }},
      {"check", [](const Pen& g) { g.Line(QPolygonF({{4.5, 12.5}, {9.8, 17.8}, {19.5, 6.5}})); }},
      {"up",
       [](const Pen& g) {
         g.Line(QPolygonF({{12, 19.5}, {12, 5}}));
         g.Line(QPolygonF({{5.8, 11.2}, {12, 5}, {18.2, 11.2}}));
       }},
      {"down",
       [](const Pen& g) {
         g.Line(QPolygonF({{12, 4.5}, {12, 19}}));
         g.Line(QPolygonF({{5.8, 12.8}, {12, 19}, {18.2, 12.8}}));
       }},
      {"go",
       [](const Pen& g) {
         g.Line(QPolygonF({{4.5, 12}, {19, 12}}));
         ArrowHead(g, QPointF(19.5, 12), QPointF(1, 0), 6.5);
       }},
      {"add",
       [](const Pen& g) {
         // The badge's ground disc erases the page's lower right corner under it.
         Document(g);
         Badge(g, true);
       }},
      {"delete",
       [](const Pen& g) {
         Document(g);
         Badge(g, false);
       }},
      {"removeall",
       [](const Pen& g) {  // a bin
         // Lid line, then the handle on the lid, then the tapering body and two inner ribs.
         g.Line(QPolygonF({{4, 6.5}, {20, 6.5}}));
         g.Line(QPolygonF({{9.5, 6.5}, {9.5, 3.8}, {14.5, 3.8}, {14.5, 6.5}}));
         g.Line(QPolygonF({{6, 6.5}, {7.2, 20.5}, {16.8, 20.5}, {18, 6.5}}));
         g.Line(QPolygonF({{10.2, 10}, {10.4, 17}}), g.stroke * 0.8);
         g.Line(QPolygonF({{13.8, 10}, {13.6, 17}}), g.stroke * 0.8);
       }},
      {"open",
       [](const Pen& g) {  // an open folder
         // The back of the folder is open-ended; the closed front flap is drawn over it.
         g.Line(QPolygonF({{3, 18.5}, {3, 4.5}, {8.5, 4.5}, {10.5, 6.8}, {18, 6.8}, {18, 9.5}}));
         g.Closed(QPolygonF({{3, 18.5}, {6.4, 10}, {21.5, 10}, {18, 18.5}}));
       }},
      {"browse",
       [](const Pen& g) {  // a folder with "..."
         ClosedFolder(g, 3, 5, 21, 19);
         g.p.setPen(Qt::NoPen);
         g.p.setBrush(g.ink);
         for (double x : {8.0, 12.0, 16.0}) g.p.drawEllipse(QPointF(x, 13.6), 1.35, 1.35);
       }},
      {"find",
       [](const Pen& g) {  // a folder under a lens
         ClosedFolder(g, 2.5, 4, 18.5, 16.5);
         const QPointF c(15.2, 14.6);
         // The ground disc clears the folder under the lens before the ring and the 1.3x-stroke
         // handle are drawn.
         g.Disc(c, 6.4, g.ground);
         g.Ring(c, 4.3);
         g.Line(QPolygonF({{18.4, 17.8}, {21.5, 20.9}}), g.stroke * 1.3);
       }},
      {"settings", [](const Pen& g) { Gear(g); }},
      {"convert", [](const Pen& g) { Convert(g); }},
      {"merge", [](const Pen& g) { Merge(g); }},
      {"scissors", [](const Pen& g) { Scissors(g); }},
      {"note", [](const Pen& g) { Note(g); }},
      {"film", [](const Pen& g) { Film(g); }},
      {"addnote",
       [](const Pen& g) {
         Note(g);
         Badge(g, true);
       }},
      {"addfilm",
       [](const Pen& g) {
         Film(g);
         Badge(g, true);
       }},
  };
  return kGlyphs;
}

}  // namespace

QStringList GlyphNames() {
  QStringList names;
  // Alphabetical order, as the map holds its keys.
  for (const auto& [name, drawer] : Glyphs()) names << name;
  return names;
}

bool DrawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& ink,
               const QColor& ground) {
  const auto it = Glyphs().find(name);
  if (it == Glyphs().end()) return false;
  // Only the width sets the scale, so a box that is not square is treated as box.width() square.
  // For example, a box 48 wide gives scale 2.
  const double scale = box.width() / 24.0;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // Translate before scale, so the grid's origin is the box's top left and grid units become scale
  // pixels.
  p.translate(box.topLeft());
  p.scale(scale, scale);
  // Lines at least 1.5 px wide, so small glyphs stay legible.
  const Pen pen{p, ink, ground, std::max(2.0, 1.5 / scale)};
  it->second(pen);
  // Undoes the transform and the antialiasing hint set above.
  p.restore();
  return true;
}

bool DrawIcon(QPainter& p, const QString& icons, const QPointF& centre, double size,
              const QColor& ink, const QColor& ground) {
  // An empty string yields one empty part, which no glyph matches, so the call returns false.
  const QStringList parts = icons.split('+');
  const double gap = size * 0.22;
  // For size 16 and two parts, the gap is 3.52 and the total is 35.52, so drawing starts 17.76
  // left of centre.
  const double total = parts.size() * size + (parts.size() - 1) * gap;
  double x = centre.x() - total / 2;
  for (const QString& part : parts) {
    // Stops at the first unknown name; glyphs already drawn stay on the painter.
    if (!DrawGlyph(p, part, QRectF(x, centre.y() - size / 2, size, size), ink, ground)) return false;
    x += size + gap;
  }
  return true;
}

}  // namespace artwork
