/*
 * Looks messages up in the message-map tables. DispatchToMap walks from the most derived class's
 * table through each base table and calls the thunk of every matching entry until one reports the
 * message handled.
 */
#include "platform/message_map.h"

namespace {

bool Matches(const MessageMapEntry& e, const MessageArgs& a) {
  if (e.message != a.message) return false;
  // Only commands, notifications and their reflections are matched on control id and code. Any
  // other message matches on its number alone.
  const bool byControl = a.message == WM_COMMAND || a.message == WM_NOTIFY ||
                         a.message == WM_REFLECT_BASE + WM_COMMAND || a.message == WM_REFLECT_BASE + WM_NOTIFY;
  if (!byControl) return true;
  if (e.code != kAnyCode && e.code != a.code) return false;
  return a.id >= e.idFirst && a.id <= e.idLast;
}

}  // namespace

const MessageMap* CCmdTarget::GetThisMessageMap() {
  static const MessageMapEntry kEntries[] = {{0, 0, 0, 0, nullptr}};
  static const MessageMap kMap = {nullptr, kEntries};
  return &kMap;
}

bool CCmdTarget::DispatchToMap(const MessageArgs& args, LRESULT* result) {
  // Thunks always get a result pointer, even when the caller passed none.
  LRESULT ignored = 0;
  LRESULT* r = result != nullptr ? result : &ignored;
  for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base != nullptr ? map->base() : nullptr) {
    // Each table ends with an entry whose message is 0, so a message numbered 0 never matches.
    for (const MessageMapEntry* e = map->entries; e->message != 0; ++e) {
      if (Matches(*e, args) && e->thunk(this, args, r)) return true;
    }
    if (map->base == nullptr) break;
  }
  return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code, LRESULT* result) {
  MessageArgs a;
  a.message = WM_COMMAND;
  a.wParam = MAKEWPARAM(id, code);
  a.id = id;
  a.code = code;
  return DispatchToMap(a, result) ? TRUE : FALSE;
}
