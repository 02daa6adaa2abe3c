// quandle-artwork: draws the skin of both programs from skin.txt into the res folder.
//
//   quandle-artwork [--description FILE] [--templates RES] [--compare RES] [--proofs DIR] OUT
//
// Writes OUT/<program>/bitmaps/<number>.png for every bitmap row, the background pictures the
// windows name and OUT/<program>/icons/app-<size>.png for every icon size, then checks the result: the picture under every solid label has the label's
// colour, and the faces of one shaped button share one outline. The windows' sizes and the
// controls' rectangles come from the dialog templates under --templates (default: the
// repository's res/). --compare checks that every picture written equals, pixel for pixel, the
// one of the same name under RES, and that RES holds no bitmap the description does not make:
// run into a scratch folder with --compare res, it tells whether the committed pictures are the
// description's. --proofs also writes contact sheets and window previews into DIR for looking at
// (not for the repository).
#include "description.h"
#include "proofs.h"
#include "render.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QSet>

#include <cstdio>

#ifndef QUANDLE_ARTWORK_DESCRIPTION
#define QUANDLE_ARTWORK_DESCRIPTION "skin.txt"
#endif
#ifndef QUANDLE_ARTWORK_RES
#define QUANDLE_ARTWORK_RES "res"
#endif

namespace {

using artwork::BitmapEntry;
using artwork::Description;
using artwork::RenderedBitmap;
using artwork::WindowEntry;

void Say(const QString& text) { std::fprintf(stdout, "%s\n", qPrintable(text)); }
void Complain(const QString& text) { std::fprintf(stderr, "quandle-artwork: %s\n", qPrintable(text)); }

bool Save(const QImage& img, const QString& path) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    Complain("cannot create the folder of " + path);
    return false;
  }
  if (!img.save(path, "PNG")) {
    Complain("cannot write " + path);
    return false;
  }
  return true;
}

// Every pixel under a solid label must be the label's colour, or the label shows as a patch.
int CheckLabels(const Description& d, const QHash<QString, QImage>& pictures) {
  int faults = 0;
  for (const WindowEntry& w : d.windows) {
    const QImage& pic = pictures.value(w.id);
    for (const artwork::LabelEntry& l : w.labels) {
      const QRect r = w.PixelRect(l.du).intersected(pic.rect());
      int off = 0;
      QRgb seen = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
          if ((pic.pixel(x, y) | 0xFF000000u) != (l.colour.rgb() | 0xFF000000u)) {
            ++off;
            seen = pic.pixel(x, y);
          }
        }
      }
      if (off > 0) {
        Complain(QString("%1:%2: label %3 of %4: %5 pixels under it are not %6 (e.g. %7)")
                     .arg(d.path).arg(l.line).arg(l.id, w.id).arg(off)
                     .arg(l.colour.name(), QColor(seen).name()));
        ++faults;
      }
    }
  }
  return faults;
}

// A button's window shape comes from one bitmap; every face it shows must fill the same shape.
int CheckShapes(const QList<RenderedBitmap>& rendered) {
  QMap<QString, const RenderedBitmap*> first;
  int faults = 0;
  for (const RenderedBitmap& r : rendered) {
    const BitmapEntry& b = *r.entry;
    if (!artwork::IsShaped(b)) continue;
    const QString key = QString("%1 %2 %3,%4,%5,%6")
                            .arg(r.program, b.window)
                            .arg(b.du.x()).arg(b.du.y()).arg(b.du.width()).arg(b.du.height());
    const RenderedBitmap* other = first.value(key);
    if (!other) {
      first.insert(key, &r);
      continue;
    }
    bool same = other->image.size() == r.image.size();
    for (int y = 0; same && y < r.image.height(); ++y) {
      for (int x = 0; same && x < r.image.width(); ++x) {
        same = (other->image.pixel(x, y) == artwork::kOutside) ==
               (r.image.pixel(x, y) == artwork::kOutside);
      }
    }
    if (!same) {
      Complain(QString("%1: bitmaps %2 and %3 of one button differ in shape")
                   .arg(r.program).arg(other->entry->number).arg(b.number));
      ++faults;
    }
  }
  return faults;
}

// Bitmaps and icons under `res` that the description does not make (`written`: paths relative to
// the output folder). Returns how many.
int WarnStale(const QString& res, const QSet<QString>& written, bool fault) {
  int stale = 0;
  for (const QString& folder : {QString("sound/bitmaps"), QString("clip/bitmaps"), QString("sound/icons"),
                                QString("clip/icons")}) {
    const QDir dir(res + "/" + folder);
    for (const QString& name : dir.entryList({"*.png"}, QDir::Files)) {
      if (!written.contains(folder + "/" + name)) {
        Complain(QString(fault ? "" : "warning: ") + dir.filePath(name) + " is not in the description");
        ++stale;
      }
    }
  }
  return stale;
}

// Every picture written (relative paths) against the one of the same name under `res`.
int CompareWith(const QString& out, const QString& res, const QSet<QString>& written) {
  int faults = 0;
  for (const QString& rel : written) {
    const QImage made = QImage(out + "/" + rel).convertToFormat(QImage::Format_ARGB32);
    const QImage kept = QImage(res + "/" + rel).convertToFormat(QImage::Format_ARGB32);
    if (kept.isNull()) {
      Complain(res + "/" + rel + " is missing");
      ++faults;
      continue;
    }
    if (made.size() != kept.size()) {
      Complain(QString("%1/%2 is %3x%4, the description makes %5x%6")
                   .arg(res, rel).arg(kept.width()).arg(kept.height()).arg(made.width()).arg(made.height()));
      ++faults;
      continue;
    }
    int off = 0;
    for (int y = 0; y < made.height(); ++y) {
      for (int x = 0; x < made.width(); ++x) off += made.pixel(x, y) != kept.pixel(x, y) ? 1 : 0;
    }
    if (off > 0) {
      Complain(QString("%1/%2: %3 pixels differ from what the description makes").arg(res, rel).arg(off));
      ++faults;
    }
  }
  return faults;
}

int Run(const QStringList& args) {
  QString descriptionPath = QUANDLE_ARTWORK_DESCRIPTION;
  QString templates = QUANDLE_ARTWORK_RES;
  QString compare;
  QString proofs;
  QString res;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--description" && i + 1 < args.size()) {
      descriptionPath = args[++i];
    } else if (args[i] == "--templates" && i + 1 < args.size()) {
      templates = args[++i];
    } else if (args[i] == "--compare" && i + 1 < args.size()) {
      compare = args[++i];
    } else if (args[i] == "--proofs" && i + 1 < args.size()) {
      proofs = args[++i];
    } else if (!args[i].startsWith("--") && res.isEmpty()) {
      res = args[i];
    } else {
      res.clear();
      break;
    }
  }
  if (res.isEmpty()) {
    Complain("usage: quandle-artwork [--description FILE] [--templates RES] [--compare RES] [--proofs DIR] OUT");
    return 2;
  }

  Description d;
  QString error;
  if (!artwork::LoadDescription(descriptionPath, templates, &d, &error)) {
    Complain(error);
    return 1;
  }
  QHash<QString, QImage> pictures;
  if (!artwork::RenderWindows(d, &pictures, &error)) {
    Complain(error);
    return 1;
  }

  QSet<QString> written;
  for (const WindowEntry& w : d.windows) {
    for (const QString& out : w.outputs) {
      const QString path = res + "/" + out;
      if (!Save(pictures.value(w.id), path)) return 1;
      written.insert(out);
      Say(QString("%1  %2x%3  (%4)").arg(out).arg(pictures.value(w.id).width())
              .arg(pictures.value(w.id).height()).arg(w.id));
    }
  }

  QList<RenderedBitmap> rendered;
  for (const BitmapEntry& b : d.bitmaps) {
    QImage img;
    if (!artwork::RenderBitmap(d, b, pictures, &img, &error)) {
      Complain(error);
      return 1;
    }
    for (const QString& prog : b.programs) {
      const QString rel = QString("%1/bitmaps/%2.png").arg(prog).arg(b.number);
      const QString path = res + "/" + rel;
      if (!Save(img, path)) return 1;
      written.insert(rel);
      rendered << RenderedBitmap{&b, prog, img};
      Say(QString("%1  %2x%3  %4 %5/%6 %7").arg(rel).arg(img.width()).arg(img.height())
              .arg(b.kind, b.style, b.state, b.icon));
    }
  }

  for (const artwork::IconEntry& icon : d.icons) {
    for (const int size : icon.sizes) {
      QImage img;
      if (!artwork::RenderIcon(d, icon, size, &img, &error)) {
        Complain(error);
        return 1;
      }
      const QString rel = icon.Path(size);
      if (!Save(img, res + "/" + rel)) return 1;
      written.insert(rel);
      Say(QString("%1  %2x%2  icon %3").arg(rel).arg(size).arg(icon.glyph));
    }
  }

  int faults = CheckLabels(d, pictures) + CheckShapes(rendered);
  if (compare.isEmpty()) {
    WarnStale(res, written, false);
  } else {
    faults += WarnStale(compare, written, true) + CompareWith(res, compare, written);
  }

  if (!proofs.isEmpty()) {
    for (const QString& prog : {QString("sound"), QString("clip")}) {
      if (!Save(artwork::ContactSheet(rendered, prog, 2), proofs + "/sheet-" + prog + ".png") ||
          !Save(artwork::ContactSheet(rendered, prog, 5, 60),
                proofs + "/detail-" + prog + ".png")) {
        return 1;
      }
    }
    for (const WindowEntry& w : d.windows) {
      for (const QChar mode : {QChar('c'), QChar('j'), QChar('d')}) {
        bool any = false;
        for (const BitmapEntry& b : d.bitmaps) {
          any = any || (b.window == w.id && b.Option("show").contains(mode));
        }
        if (!any) continue;
        const QImage preview = artwork::WindowPreview(d, w, pictures.value(w.id), rendered, mode);
        if (!Save(preview, QString("%1/preview-%2-%3.png").arg(proofs, w.id).arg(mode))) return 1;
      }
    }
  }
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Text in the pictures needs the font database, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return Run(app.arguments());
}
