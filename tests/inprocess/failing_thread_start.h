// A stand-in for the programs' writer threads (Thread/common/writer_thread.cpp), linked in its
// place by the click tests: it refuses the thread creations it is told to, as Windows may for
// want of memory, and creates the others as the programs do.
#pragma once

#include <set>

// From now on, counting the writer threads the process creates from 1, each one whose number is
// given cannot be created. Any thread.
void FailWriterThreadStarts(std::set<int> numbers);
