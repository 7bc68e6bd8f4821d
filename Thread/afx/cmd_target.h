// The root of every class that has a message map.
#pragma once

#include "message_map.h"

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Routes a command (menu, accelerator or control notification) through this object's map.
    // Returns false when no class in the chain handles it.
    bool OnCmdMsg(UINT id, UINT code);

    static const AFX_MSGMAP* GetThisMessageMap();

protected:
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
