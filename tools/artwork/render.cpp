/*
 * Turns the parsed description into images, with each failure returned as false plus a message.
 * RenderWindows paints each window's background once: it either runs the window's paint ops on
 * black or stretches another window's picture, and it keeps each result in the hash so that no
 * window is painted twice. RenderBitmap chooses a renderer by bitmap kind. Channels and buttons
 * start from the window picture under their placement, so `pictures` must be filled first. Buttons
 * then add a vector shape, a look found by "style/state", an optional icon, and a coverage pass
 * that marks the outside of shaped faces.
 */
#include "render.h"

#include "icons.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

// Builds the "path:line: " prefix that every error message here starts with.
QString Where(const Description& d, int line) { return QString("%1:%2: ").arg(d.path).arg(line); }

// Reads args[from] to args[from + count - 1] as doubles. It fails if there are too few arguments
// or any one does not parse, and `out` may be partly written by then.
bool Numbers(const QStringList& args, int from, int count, double* out) {
  if (args.size() < from + count) return false;
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    out[i] = args[from + i].toDouble(&ok);
    if (!ok) return false;
  }
  return true;
}

// Pixel rectangle from dialog-unit edges, so neighbouring bands meet without gaps.
QRect EdgeRect(const WindowEntry& w, double x, double y, double width, double height) {
  const int x0 = w.Px(x), y0 = w.Py(y);
  return QRect(x0, y0, w.Px(x + width) - x0, w.Py(y + height) - y0);
}

void Logo(QPainter& p, const Description& d, const QPointF& centre, double size,
          const QString& glyph) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(d.Colour("accent"));
  const QRectF square(centre.x() - size / 2, centre.y() - size / 2, size, size);
  // The corners are rounded by 24% of the size and the glyph is inset 12% on each side. A 64 px
  // tile therefore has a 15.36 px radius and a 48.64 px glyph square.
  p.drawRoundedRect(square, size * 0.24, size * 0.24);
  DrawGlyph(p, glyph, square.adjusted(size * 0.12, size * 0.12, -size * 0.12, -size * 0.12),
            d.Colour("onaccent"), d.Colour("accent"));
  p.restore();
}

bool PaintOps(const Description& d, const WindowEntry& w, QImage* img, QString* error) {
  QPainter p(img);
  for (const PaintOp& op : w.ops) {
    const QString where = Where(d, op.line);
    // A missing first argument gives an invalid colour. Each op that needs a colour tests isValid,
    // and logo and text do not use it.
    const QColor colour = op.args.isEmpty() ? QColor() : d.Colour(op.args[0]);
    double v[4];
    if (op.op == "fill" || op.op == "frame") {
      if (!colour.isValid() || !Numbers(op.args, 1, 4, v)) {
        *error = where + op.op + " WINDOW COLOUR X Y W H";
        return false;
      }
      const QRect r = EdgeRect(w, v[0], v[1], v[2], v[3]);
      if (op.op == "fill") {
        p.fillRect(r, colour);
      } else {
        // The frame is drawn one pixel outside the rect on every side. A frame and a fill with the
        // same coordinates therefore enclose each other without overlapping.
        const QRect o = r.adjusted(-1, -1, 1, 1);
        p.fillRect(QRect(o.left(), o.top(), o.width(), 1), colour);
        p.fillRect(QRect(o.left(), o.bottom(), o.width(), 1), colour);
        p.fillRect(QRect(o.left(), o.top(), 1, o.height()), colour);
        p.fillRect(QRect(o.right(), o.top(), 1, o.height()), colour);
      }
    } else if (op.op == "hline") {
      if (!colour.isValid() || !Numbers(op.args, 1, 3, v)) {
        *error = where + "hline WINDOW COLOUR X Y W";
        return false;
      }
      const int x0 = w.Px(v[0]);
      p.fillRect(QRect(x0, w.Py(v[1]), w.Px(v[0] + v[2]) - x0, 1), colour);
    } else if (op.op == "outline") {
      if (!colour.isValid()) {
        *error = where + "outline WINDOW COLOUR";
        return false;
      }
      // The outline ignores coordinates and paints the image's outermost ring of pixels.
      const QRect r = img->rect();
      p.fillRect(QRect(0, 0, r.width(), 1), colour);
      p.fillRect(QRect(0, r.height() - 1, r.width(), 1), colour);
      p.fillRect(QRect(0, 0, 1, r.height()), colour);
      p.fillRect(QRect(r.width() - 1, 0, 1, r.height()), colour);
    } else if (op.op == "logo") {
      // Logo takes no colour. Its four arguments are X and YCENTRE in dialog units, then the size
      // in pixels and a glyph name.
      if (!Numbers(op.args, 0, 3, v) || op.args.size() != 4 ||
          !GlyphNames().contains(op.args[3])) {
        *error = where + "logo WINDOW X YCENTRE SIZEPX GLYPH";
        return false;
      }
      // X is the left edge, so the centre is Px(X) + size/2. YCENTRE is scaled by factor.y without
      // Py's rounding.
      Logo(p, d, QPointF(w.Px(v[0]) + v[2] / 2, v[1] * w.factor.y), v[2], op.args[3]);
    } else if (op.op == "text") {
      // After the three numbers, the arguments must come in text/colour pairs, at least one pair:
      // 5, 7, 9 ... arguments in all.
      if (!Numbers(op.args, 0, 3, v) || op.args.size() < 5 || (op.args.size() - 3) % 2 != 0) {
        *error = where + "text WINDOW X YCENTRE SIZEPX \"text\" COLOUR ...";
        return false;
      }
      QFont font("DejaVu Sans");
      font.setPixelSize(int(v[2]));
      font.setBold(true);
      const QFontMetricsF fm(font);
      p.save();
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.setFont(font);
      double x = w.Px(v[0]);
      // Centres the glyph box on YCENTRE: the baseline sits (ascent - descent)/2 below the centre,
      // rounded to a whole pixel.
      const double baseline = std::round(v[1] * w.factor.y + (fm.ascent() - fm.descent()) / 2);
      // Each run starts where the previous one ended, so one line can change colour part-way.
      for (int i = 3; i + 1 < op.args.size(); i += 2) {
        const QColor c = d.Colour(op.args[i + 1]);
        if (!c.isValid()) {
          *error = where + "bad colour " + op.args[i + 1];
          return false;
        }
        p.setPen(c);
        p.drawText(QPointF(x, baseline), op.args[i]);
        x += fm.horizontalAdvance(op.args[i]);
      }
      p.restore();
    }
  }
  return true;
}

bool RenderWindow(const Description& d, const WindowEntry& w, QHash<QString, QImage>* pictures,
                  int depth, QString* error) {
  // Also returns at once for a window that was already painted as another window's `from` source.
  if (pictures->contains(w.id)) return true;
  // More than 8 nested `from` steps is taken to mean the windows refer to each other in a loop.
  if (depth > 8) {
    *error = Where(d, w.line) + "windows take their pictures from each other in a circle";
    return false;
  }
  QImage img;
  if (!w.from.isEmpty()) {
    const WindowEntry* src = d.Window(w.from);
    if (!RenderWindow(d, *src, pictures, depth + 1, error)) return false;
    // The source picture is stretched to this window's size, and its aspect ratio is not kept.
    img = pictures->value(src->id).scaled(w.PixelSize(), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
  } else {
    img = QImage(w.PixelSize(), QImage::Format_RGB32);
    img.fill(Qt::black);
    if (!PaintOps(d, w, &img, error)) return false;
  }
  pictures->insert(w.id, img.convertToFormat(QImage::Format_RGB32));
  return true;
}

bool ParseRect(const QString& text, QRectF* out) {
  const QStringList parts = text.split(',');
  if (parts.size() != 4) return false;
  double v[4];
  if (!Numbers(parts, 0, 4, v)) return false;
  *out = QRectF(v[0], v[1], v[2], v[3]);
  return true;
}

bool ParseSize(const QString& text, QSize* out) {
  const QStringList parts = text.split('x');
  bool okw = false, okh = false;
  if (parts.size() != 2) return false;
  *out = QSize(parts[0].toInt(&okw), parts[1].toInt(&okh));
  return okw && okh && out->width() > 0 && out->height() > 0;
}

QSize BitmapSize(const Description& d, const BitmapEntry& b) {
  QSize size;
  // An explicit size= option takes precedence over the control's layout.
  if (ParseSize(b.Option("size"), &size)) return size;
  const WindowEntry* w = d.Window(b.window);
  // The control's size as the dialog lays it out: its edges are rounded, not its size, so a
  // face is exactly as large as the button that shows it.
  const int width = w->Px(b.du.x() + b.du.width()) - w->Px(b.du.x());
  // A channel takes its width from the layout but its height from h=, which defaults to 0.
  if (b.kind == "channel") return QSize(width, int(b.NumberOption("h", 0)));
  return QSize(width, w->Py(b.du.y() + b.du.height()) - w->Py(b.du.y()));
}

// The window's picture under the bitmap; beyond the picture's edge, its nearest pixels.
QImage Backdrop(const QImage& picture, const QPoint& at, const QSize& size) {
  QImage img(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    // Clamping repeats the edge pixels. For example, at.x = -2 reads column 0 for the first three
    // output columns.
    const int sy = std::clamp(at.y() + y, 0, picture.height() - 1);
    for (int x = 0; x < size.width(); ++x) {
      const int sx = std::clamp(at.x() + x, 0, picture.width() - 1);
      img.setPixel(x, y, picture.pixel(sx, sy));
    }
  }
  return img;
}

struct Shape {
  QPainterPath path;  // the face
  QPainterPath rim;   // centre line of the one-pixel rim
  // Both values are in bitmap pixels and are used to place and size the icon drawn on the face.
  QPointF iconCentre;
  double iconSize = 0;
};

bool MakeShape(const BitmapEntry& b, const QSize& size, Shape* s, QString* error) {
  QRectF box;
  // Without box=, tiles and tabs fill the whole bitmap and every other kind is inset one pixel; a
  // 24x24 bitmap gives (1,1,22,22).
  if (b.options.contains("box")) {
    if (!ParseRect(b.Option("box"), &box)) {
      *error = "bad box=" + b.Option("box");
      return false;
    }
  } else if (b.kind == "tile" || b.kind == "tab") {
    box = QRectF(0, 0, size.width(), size.height());
  } else {
    box = QRectF(1, 1, size.width() - 2, size.height() - 2);
  }
  const double radius = b.NumberOption("r", 5);
  if (b.kind == "round") {
    // A round face's diameter defaults to the box's shorter side, and its centre defaults to the
    // box centre; d=, cx= and cy= override these.
    const double dia = b.NumberOption("d", std::min(box.width(), box.height()));
    const QPointF c(b.NumberOption("cx", box.center().x()), b.NumberOption("cy", box.center().y()));
    s->path.addEllipse(c, dia / 2, dia / 2);
    // The rim is half a pixel inside the face edge, so the 1 px pen lies within the face.
    s->rim.addEllipse(c, dia / 2 - 0.5, dia / 2 - 0.5);
    s->iconCentre = c;
    s->iconSize = dia * 0.6;
  } else if (b.kind == "rrect" || b.kind == "plate") {
    s->path.addRoundedRect(box, radius, radius);
    s->rim.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    s->iconCentre = box.center();
    s->iconSize = std::min(box.width(), box.height()) * 0.7;
  } else if (b.kind == "tile") {
    s->path.addRect(box);
    s->rim.addRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    s->iconCentre = box.center();
    s->iconSize = std::min(16.0, box.height() * 0.62);
  } else if (b.kind == "tab") {
    QPainterPath rounded;
    // Extending the rounded rect down by the radius and clipping it back to the box leaves only
    // the top corners rounded.
    rounded.addRoundedRect(box.adjusted(0, 0, 0, radius), radius, radius);
    QPainterPath clip;
    clip.addRect(box);
    s->path = rounded.intersected(clip);
    s->rim = s->path;
    s->iconCentre = box.center() - QPointF(0, 1.5);
    s->iconSize = std::min(15.0, box.height() * 0.62);
  }
  // An isize= option replaces the icon size computed above.
  if (b.options.contains("isize")) s->iconSize = b.NumberOption("isize", s->iconSize);
  return true;
}

void Finish(QImage* img, const QImage& coverage, bool shaped, const QColor& bright) {
  for (int y = 0; y < img->height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img->scanLine(y));
    const QRgb* cov = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
    for (int x = 0; x < img->width(); ++x) {
      // A pixel less than half covered by the shape counts as outside.
      if (shaped && qAlpha(cov[x]) < 128) {
        row[x] = kOutside;
      } else if ((row[x] | 0xFF000000u) == kOutside) {
        row[x] = bright.rgb();  // pure white is reserved for the outside
      }
    }
  }
}

bool RenderButton(const Description& d, const BitmapEntry& b, const QImage& picture, QImage* out,
                  QString* error) {
  const QSize size = BitmapSize(d, b);
  Shape shape;
  if (!MakeShape(b, size, &shape, error)) return false;
  // A missing "style/state" pair yields a default-constructed Look.
  const Look look = d.looks.value(b.style + "/" + b.state);
  // Drawing over the real window pixels lets antialiased edges blend with the window.
  QImage img = Backdrop(picture, Placement(d, b), size);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(shape.path, look.fill);
    // The rim is stroked only when it differs from the fill.
    if (look.rim != look.fill) {
      QPen pen(look.rim, 1.0);
      if (b.Option("dash") == "1") {
        pen.setWidthF(1.5);
        // Qt measures dashes in pen widths: at width 1.5 this gives 4.5 px on and 3.75 px off.
        pen.setDashPattern({3.0, 2.5});
      }
      p.strokePath(shape.rim, pen);
    }
    if (look.bar.isValid()) {
      const QRectF bounds = shape.path.boundingRect();
      // The bar is 3 px tall and runs along the bottom of the shape's bounding box.
      p.fillRect(QRectF(bounds.left(), bounds.bottom() - 3, bounds.width(), 3), look.bar);
    }
    if (!b.icon.isEmpty()) {
      // Clipping keeps the icon inside the face.
      p.setClipPath(shape.path);
      if (!DrawIcon(p, b.icon, shape.iconCentre, shape.iconSize, look.ink, look.fill)) {
        *error = "unknown icon " + b.icon + " (known: " + GlyphNames().join(' ') + ")";
        return false;
      }
    }
  }
  // The coverage mask holds the shape alone and is what Finish reads to tell inside from outside.
  QImage coverage(size, QImage::Format_ARGB32);
  coverage.fill(Qt::transparent);
  {
    QPainter p(&coverage);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(shape.path, Qt::black);
  }
  Finish(&img, coverage, IsShaped(b), d.Colour("bright"));
  *out = img;
  return true;
}

bool RenderChannel(const Description& d, const BitmapEntry& b, const QImage& picture, QImage* out) {
  const QSize size = BitmapSize(d, b);
  const Look look = d.looks.value(b.style + "/" + b.state);
  QImage img = Backdrop(picture, Placement(d, b), size);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double h = 6;
    // The groove is 6 px tall, inset 3 px from each side and centred vertically. A 100x20 bitmap
    // gives (3,7,94,6).
    const QRectF groove(3, size.height() / 2.0 - h / 2, size.width() - 6, h);
    QPainterPath path;
    path.addRoundedRect(groove, h / 2, h / 2);
    p.fillPath(path, look.fill);
    QPainterPath rim;
    rim.addRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), h / 2 - 0.5, h / 2 - 0.5);
    p.strokePath(rim, QPen(look.rim, 1.0));
  }
  *out = img;
  return true;
}

// The thumb on its transparent colour (pixel (0,0)): a disc centred in the bitmap.
bool RenderThumb(const Description& d, const BitmapEntry& b, QImage* out, QString* error) {
  const QSize size = BitmapSize(d, b);
  const QColor key = d.Colour(b.Option("key"));
  if (!key.isValid()) {
    *error = "thumb needs key=COLOUR";
    return false;
  }
  const Look look = d.looks.value(b.style + "/" + b.state);
  const bool active = b.state == "active";
  QImage img(size, QImage::Format_RGB32);
  img.fill(key);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    // In a 20x20 bitmap, the rim disc has radius 7 when active or 6 otherwise, the fill is 2 px
    // smaller, and the centre dot has radius 2.2.
    const double r = std::min(size.width(), size.height()) / 2.0 - (active ? 3 : 4);
    p.setBrush(look.rim);
    p.drawEllipse(c, r, r);
    p.setBrush(look.fill);
    p.drawEllipse(c, r - 2, r - 2);
    p.setBrush(look.ink);
    p.drawEllipse(c, 2.2, 2.2);
  }
  // The transparent colour must appear outside the disc only.
  if (img.pixel(0, 0) != key.rgb()) {
    *error = "thumb corner is not the key colour";
    return false;
  }
  *out = img;
  return true;
}

// Header check images: 16-px cells on magenta, cell 0 inactive, 1 unchecked, 2 checked.
// Box edges are pixel-aligned and not antialiased, so no pixel blends with the magenta.
bool RenderChecks(const Description& d, const BitmapEntry& b, QImage* out) {
  const QSize size = BitmapSize(d, b);
  const Look look = d.looks.value(b.style + "/" + b.state);
  // The disabled look falls back to the bitmap's own look.
  const Look inactive = d.looks.value(b.style + "/disabled", look);
  QImage img(size, QImage::Format_RGB32);
  img.fill(QColor(255, 0, 255));
  QPainter p(&img);
  // Only whole 16 px cells are drawn: a 48 px strip gives cells 0 to 2, and any leftover narrower
  // than 16 px stays magenta.
  for (int cell = 0; cell * 16 + 16 <= size.width(); ++cell) {
    const Look& l = cell == 0 ? inactive : look;
    // The 12 px box is centred vertically and starts 2 px into its cell.
    const int top = (size.height() - 12) / 2;
    const QRect outer(cell * 16 + 2, top, 12, 12);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(outer, l.rim);
    // The checked cell swaps colours: an ink box with a tick drawn in the fill colour.
    p.fillRect(inner, cell == 2 ? l.ink : l.fill);
    if (cell == 2) {
      p.save();
      // The antialiased tick is clipped to the inner box, so its blended pixels never touch the
      // magenta.
      p.setClipRect(inner);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(l.fill, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      const QPointF o = inner.topLeft();
      p.drawPolyline(QPolygonF({o + QPointF(1.8, 5.2), o + QPointF(4.2, 7.6),
                                o + QPointF(8.4, 2.4)}));
      p.restore();
    }
  }
  *out = img;
  return true;
}

}  // namespace

bool RenderWindows(const Description& d, QHash<QString, QImage>* pictures, QString* error) {
  // Windows are taken in description order, and a window's `from` source is painted on demand if
  // it comes later.
  for (const WindowEntry& w : d.windows) {
    if (!RenderWindow(d, w, pictures, 0, error)) return false;
  }
  return true;
}

bool IsShaped(const BitmapEntry& b) {
  return b.kind == "round" || b.kind == "rrect" || b.kind == "tab" || b.kind == "tile";
}

QPoint Placement(const Description& d, const BitmapEntry& b) {
  const WindowEntry* w = d.Window(b.window);
  // An unknown window gives (0,0).
  if (!w) return QPoint();
  return QPoint(w->Px(b.du.x()), w->Py(b.du.y()));
}

bool RenderBitmap(const Description& d, const BitmapEntry& b,
                  const QHash<QString, QImage>& pictures, QImage* out, QString* error) {
  QString what;
  bool ok = false;
  // Only thumbs and buttons fill in `what`; checks and channels return true.
  if (b.kind == "thumb") {
    ok = RenderThumb(d, b, out, &what);
  } else if (b.kind == "checks") {
    ok = RenderChecks(d, b, out);
  } else if (b.kind == "channel") {
    ok = RenderChannel(d, b, pictures.value(b.window), out);
  } else {
    ok = RenderButton(d, b, pictures.value(b.window), out, &what);
  }
  if (!ok) *error = Where(d, b.line) + what;
  return ok;
}

bool RenderIcon(const Description& d, const IconEntry& icon, int size, QImage* out, QString* error) {
  if (!GlyphNames().contains(icon.glyph)) {
    *error = Where(d, icon.line) + "unknown glyph " + icon.glyph;
    return false;
  }
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    // The window logo, filling the square but for a margin of 1/16 (themes draw icons a little in
    // from the edge).
    const double margin = std::floor(size / 16.0);
    Logo(p, d, QPointF(size / 2.0, size / 2.0), size - 2 * margin, icon.glyph);
  }
  *out = img.convertToFormat(QImage::Format_ARGB32);
  return true;
}

}  // namespace artwork
