// CToolTipCtrl: tool tips over windows. Each tool is a window (the whole of it) with a text; Qt
// shows the text when the mouse rests over the window. RelayEvent is accepted and not needed.
// User-interface thread only.
#pragma once

#include <map>
#include <string>

#include "platform/wnd.h"

inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr DWORD TTDT_AUTOMATIC = 0;
inline constexpr DWORD TTDT_AUTOPOP = 2;
inline constexpr DWORD TTDT_INITIAL = 3;

class CToolTipCtrl : public CWnd {
 public:
  // A (hidden) tool-tip window of `parent`.
  BOOL Create(CWnd* parent, DWORD style = 0);
  using CWnd::Create;
  // Shows `text` over `wnd` (the rectangle and id are accepted; the whole window is the tool).
  BOOL AddTool(CWnd* wnd, const std::string& text, const RECT* rect = nullptr, UINT_PTR id = 0);
  void UpdateTipText(const std::string& text, CWnd* wnd, UINT_PTR id = 0);
  void DelTool(CWnd* wnd, UINT_PTR id = 0);
  // Inactive tips are kept but not shown.
  void Activate(BOOL activate);
  void RelayEvent(MSG*) {}
  void SetDelayTime(UINT) {}
  void SetDelayTime(DWORD, int) {}
  int SetMaxTipWidth(int width) { return std::exchange(maxWidth_, width); }
  int GetToolCount() const { return static_cast<int>(tools_.size()); }

 private:
  void Show(QWidget* widget, const std::string& text);
  std::map<QPointer<QWidget>, std::string> tools_;
  bool active_ = true;
  int maxWidth_ = -1;
};
