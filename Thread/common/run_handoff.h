// Hands what one click creates for its run (a semaphore, a pair of events) to the writers that the
// click starts. A writer's thread may first run only after a later click has replaced the
// program's latest value, so writers do not read that value: each kind of writer (each role)
// takes, in click order, the oldest value that no writer of its role has taken yet. Every click's
// value thus reaches exactly one writer of each role, however the threads are scheduled.
//
// Publish is called on the user-interface thread before the click starts its writers; Take on a
// writer's thread as it starts. The lock is held only to copy a value, never while waiting.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

template <class Value, int kRoles>
class RunHandoff {
public:
    void Publish(const Value& value) {
        std::lock_guard lock(m_mutex);
        m_values.push_back(value);
    }

    // The role's next value; a default Value if none was published for it.
    Value Take(int role) {
        std::lock_guard lock(m_mutex);
        std::size_t index = m_taken[role]++ - m_dropped;
        Value value = index < m_values.size() ? m_values[index] : Value{};
        while (!m_values.empty() && TakenByAll(m_dropped)) {
            m_values.pop_front();
            ++m_dropped;
        }
        return value;
    }

private:
    bool TakenByAll(std::size_t run) const {
        for (std::size_t taken : m_taken) {
            if (taken <= run) return false;
        }
        return true;
    }

    std::mutex m_mutex;
    std::deque<Value> m_values;        // the runs not yet taken by every role
    std::size_t m_dropped = 0;         // runs before m_values, taken by every role
    std::size_t m_taken[kRoles] = {};  // runs taken so far, per role
};
