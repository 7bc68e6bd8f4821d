// Hands what one click creates for its run (a semaphore, a pair of events) to the writers that the
// click starts. A writer's thread may first run only after a later click has replaced the
// program's latest value, so writers do not read that value: each kind of writer (each role)
// takes, in click order, the oldest value that no writer of its role has taken yet. A click whose
// writer of some role did not start withdraws its value from that role, so that the role's later
// writers still take the values of their own clicks. Every click's value thus reaches one writer
// of each role whose writer the click started, however the threads are scheduled, and is then
// dropped.
//
// Publish is called on the user-interface thread before the click starts its writers, Withdraw
// after one of them did not start and before the next click publishes; Take on a writer's thread
// before it uses the value: in Event as the writer's routine starts, in Semaphore in its BEFORE
// step. The lock is held only to find and copy a value, never while waiting.
#pragma once

#include <bitset>
#include <cassert>
#include <cstddef>
#include <deque>
#include <mutex>

template <class Value, int kRoles>
class RunHandoff {
public:
    void Publish(const Value& value) {
        std::lock_guard lock(m_mutex);
        m_runs.push_back({value, std::bitset<kRoles>().set()});
    }

    // The latest click's writer of role did not start: no writer of that role takes its value.
    // Earlier clicks' writers of the role may not have taken theirs yet; they still get them.
    void Withdraw(int role) {
        std::lock_guard lock(m_mutex);
        assert(!m_runs.empty() && m_runs.back().takers.test(role));
        m_runs.back().takers.reset(role);
        DropTakenRuns();
    }

    // The role's next value; a default Value if none was published for it.
    Value Take(int role) {
        std::lock_guard lock(m_mutex);
        for (Run& run : m_runs) {
            if (!run.takers.test(role)) continue;
            run.takers.reset(role);
            Value value = run.value;
            DropTakenRuns();
            return value;
        }
        return Value{};
    }

    // How many runs still have a value to hand to some writer: none once every writer started has
    // taken its value.
    std::size_t Outstanding() const {
        std::lock_guard lock(m_mutex);
        return m_runs.size();
    }

private:
    struct Run {
        Value value;
        std::bitset<kRoles> takers;  // the roles whose writer has yet to take the value
    };

    void DropTakenRuns() {
        while (!m_runs.empty() && m_runs.front().takers.none()) m_runs.pop_front();
    }

    mutable std::mutex m_mutex;
    std::deque<Run> m_runs;  // oldest first, from the oldest run some role has yet to take
};
