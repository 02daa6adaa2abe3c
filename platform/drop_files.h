// Files dropped on a window from a file manager. A window that accepts files
// (DragAcceptFiles, or the template style "acceptfiles") receives WM_DROPFILES with wParam = the
// HDROP: the local paths of the drop (text/uri-list entries that name local files, in order;
// other entries are left out) and the drop point. The HDROP is valid during the message only;
// DragFinish is accepted and does nothing. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

struct DropFiles {
  std::vector<std::string> paths;  // UTF-8, absolute
  CPoint point;                    // client coordinates of the window that received the drop
};
using HDROP = const DropFiles*;

// With index 0xFFFFFFFF: the number of files. Otherwise copies path `index` into *path (when
// given) and returns its length in bytes, or 0 for an index out of range.
UINT DragQueryFile(HDROP drop, UINT index, std::string* path);
BOOL DragQueryPoint(HDROP drop, POINT* point);
inline void DragFinish(HDROP) {}

// The local paths named by a text/uri-list (comments and blank lines skipped, entries that are not
// local file addresses left out), in order.
std::vector<std::string> LocalPathsFromUriList(const std::string& uriList);
