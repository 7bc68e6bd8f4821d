// A stand-in for the programs' writer threads (Thread/common/writer_thread.cpp), linked in its
// place by the click tests: it refuses the thread creations it is told to, as Windows may for
// want of memory, or holds the threads it is told to back until the test lets them run, as a busy
// system may; it creates the others as the programs do.
#pragma once

#include <set>

// From now on, counting the writer threads the process creates from 1, each one whose number is
// given cannot be created. Any thread.
void FailWriterThreadStarts(std::set<int> numbers);

// From now on, counting the writer threads the process creates from 1, each one whose number is
// given is created and resumed as always, but its routine begins only at ReleaseHeldWriters (or
// after 25 s, so that a failed test still ends). Creations do not fail. Any thread.
void HoldWriterThreadStarts(std::set<int> numbers);
void ReleaseHeldWriters();
