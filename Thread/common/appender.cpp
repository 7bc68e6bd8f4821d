#include "appender.h"

namespace {
writer::AppendTally g_tally;
// Aligned, so that a plain read or write of it is whole; the lesson is that it is not enough.
volatile LONG g_length = 0;

// The scheduler shows the length beside the objects.
constexpr char kLengthName[] = "the length";
}  // namespace

writer::AppendTally& Win32Appenders::Tally() { return g_tally; }

long Win32Appenders::ReadLength() { return g_length; }

void Win32Appenders::SetLength(long n) {
    g_length = n;
    stepmode::ShowValue(kLengthName, n);
}

long Win32Appenders::IncrementLength() {
    long n = ::InterlockedIncrement(&g_length);
    stepmode::ShowValue(kLengthName, n);
    return n;
}

void EmptyAppendedText() {
    g_buffer.Fill(0);
    g_length = 0;
    g_tally.Reset();
    stepmode::ShowValue(kLengthName, 0);
}

bool StartAppender(AFX_THREADPROC routine, CStatic* pane) {
    return StartWriter(routine, pane, [](unsigned long) { g_tally.Enlist(); });
}
