// The event log's file, made so that it destroys nothing. A file is an event log when it begins
// with kMagic ("THRDEVT1"), or when it is empty, so that a caller may make it first (as mktemp
// does); any other file is left as it is, and so is a read-only one.
#pragma once

#include <cstddef>
#include <string>

namespace eventlog {

// Maps a new file of `bytes` bytes, zeroed, for writing, under the name `path`, and returns the
// view. The file is made beside that name and then takes its place, so that an event log already
// there stays as it was until the new one is mapped. The file and its mapping stay open for the
// rest of the process. Null when it cannot be done, with *why in words, to follow the path ("is a
// folder"); nothing is then left open, and no file that this call made.
void* MapNewLogFile(const std::string& path, std::size_t bytes, std::string* why);

}  // namespace eventlog
