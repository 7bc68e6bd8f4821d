/*
 * Routes a message to a member function: a search through linked tables yields an entry, and the
 * entry's signature selects which of its stored pointers is called.
 */
#include "cmd_target.h"

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                            UINT id) {
    for (; map != nullptr; map = map->base ? map->base() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->message != 0; ++entry) {
            if (entry->message != message) continue;
            // Code and id count only for WM_COMMAND; any other message matches on its number
            // alone, so the first such entry wins.
            if (message != WM_COMMAND || (entry->code == code && entry->id == id)) return entry;
        }
    }
    return nullptr;
}

LRESULT AfxCallHandler(CCmdTarget* target, const AFX_MSGMAP_ENTRY& entry) {
    switch (entry.signature) {
        case HandlerSignature::kVoid:
            (target->*entry.handler)();
            return 0;
        case HandlerSignature::kHcursor:
            return reinterpret_cast<LRESULT>((target->*entry.cursorHandler)());
    }
    return 0;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        {0, 0, 0, HandlerSignature::kVoid, nullptr, nullptr}};
    // The null base ends the search after this table, whose only entry is the terminator, so an
    // unhandled message yields null.
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::OnCmdMsg(UINT id, UINT code) {
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), WM_COMMAND, code, id);
    if (entry == nullptr) return false;
    AfxCallHandler(this, *entry);
    return true;
}
