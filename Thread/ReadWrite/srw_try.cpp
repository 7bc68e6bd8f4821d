#include <windows.h>

#include "../common/step/step_state.h"
#include "srw_steps.h"

namespace {
using TryLock = BOOLEAN(WINAPI*)(PSRWLOCK);

TryLock Lookup(const char* name) {
    return reinterpret_cast<TryLock>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), name)));
}

// Vista has no try: every other scheduled thread is held at its gate, so when the account says
// the lock is free the plain acquire takes it at once.
bool Try(SRWLOCK* lock, bool shared, TryLock tryLock) {
    if (tryLock != nullptr) return tryLock(lock) != 0;
    stepping::Want want{stepmode::Id(lock), stepping::ObjectKind::kLock, shared};
    if (!stepmode::g_mode->account.Expects(-1, {want}, stepmode::g_mode->Namer(), nullptr)) {
        return false;
    }
    shared ? ::AcquireSRWLockShared(lock) : ::AcquireSRWLockExclusive(lock);
    return true;
}
}  // namespace

bool TryLockShared(SRWLOCK* lock) {
    static const TryLock tryLock = Lookup("TryAcquireSRWLockShared");
    return Try(lock, true, tryLock);
}

bool TryLockExclusive(SRWLOCK* lock) {
    static const TryLock tryLock = Lookup("TryAcquireSRWLockExclusive");
    return Try(lock, false, tryLock);
}
