/*
 * Reads a line-based artwork description into a Description. LoadDescription splits each line into
 * words with Words and hands them to Parser::Line, which dispatches on the first word. Factors,
 * colours and windows must come before the lines that use them, because those lookups happen as
 * each line is read. Bitmap looks, bitmap windows and from= windows are checked by Finish once
 * every line is in. Dialog templates are read from the resource folder the first time a window or
 * control needs them, and kept by reference. The first failure stops loading and leaves
 * "path:line: message" in the error.
 */
#include "description.h"

#include <QFile>
#include <QRect>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "platform/dialog_template.h"
#include "platform/skin_scale.h"

namespace artwork {

// For example, program sound at size 48 gives sound/icons/app-48.png.
QString IconEntry::Path(int size) const { return QString("%1/icons/app-%2.png").arg(program).arg(size); }

// Converts dialog units to pixels with qRound: 10 DU at factor 1.75 is 17.5, which rounds to 18.
int WindowEntry::Px(double du) const { return qRound(du * factor.x); }
int WindowEntry::Py(double du) const { return qRound(du * factor.y); }
QSize WindowEntry::PixelSize() const { return QSize(Px(widthDu), Py(heightDu)); }

// Each edge value is rounded on its own. At factor 1.5, x 1 and width 1 give x 2 and width 2, so
// the right edge is 4, whereas rounding (1 + 1) * 1.5 would give 3.
QRect WindowEntry::PixelRect(const QRectF& du) const {
  const int x = Px(du.x());
  const int y = Py(du.y());
  return QRect(x, y, Px(du.width()), Py(du.height()));
}

QString BitmapEntry::Option(const QString& key, const QString& fallback) const {
  return options.value(key, fallback);
}

// Returns the fallback both when the key is missing and when its value does not parse as a number.
double BitmapEntry::NumberOption(const QString& key, double fallback) const {
  bool ok = false;
  const double v = options.value(key).toDouble(&ok);
  return ok ? v : fallback;
}

// Returns the first window with this id; WindowLine refuses duplicate ids, so there is at most
// one.
const WindowEntry* Description::Window(const QString& id) const {
  for (const WindowEntry& w : windows) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

// A name defined by an earlier colour line wins. Otherwise the word must be exactly three
// comma-separated integers from 0 to 255. Anything else gives an invalid QColor, which every
// caller here treats as a failure.
QColor Description::Colour(const QString& word) const {
  if (colours.contains(word)) return colours.value(word);
  const QStringList parts = word.split(',');
  if (parts.size() != 3) return QColor();
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    rgb[i] = parts[i].toInt(&ok);
    if (!ok || rgb[i] < 0 || rgb[i] > 255) return QColor();
  }
  return QColor(rgb[0], rgb[1], rgb[2]);
}

namespace {

// Splits a line into words: blanks separate, "..." is one word, # starts a comment.
QStringList Words(const QString& line) {
  // inWord is tracked apart from cur so that a quoted empty word "" still yields an empty word. A
  // quote in the middle of a word joins onto it: ab"c d" gives the single word abc d.
  QStringList words;
  QString cur;
  bool quoted = false;
  bool inWord = false;
  for (const QChar c : line) {
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
      continue;
    }
    // Only a # outside quotes ends the line; inside quotes it is kept as text.
    if (c == '#') break;
    if (c == '"') {
      quoted = true;
      inWord = true;
      continue;
    }
    if (c.isSpace()) {
      if (inWord) words << cur;
      cur.clear();
      inWord = false;
      continue;
    }
    cur += c;
    inWord = true;
  }
  if (inWord) words << cur;
  return words;
}

// Fills the Description it is given one line at a time, keeping line_ current so that Fail can
// name the line. Templates and factor line numbers are kept for later lines and for Finish.
class Parser {
 public:
  Parser(Description* d, const QString& res, QString* error) : d_(d), res_(res), error_(error) {}

  // LoadDescription never passes an empty list, so w[0] exists. Any first word not matched here
  // goes to WindowOp, which reports unknown directives.
  bool Line(const QStringList& w, int line) {
    line_ = line;
    const QString& op = w[0];
    if (op == "factor") return Factor(w);
    if (op == "colour") return ColourLine(w);
    if (op == "look") return LookLine(w);
    if (op == "window") return WindowLine(w);
    if (op == "bitmap") return BitmapLine(w);
    if (op == "icon") return IconLine(w);
    return WindowOp(w);
  }

  bool Finish() {
    line_ = 0;
    for (const quandle::skin::SkinScale& scale : quandle::skin::kSkinScales) {
      const QString name = QString("%1pt").arg(scale.pointSize);
      const artwork::Factor f = d_->factors.value(name, artwork::Factor{0, 0});
      line_ = factorLines_.value(name, 0);
      if (f.x != scale.baseWidth / 4.0 || f.y != scale.baseHeight / 8.0) {
        return Fail(QString("factor %1 must be %2 %3, the layout's skin scale (platform/skin_scale.h)")
                        .arg(name).arg(scale.baseWidth / 4.0).arg(scale.baseHeight / 8.0));
      }
    }
    // A bitmap listed for several programs, such as sound,clip 5, claims one key per program, so
    // the same number may repeat only across different programs.
    QSet<QString> seen;
    for (const BitmapEntry& b : d_->bitmaps) {
      line_ = b.line;
      for (const QString& prog : b.programs) {
        const QString key = prog + "/" + QString::number(b.number);
        if (seen.contains(key)) return Fail("bitmap " + key + " is described twice");
        seen.insert(key);
      }
      // Checked here because BitmapLine looks up the window only when a control is given.
      if (!b.window.isEmpty() && !d_->Window(b.window)) return Fail("unknown window " + b.window);
      // Looks are checked only here, so a look line may come after the bitmaps that use it.
      if (!d_->looks.contains(b.style + "/" + b.state)) {
        return Fail("unknown look " + b.style + "/" + b.state);
      }
    }
    for (const WindowEntry& w : d_->windows) {
      line_ = w.line;
      // from= may name a window declared later in the file.
      if (!w.from.isEmpty() && !d_->Window(w.from)) return Fail("unknown window " + w.from);
    }
    return true;
  }

 private:
  // Returns false so that callers can write return Fail(...); each call overwrites any earlier
  // message.
  bool Fail(const QString& what) {
    *error_ = QString("%1:%2: %3").arg(d_->path).arg(line_).arg(what);
    return false;
  }

  bool Factor(const QStringList& w) {
    bool okx = false, oky = false;
    if (w.size() != 4) return Fail("factor NAME X Y");
    artwork::Factor f{w[2].toDouble(&okx), w[3].toDouble(&oky)};
    // Both numbers must parse and be positive. A repeated name replaces the earlier factor, and
    // factorLines_ then holds the later line.
    if (!okx || !oky || f.x <= 0 || f.y <= 0) return Fail("bad factor");
    d_->factors.insert(w[1], f);
    factorLines_.insert(w[1], line_);
    return true;
  }

  bool ColourLine(const QStringList& w) {
    if (w.size() != 3) return Fail("colour NAME R,G,B");
    // The value may be an earlier colour name or a literal R,G,B.
    const QColor c = d_->Colour(w[2]);
    if (!c.isValid()) return Fail("bad colour " + w[2]);
    d_->colours.insert(w[1], c);
    return true;
  }

  // The look name must contain a slash, matching the STYLE/STATE form that bitmaps refer to. A
  // repeated key keeps the last value.
  bool LookLine(const QStringList& w) {
    if (w.size() < 3 || !w[1].contains('/')) return Fail("look STYLE/STATE key=colour...");
    Look look;
    for (int i = 2; i < w.size(); ++i) {
      const int eq = w[i].indexOf('=');
      if (eq < 0) return Fail("expected key=colour: " + w[i]);
      const QString key = w[i].left(eq);
      const QColor c = d_->Colour(w[i].mid(eq + 1));
      if (!c.isValid()) return Fail("bad colour " + w[i]);
      if (key == "fill") look.fill = c;
      else if (key == "rim") look.rim = c;
      else if (key == "ink") look.ink = c;
      else if (key == "bar") look.bar = c;
      else return Fail("unknown look key " + key);
    }
    if (!look.fill.isValid() || !look.rim.isValid()) return Fail("a look needs fill and rim");
    // When no ink is given, it falls back to the rim colour.
    if (!look.ink.isValid()) look.ink = look.rim;
    d_->looks.insert(w[1], look);
    return true;
  }

  // The template "<program>/<number>", read once.
  const DialogTemplate* Template(const QString& ref) {
    // Successful reads are cached by ref; a failed read is not cached, so a later line tries the
    // file again.
    auto it = templates_.find(ref);
    if (it != templates_.end()) return &it->second;
    const QStringList parts = ref.split('/');
    // This is the one failure that returns null without calling Fail; WindowLine adds its own
    // message for it.
    if (parts.size() != 2) return nullptr;
    // For example, sound/12 reads <res>/sound/dialogs/12.dlg.
    QFile file(QString("%1/%2/dialogs/%3.dlg").arg(res_, parts[0], parts[1]));
    if (!file.open(QIODevice::ReadOnly)) {
      Fail("cannot read the template " + file.fileName());
      return nullptr;
    }
    const QByteArray bytes = file.readAll();
    std::string why;
    std::optional<DialogTemplate> t =
        ParseDialogTemplate(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &why);
    if (!t) {
      Fail(file.fileName() + ": " + QString::fromStdString(why));
      return nullptr;
    }
    // std::map nodes do not move when more are inserted, so the returned pointer stays valid for
    // the parser's lifetime.
    return &templates_.emplace(ref, std::move(*t)).first->second;
  }

  // The rectangle (DU) of control `id` of `win`'s template.
  std::optional<QRectF> ControlRect(const WindowEntry& win, const QString& id) {
    // The control id must be an integer; the rectangle returned is in dialog units taken from the
    // template's x, y, cx and cy.
    bool ok = false;
    const int number = id.toInt(&ok);
    if (!ok) {
      Fail("bad control id " + id);
      return std::nullopt;
    }
    const DialogTemplate* t = Template(win.dialog);
    if (t == nullptr) return std::nullopt;
    const DialogControlTemplate* c = t->Control(number);
    if (c == nullptr) {
      Fail(QString("template %1 of window %2 has no control %3").arg(win.dialog, win.id, id));
      return std::nullopt;
    }
    return QRectF(c->x, c->y, c->cx, c->cy);
  }

  bool WindowLine(const QStringList& w) {
    if (w.size() < 3) return Fail("window ID PROGRAM/TEMPLATE [from=ID]");
    if (d_->Window(w[1])) return Fail("window " + w[1] + " described twice");
    WindowEntry win;
    win.id = w[1];
    win.dialog = w[2];
    const DialogTemplate* t = Template(win.dialog);
    // Template has already set error_ in every case except a malformed ref, so a message is added
    // only when error_ is still empty.
    if (t == nullptr) return error_->isEmpty() ? Fail("bad template " + w[2]) : false;
    // The factor is chosen by the template's point size (pointSize 9 needs a 9pt factor), so that
    // factor line must come before this window line.
    const QString factor = QString("%1pt").arg(t->pointSize);
    if (!d_->factors.contains(factor)) return Fail("no factor " + factor + " for template " + w[2]);
    win.factor = d_->factors.value(factor);
    win.widthDu = t->width;
    win.heightDu = t->height;
    // from= is the only option accepted; if it is given more than once, the last one wins.
    for (int i = 3; i < w.size(); ++i) {
      if (w[i].startsWith("from=")) win.from = w[i].mid(5);
      else return Fail("unknown window option " + w[i]);
    }
    win.line = line_;
    d_->windows << win;
    return true;
  }

  // fill / hline / frame / outline / logo / text / image / label: the second word is the window.
  bool WindowOp(const QStringList& w) {
    static const QSet<QString> kOps = {"fill", "hline", "frame", "outline", "logo", "text",
                                       "image", "label"};
    if (!kOps.contains(w[0])) return Fail("unknown directive " + w[0]);
    if (w.size() < 2) return Fail(w[0] + " needs a window");
    // The pointer into d_->windows is used only within this call, before the list can grow.
    WindowEntry* win = nullptr;
    for (WindowEntry& cand : d_->windows) {
      if (cand.id == w[1]) win = &cand;
    }
    if (!win) return Fail("unknown window " + w[1]);
    const QStringList args = w.mid(2);
    // image and label are accepted even on from= windows; only the painting directives further
    // down are refused there.
    if (w[0] == "image") {
      if (args.isEmpty()) return Fail("image WINDOW PATH...");
      win->outputs << args;
      return true;
    }
    if (w[0] == "label") {
      if (args.size() != 2) return Fail("label WINDOW ID COLOUR");
      LabelEntry label;
      label.id = args[0];
      label.colour = d_->Colour(args[1]);
      if (!label.colour.isValid()) return Fail("bad colour " + args[1]);
      const std::optional<QRectF> du = ControlRect(*win, label.id);
      if (!du) return false;
      label.du = *du;
      label.line = line_;
      win->labels << label;
      return true;
    }
    // A window that takes its picture from another may not have paint ops of its own.
    if (!win->from.isEmpty()) return Fail("window " + win->id + " takes its picture from another");
    win->ops << PaintOp{w[0], args, line_};
    return true;
  }

  // icon PROGRAM GLYPH SIZE...
  bool IconLine(const QStringList& w) {
    if (w.size() < 4) return Fail("icon PROGRAM GLYPH SIZE...");
    IconEntry icon;
    icon.program = w[1];
    // Only the programs sound and clip are known, each with at most one icon line.
    if (icon.program != "sound" && icon.program != "clip") return Fail("unknown program " + icon.program);
    for (const IconEntry& other : d_->icons) {
      if (other.program == icon.program) return Fail("icon of " + icon.program + " described twice");
    }
    icon.glyph = w[2];
    for (int i = 3; i < w.size(); ++i) {
      bool ok = false;
      const int size = w[i].toInt(&ok);
      // Each size must be an integer from 16 to 1024 px and may appear only once.
      if (!ok || size < 16 || size > 1024) return Fail("bad icon size " + w[i] + " (16 to 1024 px)");
      if (icon.sizes.contains(size)) return Fail("icon size " + w[i] + " given twice");
      icon.sizes << size;
    }
    icon.line = line_;
    d_->icons << icon;
    return true;
  }

  bool BitmapLine(const QStringList& w) {
    // Eight words guarantee that BitmapTail gets KIND, LOOK and ICON.
    if (w.size() < 8) return Fail("bitmap PROGS NUMBER WINDOW CONTROL KIND LOOK ICON [opts]");
    BitmapEntry b;
    b.programs = w[1].split(',');
    for (const QString& p : b.programs) {
      if (p != "sound" && p != "clip") return Fail("unknown program " + p);
    }
    bool ok = false;
    b.number = w[2].toInt(&ok);
    if (!ok || b.number <= 0) return Fail("bad resource number " + w[2]);
    b.window = w[3] == "-" ? QString() : w[3];
    // The rectangle stays NaN when the control is "-", so an unplaced bitmap carries no control
    // rectangle.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    b.du = QRectF(nan, nan, nan, nan);
    if (w[4] != "-") {
      const WindowEntry* win = d_->Window(b.window);
      if (win == nullptr) return Fail("a control needs a known window: " + w[3]);
      const std::optional<QRectF> du = ControlRect(*win, w[4]);
      if (!du) return false;
      // ControlRect has already checked that this word parses as an integer.
      b.control = w[4].toInt();
      b.du = *du;
    }
    return BitmapTail(b, w.mid(5));
  }

  // KIND LOOK ICON [opts] of a bitmap row.
  bool BitmapTail(BitmapEntry& b, const QStringList& t) {
    b.kind = t[0];
    static const QSet<QString> kKinds = {"round", "rrect", "tab", "tile", "plate",
                                         "channel", "thumb", "checks"};
    if (!kKinds.contains(b.kind)) return Fail("unknown kind " + b.kind);
    const int slash = t[1].indexOf('/');
    if (slash < 0) return Fail("look must be STYLE/STATE");
    b.style = t[1].left(slash);
    b.state = t[1].mid(slash + 1);
    b.icon = t[2] == "-" ? QString() : t[2];
    for (int i = 3; i < t.size(); ++i) {
      const int eq = t[i].indexOf('=');
      // eq <= 0 also rejects a word that starts with =, which would have an empty key. A repeated
      // key keeps the last value.
      if (eq <= 0) return Fail("expected key=value: " + t[i]);
      static const QSet<QString> kOptions = {"box", "d",   "cx",   "cy",  "r",   "isize",
                                             "dash", "show", "h", "size", "top", "key"};
      if (!kOptions.contains(t[i].left(eq))) return Fail("unknown option " + t[i]);
      b.options.insert(t[i].left(eq), t[i].mid(eq + 1));
    }
    // thumb and checks are not placed on a control; they need size= instead of a window and a
    // control.
    const bool placed = b.kind != "thumb" && b.kind != "checks";
    if (placed && (b.window.isEmpty() || b.control == 0)) return Fail("a placed bitmap needs a window and a control");
    // A channel takes its height from h=, not from the slider's rectangle.
    if (b.kind == "channel") b.du.setHeight(std::numeric_limits<double>::quiet_NaN());
    // Together with the check above, a bitmap needs either a window and control or size=,
    // depending on its kind.
    if (!placed && !b.options.contains("size")) return Fail(b.kind + " needs size=WxH");
    if (b.kind == "channel" && !b.options.contains("h")) return Fail("channel needs h=");
    b.line = line_;
    d_->bitmaps << b;
    return true;
  }

  Description* d_;
  QString res_;
  QString* error_;
  int line_ = 0;
  std::map<QString, DialogTemplate> templates_;
  QHash<QString, int> factorLines_;
};

}  // namespace

// Resets out and clears the error before parsing. The line count includes blank and comment-only
// lines, so messages match the file's own line numbers. The first failing line ends loading, and
// Finish runs only after every line has passed.
bool LoadDescription(const QString& path, const QString& res, Description* out, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    *error = path + ": cannot open: " + file.errorString();
    return false;
  }
  *out = Description();
  out->path = path;
  error->clear();
  Parser parser(out, res, error);
  QTextStream in(&file);
  int line = 0;
  while (!in.atEnd()) {
    ++line;
    const QStringList words = Words(in.readLine());
    // Blank lines and lines holding only a comment have no words and are skipped.
    if (words.isEmpty()) continue;
    if (!parser.Line(words, line)) return false;
  }
  return parser.Finish();
}

}  // namespace artwork
