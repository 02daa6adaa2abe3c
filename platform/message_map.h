// Message maps: a static table per class that binds a window message, a control id and a
// notification code to a member function, searched from the most derived class to its bases by
// CWnd's dispatch. A class declares DECLARE_MESSAGE_MAP() and defines its table with
// BEGIN_MESSAGE_MAP(Class, Base) ... END_MESSAGE_MAP() in its source file. Handlers name members
// as &Class::Handler and may be private.
//
// Standard window messages (paint, mouse, keys, focus, size, timer, close, drop files, set
// cursor, control colour...) reach the virtual On... handlers of CWnd without an entry; the
// table is for commands (WM_COMMAND by id and notify code), notifications (WM_NOTIFY by id and
// code), their reflections to the sending control, and any message by number (ON_MESSAGE).
#pragma once

#include "platform/messages.h"
#include "platform/types.h"

class CCmdTarget;

// What a handler entry sees of the message it is matched against.
struct MessageArgs {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT id = 0;    // control id (commands, notifications)
  UINT code = 0;  // notify code (commands, notifications)
};

// Calls the member; returns true when the message counts as handled (the _EX forms return what
// their handler returned). *result receives the message's result.
using MessageThunk = bool (*)(CCmdTarget* self, const MessageArgs& args, LRESULT* result);

struct MessageMapEntry {
  UINT message;  // 0 ends the table
  UINT code;     // notify code; kAnyCode matches every code
  UINT idFirst;  // control id range; 0..0xFFFFFFFF matches every id
  UINT idLast;
  MessageThunk thunk;
};

inline constexpr UINT kAnyCode = 0xFFFFFFFFu;

struct MessageMap {
  const MessageMap* (*base)();  // nullptr at the root
  const MessageMapEntry* entries;
};

// The root of every message map: something that takes commands (windows and the application).
class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }

  // Looks `args` up in this object's tables (most derived first); true when an entry handled it.
  bool DispatchToMap(const MessageArgs& args, LRESULT* result);
  // Routes a command (WM_COMMAND entries) through the tables; TRUE when handled.
  virtual BOOL OnCmdMsg(UINT id, UINT code, LRESULT* result = nullptr);
};

#define DECLARE_MESSAGE_MAP()                                 \
 protected:                                                   \
  static const ::MessageMap* GetThisMessageMap();             \
  const ::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
  const ::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }       \
  const ::MessageMap* theClass::GetThisMessageMap() {                                       \
    using ThisClass [[maybe_unused]] = theClass;                                            \
    using TheBaseClass = baseClass;                                                         \
    static const ::MessageMapEntry kEntries[] = {

#define END_MESSAGE_MAP()                                                 \
  {0, 0, 0, 0, nullptr}                                                   \
  }                                                                       \
  ;                                                                       \
  static const ::MessageMap kMap = {&TheBaseClass::GetThisMessageMap, kEntries}; \
  return &kMap;                                                           \
  }

#define QUANDLE_SELF static_cast<ThisClass*>(self)

// Commands: void Handler().
#define ON_COMMAND(id, memberFn)                                                                \
  {::WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id),                               \
   [](::CCmdTarget* self, const ::MessageArgs&, LRESULT*) -> bool { (QUANDLE_SELF->*(memberFn))(); return true; }},
#define ON_CONTROL(code, id, memberFn)                                                          \
  {::WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),         \
   [](::CCmdTarget* self, const ::MessageArgs&, LRESULT*) -> bool { (QUANDLE_SELF->*(memberFn))(); return true; }},
#define ON_BN_CLICKED(id, memberFn) ON_CONTROL(::BN_CLICKED, id, memberFn)
#define ON_BN_DOUBLECLICKED(id, memberFn) ON_CONTROL(::BN_DOUBLECLICKED, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) ON_CONTROL(::EN_CHANGE, id, memberFn)
#define ON_EN_KILLFOCUS(id, memberFn) ON_CONTROL(::EN_KILLFOCUS, id, memberFn)
#define ON_EN_SETFOCUS(id, memberFn) ON_CONTROL(::EN_SETFOCUS, id, memberFn)
#define ON_CBN_SELCHANGE(id, memberFn) ON_CONTROL(::CBN_SELCHANGE, id, memberFn)
#define ON_CBN_DROPDOWN(id, memberFn) ON_CONTROL(::CBN_DROPDOWN, id, memberFn)
#define ON_STN_CLICKED(id, memberFn) ON_CONTROL(::STN_CLICKED, id, memberFn)
// void Handler(UINT id) for every id in [first, last].
#define ON_COMMAND_RANGE(first, last, memberFn)                                                 \
  {::WM_COMMAND, 0, static_cast<UINT>(first), static_cast<UINT>(last),                          \
   [](::CCmdTarget* self, const ::MessageArgs& a, LRESULT*) -> bool { (QUANDLE_SELF->*(memberFn))(a.id); return true; }},

// Notifications: void Handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFn)                                                           \
  {::WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),          \
   [](::CCmdTarget* self, const ::MessageArgs& a, LRESULT* r) -> bool {                         \
     (QUANDLE_SELF->*(memberFn))(reinterpret_cast<::NMHDR*>(a.lParam), r); return true; }},
// BOOL Handler(UINT id, NMHDR*, LRESULT*) for every id in [first, last]; FALSE passes it on.
#define ON_NOTIFY_EX_RANGE(code, first, last, memberFn)                                         \
  {::WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),     \
   [](::CCmdTarget* self, const ::MessageArgs& a, LRESULT* r) -> bool {                         \
     return (QUANDLE_SELF->*(memberFn))(a.id, reinterpret_cast<::NMHDR*>(a.lParam), r) != 0; }},
#define ON_NOTIFY_EX(code, id, memberFn) ON_NOTIFY_EX_RANGE(code, id, id, memberFn)

// Any message by number: LRESULT Handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFn)                                                           \
  {static_cast<UINT>(message), ::kAnyCode, 0, 0xFFFFFFFFu,                                      \
   [](::CCmdTarget* self, const ::MessageArgs& a, LRESULT* r) -> bool {                         \
     *r = (QUANDLE_SELF->*(memberFn))(a.wParam, a.lParam); return true; }},

// Reflections: the control's own handling of what it sent to its parent.
// void Handler(NMHDR*, LRESULT*): the parent does not see the notification.
#define ON_NOTIFY_REFLECT(code, memberFn)                                                       \
  {::WM_REFLECT_BASE + ::WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu,                    \
   [](::CCmdTarget* self, const ::MessageArgs& a, LRESULT* r) -> bool {                         \
     (QUANDLE_SELF->*(memberFn))(reinterpret_cast<::NMHDR*>(a.lParam), r); return true; }},
// BOOL Handler(NMHDR*, LRESULT*): FALSE lets the parent handle it as well.
#define ON_NOTIFY_REFLECT_EX(code, memberFn)                                                    \
  {::WM_REFLECT_BASE + ::WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu,                    \
   [](::CCmdTarget* self, const ::MessageArgs& a, LRESULT* r) -> bool {                         \
     return (QUANDLE_SELF->*(memberFn))(reinterpret_cast<::NMHDR*>(a.lParam), r) != 0; }},
// void Handler(): the parent does not see the command.
#define ON_CONTROL_REFLECT(code, memberFn)                                                      \
  {::WM_REFLECT_BASE + ::WM_COMMAND, static_cast<UINT>(code), 0, 0xFFFFFFFFu,                   \
   [](::CCmdTarget* self, const ::MessageArgs&, LRESULT*) -> bool { (QUANDLE_SELF->*(memberFn))(); return true; }},
// BOOL Handler(): FALSE lets the parent handle it as well.
#define ON_CONTROL_REFLECT_EX(code, memberFn)                                                   \
  {::WM_REFLECT_BASE + ::WM_COMMAND, static_cast<UINT>(code), 0, 0xFFFFFFFFu,                   \
   [](::CCmdTarget* self, const ::MessageArgs&, LRESULT*) -> bool { return (QUANDLE_SELF->*(memberFn))() != 0; }},
