// Turns the description into pictures: the background picture of each window and the image of
// each bitmap resource. Pure functions of the description; main writes what they return.
#pragma once

#include "description.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>

namespace artwork {

// Pure white: outside the shape of a button that takes its shape from its bitmap.
inline constexpr QRgb kOutside = 0xFFFFFFFFu;

// Paints every window's background picture, keyed by window id.
bool RenderWindows(const Description& d, QHash<QString, QImage>* pictures, QString* error);

// True for the kinds whose bitmap gives the button its shape (white outside).
bool IsShaped(const BitmapEntry& b);

// Where the bitmap sits in its window, in pixels (placed kinds only).
QPoint Placement(const Description& d, const BitmapEntry& b);

// Renders one bitmap resource (RGB32, opaque). `pictures` from RenderWindows.
bool RenderBitmap(const Description& d, const BitmapEntry& b,
                  const QHash<QString, QImage>& pictures, QImage* out, QString* error);

// Renders an application icon at `size` pixels (ARGB32, transparent around the logo tile).
bool RenderIcon(const Description& d, const IconEntry& icon, int size, QImage* out, QString* error);

}  // namespace artwork
