#include "shared_ui/main_window_kit.h"

#include <cstdio>

#include "app/time_text.h"

namespace quandle {

namespace {
// Time editors: size in pixels; digits, background, spin frame.
constexpr int kEditorWidth = 125;
constexpr int kEditorHeight = 25;
constexpr COLORREF kEditorText = RGB(220, 221, 222);
constexpr COLORREF kEditorBack = RGB(64, 74, 87);
constexpr COLORREF kEditorFrame = RGB(51, 58, 67);
}  // namespace

void SetButtonFaces(CControlButton& button, UINT hover, UINT normal, UINT pressed, UINT spare) {
  const BOOL enabled = button.IsWindowEnabled();
  button.EnableWindow(FALSE);
  button.SetBitmaps(hover, normal, pressed, spare);
  button.EnableWindow(enabled);
  button.Invalidate();
}

bool CreateTimeEditorBeside(CWnd& parent, CTimeWnd& editor, int id, int labelId, int raisePx) {
  CRect label;
  if (CWnd* w = parent.GetDlgItem(labelId)) {
    w->GetWindowRect(&label);
    parent.ScreenToClient(&label);
  }
  const CRect place(label.right, label.top - raisePx, label.right + kEditorWidth, label.top - raisePx + kEditorHeight);
  if (!editor.Create("Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, &parent, static_cast<UINT>(id))) {
    return false;
  }
  editor.SetColors(kEditorText, kEditorBack, kEditorFrame);
  editor.EnableWindow(FALSE);
  return true;
}

int64_t EditorMs(const CTimeWnd& editor) {
  if (editor.GetSafeHwnd() == nullptr) return 0;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", editor.GetPart(0), editor.GetPart(1), editor.GetPart(2),
                editor.GetPart(3));
  return ParseTimeText(text);
}

void SetEditorMs(CTimeWnd& editor, int64_t ms) {
  if (editor.GetSafeHwnd() == nullptr) return;
  if (ms < 0) ms = 0;
  editor.SetPart(0, static_cast<int>(ms / 3600000));
  editor.SetPart(2, static_cast<int>(ms / 60000 % 60));
  editor.SetPart(4, static_cast<int>(ms / 1000 % 60));
  editor.SetPart(6, static_cast<int>(ms % 1000));
}

void FitColumn(CListCtrl& list, int column, int othersWidth, int roomPx) {
  CRect client;
  list.GetClientRect(&client);
  const int width = client.Width() - othersWidth - roomPx;
  if (width > 0) list.SetColumnWidth(column, width);
}

std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr);
  for (UINT i = 0; i < count; ++i) {
    std::string path;
    DragQueryFile(drop, i, &path);
    paths.push_back(std::move(path));
  }
  DragFinish(drop);
  return paths;
}

void SetChildText(CWnd& parent, int id, const std::string& text) {
  if (CWnd* w = parent.GetDlgItem(id)) {
    if (w->GetWindowText() != text) w->SetWindowText(text);
  }
}

}  // namespace quandle
