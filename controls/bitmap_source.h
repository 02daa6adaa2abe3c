// Where the controls take their numbered bitmaps from. Normally the program's bitmap resources
// (CBitmap::LoadBitmap); a test may install its own pictures instead, so that a control can be
// checked with small images made on the spot. User-interface thread only.
#pragma once

#include <QImage>

#include <functional>

#include "platform/bitmap.h"

// Returns the picture for a bitmap id, or a null image for "not mine" (the resources are asked).
using ControlBitmapSource = std::function<QImage(UINT id)>;

// Installs `source` (nullptr: resources only); returns the one it replaces.
ControlBitmapSource SetControlBitmapSource(ControlBitmapSource source);

// Loads bitmap `id` into `bitmap` from the installed source, else from the resources.
// FALSE (and no bitmap) when neither has it.
BOOL LoadControlBitmap(CBitmap& bitmap, UINT id);
