// Whether a test's table of cases covers every program of the program table: a new program needs
// its own rows there, and this says so rather than leave it untested.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <source_location>
#include <string>

#include "program_facts.h"

// Adds a failure for each program that no case names; programOf gives a case's program. The
// failure is the caller's, where the table to extend is.
template <class Cases, class ProgramOf>
void ExpectEveryProgramCovered(const Cases& cases, ProgramOf programOf, const char* table,
                               std::source_location where = std::source_location::current()) {
    for (const programs::Program& program : programs::All()) {
        bool covered = std::any_of(std::begin(cases), std::end(cases), [&](const auto& c) {
            return program.name == std::string(programOf(c));
        });
        if (!covered) {
            ADD_FAILURE_AT(where.file_name(), where.line())
                << program.name << " has no case in " << table << ": add its rows to " << table
                << " in " << where.file_name();
        }
    }
}
