// Message maps: per-class tables that route window messages and button notifications to member
// handlers. Each class's table points to its base class's table, and lookup walks the chain from
// the most derived class, so a derived class's entry hides its base's entry for the same message.
#pragma once

#include <windows.h>

class CCmdTarget;

// The shapes a handler may take; the dispatcher casts the stored pointer back to this shape.
enum class HandlerSignature {
    kVoid,     // void Handler()
    kHcursor,  // HCURSOR Handler(), its result is the message's result
};

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_HCURSOR = HCURSOR (CCmdTarget::*)();

struct AFX_MSGMAP_ENTRY {
    UINT message;  // WM_COMMAND for command and notification entries; 0 ends the table
    UINT code;     // notification code of a WM_COMMAND entry (BN_CLICKED is 0)
    UINT id;       // control or command number of a WM_COMMAND entry
    HandlerSignature signature;
    AFX_PMSG handler;                // kVoid
    AFX_PMSG_HCURSOR cursorHandler;  // kHcursor
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*base)();  // null for the root of the chain
    const AFX_MSGMAP_ENTRY* entries;
};

// Finds the entry for a message in a map chain; null when no class in the chain handles it.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                            UINT id);

// Calls an entry's handler on a target; returns the handler's result, 0 for void handlers.
LRESULT AfxCallHandler(CCmdTarget* target, const AFX_MSGMAP_ENTRY& entry);

// clang-format off
#define DECLARE_MESSAGE_MAP()                                                          \
protected:                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
        using ThisClass [[maybe_unused]] = theClass;                                   \
        static const AFX_MSGMAP* (*const base)() = &baseClass::GetThisMessageMap;      \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                              \
            {0, 0, 0, HandlerSignature::kVoid, nullptr, nullptr}};                     \
        static const AFX_MSGMAP map = {base, entries};                                 \
        return &map;                                                                   \
    }

// A derived class's handler becomes a CCmdTarget member pointer by static_cast, which is sound for
// single non-virtual inheritance.
#define AFX_VOID_ENTRY(message, code, id, memberFunction)                              \
    {(message), (code), (id), HandlerSignature::kVoid,                                 \
     static_cast<AFX_PMSG>(memberFunction), nullptr},

#define ON_WM_PAINT() AFX_VOID_ENTRY(WM_PAINT, 0, 0, &ThisClass::OnPaint)
#define ON_WM_DESTROY() AFX_VOID_ENTRY(WM_DESTROY, 0, 0, &ThisClass::OnDestroy)
#define ON_WM_QUERYDRAGICON()                                                          \
    {WM_QUERYDRAGICON, 0, 0, HandlerSignature::kHcursor, nullptr,                      \
     static_cast<AFX_PMSG_HCURSOR>(&ThisClass::OnQueryDragIcon)},
#define ON_COMMAND(id, memberFunction) AFX_VOID_ENTRY(WM_COMMAND, 0, id, memberFunction)
#define ON_BN_CLICKED(id, memberFunction) AFX_VOID_ENTRY(WM_COMMAND, BN_CLICKED, id, memberFunction)
// clang-format on
