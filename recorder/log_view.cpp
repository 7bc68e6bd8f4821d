/*
 * Maps the log read-only and copies out its used part; a failed step in opening leaves the view
 * null, which Ok() reports, and the destructor releases whatever was opened.
 */
#include "log_view.h"

#include "event_log_format.h"

namespace recorder {

LogView::LogView(const std::string& path) {
    // Sharing for writing lets this open succeed while the program still has the file open to
    // write.
    m_file = ::CreateFileA(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_file, &size)) return;
    m_mapping = ::CreateFileMappingA(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (m_mapping == nullptr) return;
    m_view = ::MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0);
    if (m_view != nullptr) m_size = std::size_t(size.QuadPart);
}

LogView::~LogView() {
    if (m_view != nullptr) ::UnmapViewOfFile(m_view);
    if (m_mapping != nullptr) ::CloseHandle(m_mapping);
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
}

std::string LogView::Used() const {
    const auto* bytes = static_cast<const char*>(m_view);
    auto* header = static_cast<const eventlog::Header*>(m_view);
    // Needs Ok(), as the view is read unchecked. The count is read once and capped at the
    // capacity: with capacity 1000 and next at 1003, 1000 records are copied.
    uint32_t records = header->next.load();
    if (records > header->capacity) records = header->capacity;
    return std::string(bytes,
                       eventlog::kHeaderBytes + std::size_t(records) * eventlog::kRecordBytes);
}

}  // namespace recorder
