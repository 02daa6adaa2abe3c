/*
 * Resolves program-relative file paths and loads, draws and samples one picture kept as a
 * premultiplied ARGB QImage; the three Draw overloads all end in CDC::DrawImage, the shorter ones
 * supplying the picture's own size or the rectangle's extent.
 */
#include "platform/image.h"

#include "app/executable_path.h"
#include "platform/dc.h"

std::string ProgramFilePath(const std::string& path) {
  // Empty and absolute paths are returned as given.
  if (path.empty() || path.front() == '/') return path;
  std::string relative = path;
  // "./images/a.png" becomes "images/a.png" before joining; with an empty data folder the path
  // stays relative to the working directory.
  if (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  const std::string dir = quandle::ProgramDataDir();
  return dir.empty() ? path : quandle::JoinPath(dir, relative);
}

HRESULT CImage::Load(const std::string& path) {
  // Cleared first so a failed load leaves no picture behind.
  image_ = QImage();
  QImage loaded(QString::fromStdString(ProgramFilePath(path)));
  if (loaded.isNull()) return E_FAIL;
  image_ = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return S_OK;
}

BOOL CImage::Draw(CDC* dc, int x, int y) const { return Draw(dc, x, y, GetWidth(), GetHeight()); }

BOOL CImage::Draw(CDC* dc, int x, int y, int w, int h) const {
  if (dc == nullptr || image_.isNull()) return FALSE;
  dc->DrawImage(x, y, image_, w, h);
  return TRUE;
}

BOOL CImage::Draw(CDC* dc, const RECT& dest) const {
  const CRect r(dest);
  return Draw(dc, r.left, r.top, r.Width(), r.Height());
}

COLORREF CImage::GetPixel(int x, int y) const {
  // Coordinates outside the picture give CLR_NONE; the alpha channel is not part of the result.
  if (!image_.valid(x, y)) return CLR_NONE;
  const QRgb p = image_.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}
