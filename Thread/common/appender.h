// The appending writer (append_core.h) bound to the program's platform, as writer.h binds the
// writer core: the process-wide text (the writers' buffer) with its length, a plain LONG that
// the plain appenders read and set and InterlockedIncrement claims cells of. An appender is
// started with StartAppender, counts as a writer for the shutdown, and stops at the stop request
// as a writer does.
#pragma once

#include "append_core.h"
#include "writer.h"

struct Win32Appenders : Win32Writers {
    writer::AppendTally& Tally();
    long ReadLength();
    void SetLength(long n);
    long IncrementLength();
    void BeforeLength(bool claims) { stepmode::BeforeLength(claims); }
    void LengthRead(int n, bool claimed) { eventlog::LengthRead(n, claimed); }
};

// Empties the text and its length, and forgets the appenders that used them. At a click, when no
// thread of an earlier click is alive. User-interface thread.
void EmptyAppendedText();

// Starts an appender thread running routine with its pane; returns whether it started.
// User-interface thread only.
bool StartAppender(AFX_THREADPROC routine, CStatic* pane);

// The body of every appender routine, run on its thread; always returns 0.
template <class Guard = writer::NoSteps>
UINT RunAppender(LPVOID pane, char letter, writer::Claim claim, Guard guard = {}) {
    Win32Appenders platform;
    return writer::RunAppender(platform, pane, letter, claim, guard);
}
