// Numbered bitmap resources. Every load of a bitmap by number (CBitmap::LoadBitmap,
// CImageList::Create from a resource, an icon that falls back to a bitmap) asks one replaceable
// function: the standard one reads the picture compiled into the program (res/<prog>/bitmaps/
// <id>.png, seen at ":/bitmaps/<id>.png"); a test installs its own (BitmapResourceAnswers in
// platform/test_answers.h) to check a window or control with small pictures made on the spot.
// User-interface thread only.
#pragma once

#include <QImage>

#include <functional>

#include "platform/types.h"

// Returns the picture of bitmap resource `id` as stored (transparency kept); a null image when
// there is no such bitmap.
using BitmapResourceHandler = std::function<QImage(UINT id)>;

// Installs `handler` (nullptr: the compiled-in resources) and returns the one it replaces.
BitmapResourceHandler SetBitmapResourceHandler(BitmapResourceHandler handler);

// Bitmap resource `id` through the installed handler, as stored; a null image when missing.
QImage FindBitmapResource(UINT id);
