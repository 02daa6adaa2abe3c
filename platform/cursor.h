// Mouse cursors and icons. A window chooses its cursor in OnSetCursor by calling SetCursor; the
// cursor stays on the window under the mouse until the next choice. HCURSOR / HICON point to
// objects the layer keeps for the life of the process. User-interface thread only.
#pragma once

#include <QCursor>
#include <QIcon>

#include "platform/types.h"

using HCURSOR = const QCursor*;
using HICON = const QIcon*;

// Standard cursor ids.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;

// A standard cursor (`instance` is ignored); nullptr for an unknown id.
HCURSOR LoadCursor(void* instance, int id);
// Makes `cursor` the cursor of the window whose OnSetCursor is running (or of the window under the
// mouse); returns the previous one. nullptr hides nothing and keeps the window's own cursor.
HCURSOR SetCursor(HCURSOR cursor);
// A copy kept for the life of the process.
HCURSOR CopyCursor(HCURSOR cursor);

// The program's icon resource `id` (":/icons/<id>.png", else bitmap resource `id` through the
// bitmap-resource lookup); nullptr when neither exists.
HICON LoadIconResource(UINT id);
