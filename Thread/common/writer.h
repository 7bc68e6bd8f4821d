// The writer core bound to the program's platform: the process-wide buffer and roster, the real
// thread, pane and sleep operations, and the shutdown that waits for every writer.
#pragma once

#include "../afx/thread.h"
#include "../afx/wnd.h"
#include "event_log.h"
#include "step/step_mode.h"
#include "writer_core.h"

// The shared text buffer of the process: zero at start, written by writers and by the programs
// that fill it with a background (Vestrel when its dialog opens; ReadWrite then, and at a click
// that finds no thread of an earlier click left), never cleared to zero.
extern writer::TextBuffer g_buffer;

struct Win32Writers {
    using Routine = AFX_THREADPROC;

    writer::TextBuffer& Buffer() { return g_buffer; }
    writer::Roster& Writers();
    CWinThread* StartSuspended(Routine routine, void* pane);
    unsigned long ThreadId(CWinThread* thread) { return thread->m_nThreadID; }
    void Resume(CWinThread* thread) { thread->ResumeThread(); }
    // Called on a writer's thread; blocks until the pane's user-interface thread took the text,
    // and first, while that thread is saturated, until it has had a moment for input.
    void SetText(void* pane, const char* text);
    // As SetText, for a message of the writer's own (not the buffer's text): the log keeps its
    // words, since a replay cannot rebuild them from the stores. Writer's thread.
    void ShowMessage(void* pane, const char* text);
    void Sleep(unsigned milliseconds) {
        if (!stepmode::SkipsPauses()) ::Sleep(milliseconds);
    }
    void BeforeStart(char letter) { stepmode::BeforeStart(letter); }
    void BeforeCell(bool read, int cell) { stepmode::BeforeCell(read, cell); }
    // The event log: on the user-interface thread, then on the writer's.
    void Started(unsigned long threadId, void* pane) {
        eventlog::WriterStarted(threadId, static_cast<CStatic*>(pane)->m_hWnd);
        if (stepmode::On()) stepmode::Enlist(threadId, static_cast<CStatic*>(pane)->m_hWnd);
    }
    void Began(char letter) { eventlog::WriterBegins(letter); }
    void Storing(int cell) { eventlog::Storing(cell); }
    void Ended() {
        eventlog::WriterEnds();
        if (stepmode::On()) stepmode::ThreadEnds();
    }
    void ReadingBegins() { eventlog::ReadingBegins(&g_buffer, "the buffer"); }
    void CellRead(int cell, char letter) { eventlog::CellRead(cell, letter); }
    void ReadingEnds() { eventlog::ReadingEnds(); }

private:
    // Shows text in the pane; the log keeps loggedText with the display when it is not null.
    void Display(void* pane, const char* text, const char* loggedText);
};

// Starts a writer thread running routine with its pane; returns whether the thread started.
// User-interface thread only.
bool StartWriter(AFX_THREADPROC routine, CStatic* pane);

// Starts a writer as StartWriter does; once its thread exists and before it runs, calls
// beforeResume(threadId) on this thread. Returns whether the thread started (beforeResume is
// not called when it did not). User-interface thread only.
template <class BeforeResume>
bool StartWriter(AFX_THREADPROC routine, CStatic* pane, BeforeResume beforeResume) {
    Win32Writers platform;
    return writer::StartWriter(platform, routine, pane, beforeResume);
}

// The body of every writer routine, run on the writer's thread; always returns 0.
template <class Steps = writer::NoSteps>
UINT RunWriter(LPVOID pane, char letter, Steps steps = {}) {
    Win32Writers platform;
    return writer::RunWriter(platform, pane, letter, steps);
}

// How many times the writers' display gate (display_gate.h) has been held in this process so far.
// Any thread.
unsigned long DisplayGateBreaths();

// Asks every writer to stop at its next letter, ends their stoppable waits (stoppable_wait.h)
// and returns at once. User-interface thread.
void RequestWritersStop();

// Has wake() called at every stop request, once the writers run freely: for threads that sleep
// where no stoppable wait reaches them (on a condition variable). User-interface thread.
void AtStopRequest(void (*wake)());

// How many writers have been started and not yet returned. User-interface thread.
int LiveWriters();

// Asks every writer to stop and waits until all have returned, handling the messages they send
// to their panes meanwhile. User-interface thread only, while the panes' windows still exist.
void StopWriters();
