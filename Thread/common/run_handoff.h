// Hands what one click creates for its run (a semaphore, a pair of events) to exactly the writers
// that the click starts. A writer's thread may first run only after a later click has replaced
// the program's latest value, and threads of different clicks begin in any order, so a writer
// reads neither the latest value nor the oldest one waiting: the click creates each writer's
// thread suspended, gives the value for that thread's id before resuming it (StartWriter's
// beforeResume), and the writer takes the value given for its own id. A writer whose thread did
// not start has no id and is given nothing. A thread's id is not reused while the thread exists,
// and a writer takes its value before it ends, so no value can reach another thread.
//
// The lock is held only to store, find and copy a value, never while waiting. Owned by the
// user-interface thread, which gives; each writer's thread takes once.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>

template <class Value>
class RunHandoff {
public:
    // User-interface thread: the writer whose thread has this id (created suspended, not yet
    // resumed) takes value.
    void Give(unsigned long threadId, const Value& value) {
        std::lock_guard lock(m_mutex);
        m_values[threadId] = value;
    }

    // The writer's own thread, with its own id: the value given for it (a default Value if none),
    // which is then forgotten.
    Value Take(unsigned long threadId) {
        std::lock_guard lock(m_mutex);
        auto found = m_values.find(threadId);
        if (found == m_values.end()) return Value{};
        Value value = found->second;
        m_values.erase(found);
        return value;
    }

    // How many values are given and not yet taken: none once every writer started has taken its
    // value.
    std::size_t Outstanding() const {
        std::lock_guard lock(m_mutex);
        return m_values.size();
    }

private:
    mutable std::mutex m_mutex;
    std::map<unsigned long, Value> m_values;  // by the id of the thread that takes it
};
