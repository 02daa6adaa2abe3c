/*
 * Checks one saved screenshot: it must load, be at least kMinSide pixels on each side, and show
 * more than kMinColours distinct colours.
 */
#include "tools/screenshots/picture_check.h"

#include <QImage>
#include <QString>

#include <unordered_set>

namespace quandle::shots {

bool IsRealPicture(const std::string& path, std::string* why) {
  QImage image(QString::fromStdString(path));
  if (image.isNull()) {
    *why = "cannot be read as a picture";
    return false;
  }
  if (image.width() < kMinSide || image.height() < kMinSide) {
    *why = "only " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + " pixels";
    return false;
  }
  // RGB32 makes every scanline an array of QRgb, whatever the file's own format.
  image = image.convertToFormat(QImage::Format_RGB32);
  std::unordered_set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      colours.insert(line[x]);
      // Returns at the 17th distinct colour, so a busy picture is scanned only that far.
      if (static_cast<int>(colours.size()) > kMinColours) return true;
    }
  }
  *why = "only " + std::to_string(colours.size()) + " colours";
  return false;
}

}  // namespace quandle::shots
