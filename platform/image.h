// CImage: a picture loaded from a file (the PNG skins under images/), with its transparency, drawn
// onto a CDC. A relative path is taken from the program's folder (where images/ is laid out),
// not from the working directory, which on Linux is wherever the program was started from.
// A plain value owned by its declarer. User-interface thread only.
#pragma once

#include <QImage>
#include <string>

#include "platform/geometry.h"

class CDC;

using HRESULT = long;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005L);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

class CImage {
 public:
  // S_OK, or E_FAIL (and no picture) when the file is missing or does not decode.
  HRESULT Load(const std::string& path);
  void Destroy() { image_ = QImage(); }
  bool IsNull() const { return image_.isNull(); }
  int GetWidth() const { return image_.width(); }
  int GetHeight() const { return image_.height(); }
  // Draws the whole picture at its own size, or stretched to the rectangle, blending its
  // transparency over what is there.
  BOOL Draw(CDC* dc, int x, int y) const;
  BOOL Draw(CDC* dc, int x, int y, int w, int h) const;
  BOOL Draw(CDC* dc, const RECT& dest) const;
  COLORREF GetPixel(int x, int y) const;
  const QImage& Image() const { return image_; }

 private:
  QImage image_;  // Format_ARGB32_Premultiplied
};

// Where a relative path of the program's files lives: <ProgramDataDir()>/<path>; absolute paths
// are returned unchanged.
std::string ProgramFilePath(const std::string& path);
