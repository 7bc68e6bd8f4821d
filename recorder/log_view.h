// A program's event log file, mapped for reading while the program writes it: record.exe reads
// its run from it as the run goes, and the benchmark times step mode from it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "run_log.h"

namespace recorder {

class LogView {
public:
    explicit LogView(const std::string& path);
    ~LogView();
    LogView(const LogView&) = delete;
    LogView& operator=(const LogView&) = delete;

    bool Ok() const { return m_view != nullptr; }
    // What the program has logged so far.
    RunLog Decode() const { return DecodeRunLog(m_view, m_size); }
    // The bytes that hold the header and the records claimed so far.
    std::string Used() const;

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
    std::size_t m_size = 0;
};

}  // namespace recorder
