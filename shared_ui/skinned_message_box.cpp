/*
 * Draws the programs' message boxes in their skin. SkinnedBox is a frameless QMessageBox with a
 * fixed style sheet: it reserves a caption band above the laid-out content, paints the band,
 * outline and title over the base painting, and starts a system move on a press inside the band.
 * ShowSkinnedMessageBox turns a Win32-style request into such a box. MessageIcon paints the icon
 * from the icon bits, ButtonsOf maps the type bits to Qt buttons with their result codes and
 * language keys, and the clicked button maps back to its code. UseSkinnedMessageBoxes installs
 * that function as the message-box handler.
 */
#include "shared_ui/skinned_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWindow>

#include <vector>

#include "app/language_table.h"
#include "shared_ui/skin_palette.h"

namespace quandle {

namespace {

using skin_tones::kAccent;
using skin_tones::kOnAccent;
using skin_tones::kOutline;
using skin_tones::kText;
const QColor kTitleBand = skin_tones::kRaised;
// The icons' own colours.
const QColor kInformation(64, 150, 230);
const QColor kDanger(206, 62, 50);
const QColor kQuestion(46, 160, 120);  // apart from the warning's orange
const QColor kIconInk(250, 250, 250);
// The band height is used for the extra top margin, the painted band and the drag area alike, so
// those three always agree.
constexpr int kBandHeight = 28;  // pixels of the caption band
constexpr int kIconSize = 40;
// The title is inset by this amount on both sides of the band.
constexpr int kTitleIndent = 10;

class SkinnedBox : public QMessageBox {
 public:
  explicit SkinnedBox(QWidget* parent) : QMessageBox(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral(
        "QMessageBox { background: rgb(46,53,63); }"
        "QLabel { color: rgb(232,234,238); }"
        "QPushButton { background: rgb(68,78,93); color: rgb(232,234,238); border: 1px solid rgb(94,106,124);"
        " border-radius: 4px; padding: 5px 18px; min-width: 64px; }"
        "QPushButton:hover { background: rgb(86,98,116); border-color: rgb(255,156,0); }"
        "QPushButton:pressed { background: rgb(50,57,68); }"
        "QPushButton:focus { border: 2px solid rgb(255,156,0); }"));
  }

 protected:
  void showEvent(QShowEvent* e) override {
    // Room for the band above what the box lays out.
    if (QLayout* l = layout(); l != nullptr && !banded_) {
      QMargins m = l->contentsMargins();
      m.setTop(m.top() + kBandHeight);
      l->setContentsMargins(m);
      banded_ = true;
    }
    QMessageBox::showEvent(e);
  }

  void paintEvent(QPaintEvent* e) override {
    // The base paints first, so the band, outline and title are drawn over it in the strip that
    // the margin from showEvent keeps free.
    QMessageBox::paintEvent(e);
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), kBandHeight), kTitleBand);
    p.setPen(kOutline);
    p.drawLine(0, kBandHeight, width(), kBandHeight);
    // Shrinking by one pixel on the right and bottom keeps the one-pixel outline inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(kText);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QRect title(kTitleIndent, 0, width() - 2 * kTitleIndent, kBandHeight);
    // AlignLeading puts the title on the right when the layout runs right to left.
    p.drawText(title, Qt::AlignVCenter | Qt::AlignLeading, windowTitle());
  }

  void mousePressEvent(QMouseEvent* e) override {
    // Only a left press inside the band moves the box. If the platform refuses the move,
    // startSystemMove returns false and the press goes to the base like any press below the band.
    if (e->button() == Qt::LeftButton && e->position().y() < kBandHeight && windowHandle() != nullptr &&
        windowHandle()->startSystemMove()) {
      return;
    }
    QMessageBox::mousePressEvent(e);
  }

 private:
  bool banded_ = false;
};

// One answer of a box: the Qt button shown, the Win32 code returned for it and the language key of
// its word.
struct Button {
  QMessageBox::StandardButton qt;
  int id;
  const char* key;  // JIEMIAN key of its word
};

// Picks the buttons from the type bits in their display order; MB_OK and any type not listed get
// OK alone. A null key keeps Qt's own word for Retry, Abort and Ignore.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK, "qd"}, {QMessageBox::Cancel, IDCANCEL, "qx"}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES, "shi"}, {QMessageBox::No, IDNO, "fou"}, {QMessageBox::Cancel, IDCANCEL, "qx"}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES, "shi"}, {QMessageBox::No, IDNO, "fou"}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY, nullptr}, {QMessageBox::Cancel, IDCANCEL, "qx"}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT, nullptr}, {QMessageBox::Retry, IDRETRY, nullptr},
              {QMessageBox::Ignore, IDIGNORE, nullptr}};
    default: return {{QMessageBox::Ok, IDOK, "qd"}};
  }
}

}  // namespace

QImage MessageIcon(UINT iconFlags, int size) {
  // Only the icon bits count; with none, the result is a null image and the box shows no icon.
  const UINT icon = iconFlags & MB_ICONMASK;
  if (icon == 0) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(1, 1, size - 2, size - 2);
  QString mark;
  QColor fill;
  QColor ink = kIconInk;
  // MB_ICONWARNING has the same value as MB_ICONEXCLAMATION, so warnings take this branch.
  if (icon == MB_ICONEXCLAMATION) {
    // A warning: an orange triangle with "!".
    QPainterPath triangle;
    triangle.moveTo(box.center().x(), box.top());
    triangle.lineTo(box.right(), box.bottom());
    triangle.lineTo(box.left(), box.bottom());
    triangle.closeSubpath();
    p.fillPath(triangle, kAccent);
    mark = QStringLiteral("!");
    ink = kOnAccent;
  } else {
    // MB_ICONERROR has the same value as MB_ICONHAND. Any other non-zero icon value, information
    // included, gets the blue circle and "i".
    fill = icon == MB_ICONHAND ? kDanger : icon == MB_ICONQUESTION ? kQuestion : kInformation;
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawEllipse(box);
    mark = icon == MB_ICONHAND ? QStringLiteral("\u00D7") : icon == MB_ICONQUESTION ? QStringLiteral("?")
                                                                                    : QStringLiteral("i");
  }
  QFont f = QApplication::font();
  f.setBold(true);
  // At size 40 the cross is 40*6/8 = 30 pixels high and the other marks 40*5/8 = 25.
  f.setPixelSize(size * (icon == MB_ICONHAND ? 6 : 5) / 8);  // the cross is a thinner glyph
  p.setFont(f);
  p.setPen(ink);
  // The "!" is lowered by a fifth of the size (8 pixels at 40) so it sits in the broad lower part
  // of the triangle.
  const QRectF markBox = icon == MB_ICONEXCLAMATION ? box.adjusted(0, size / 5.0, 0, 0) : box;
  p.drawText(markBox, Qt::AlignCenter, mark);
  return image;
}

int ShowSkinnedMessageBox(const MessageBoxRequest& r, Program program) {
  const LanguageTable texts = CurrentLanguage(program);
  // The box is a child of the owner's top-level window, or has no parent when there is no owner.
  SkinnedBox box(r.owner != nullptr ? r.owner->window() : nullptr);
  box.setWindowTitle(QString::fromStdString(r.caption.empty() ? texts.Text("APPLICATION", "name") : r.caption));
  box.setText(QString::fromStdString(r.text));
  // Plain text shows a message that happens to look like markup exactly as written.
  box.setTextFormat(Qt::PlainText);
  const QImage icon = MessageIcon(r.type, kIconSize);
  if (!icon.isNull()) box.setIconPixmap(QPixmap::fromImage(icon));
  const std::vector<Button> buttons = ButtonsOf(r.type);
  QMessageBox::StandardButtons all;
  for (const Button& b : buttons) all |= b.qt;
  box.setStandardButtons(all);
  for (const Button& b : buttons) {
    QAbstractButton* button = box.button(b.qt);
    if (button == nullptr) continue;
    // An empty icon removes any picture the style puts on standard buttons.
    button->setIcon(QIcon());
    if (b.key != nullptr) button->setText(QString::fromStdString(texts.Text("JIEMIAN", b.key)));
  }
  // The default-button bits give a zero-based index, so MB_DEFBUTTON2 gives 1, the second button.
  // An index past the list leaves Qt's own choice.
  const size_t def = (r.type & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
  // With a lone OK, Escape presses OK.
  if ((r.type & MB_TYPEMASK) == MB_OK) box.setEscapeButton(QMessageBox::Ok);
  if (r.type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  // clickedButton is null when the box closes without a button; standardButton then gives
  // NoButton, which matches no entry.
  const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const Button& b : buttons) {
    if (b.qt == clicked) return b.id;
  }
  // Closed or ended without a button: the only button, or the cancel or "no" answer.
  if ((r.type & MB_TYPEMASK) == MB_OK) return IDOK;
  if ((r.type & MB_TYPEMASK) == MB_YESNO) return IDNO;
  return IDCANCEL;
}

void UseSkinnedMessageBoxes(Program program) {
  SetMessageBoxHandler([program](const MessageBoxRequest& r) { return ShowSkinnedMessageBox(r, program); });
}

}  // namespace quandle
