// Keeps a person's input from starving behind the writers' display steps.
//
// Each display step hands a text to the user-interface thread and waits until it has been taken
// (a sent WM_SETTEXT). The window system serves sent messages before any input, and under Wine the
// user-interface thread reads mouse and keyboard events only when it finds nothing to serve and
// waits. Once the writers' display steps come faster than that thread serves them, there is always
// one in flight, so a click or a key would wait until the writers have finished their passes. How
// many writers that takes depends on the machine: in ./bench's runs, about 40, where its scale
// rows find the user-interface thread saturated part of the time (BENCHMARKS.md).
//
// Display steps pass the gate freely while the user-interface thread keeps getting moments with
// none of them in flight. Once it has had no such moment of at least `breath` for `maxBusy`, the
// next step to arrive holds the gate: new steps wait, the ones in flight are served, and the gate
// stays held for `breath` more with nothing in flight; then every waiting step goes on. Only
// writer threads pass the gate, so the user-interface thread never waits for it. A held step costs
// the writers a wait while the steps in flight are served and the breath passes, only while the
// user-interface thread is saturated anyway; what that costs their passes, ./bench measures (its
// scale rows at 40 and 100 writers, against the baseline's). With a few writers the gate is never
// held.
#pragma once

#include <condition_variable>
#include <mutex>

namespace writer {

// Clock is a monotonic clock in the manner of std::chrono's (a duration, a time_point and a
// static now()) that can also pause the calling thread: static void Pause(duration) returns
// after at least the duration given. The programs use their own, which keeps the runtime's
// clock functions (and what they import) out of the executables.
template <class Clock>
class DisplayGate {
public:
    DisplayGate(typename Clock::duration maxBusy, typename Clock::duration breath)
        : m_maxBusy(maxBusy), m_breath(breath) {}

    // Runs show(), one display step, once the gate lets it through. Writer threads only.
    template <class Show>
    void Pass(Show&& show) {
        Enter();
        show();
        Leave();
    }

    // How many times the gate has been held so far.
    unsigned long Breaths() const {
        std::lock_guard lock(m_mutex);
        return m_breaths;
    }

private:
    void Enter() {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return !m_held; });
        typename Clock::time_point now = Clock::now();
        if (m_inFlight == 0 && now - m_idleSince >= m_breath) m_lastBreath = now;
        if (now - m_lastBreath >= m_maxBusy) Hold(lock);
        ++m_inFlight;
    }

    void Leave() {
        std::lock_guard lock(m_mutex);
        if (--m_inFlight == 0) {
            m_idleSince = Clock::now();
            m_drained.notify_all();
        }
    }

    void Hold(std::unique_lock<std::mutex>& lock) {
        m_held = true;
        m_drained.wait(lock, [this] { return m_inFlight == 0; });
        lock.unlock();
        Clock::Pause(m_breath);
        lock.lock();
        m_held = false;
        ++m_breaths;
        m_lastBreath = Clock::now();
        m_released.notify_all();
    }

    const typename Clock::duration m_maxBusy;
    const typename Clock::duration m_breath;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;  // the gate is no longer held
    std::condition_variable m_drained;   // no display step is in flight
    bool m_held = false;
    int m_inFlight = 0;
    unsigned long m_breaths = 0;
    typename Clock::time_point m_idleSince{};   // when the last step in flight left
    typename Clock::time_point m_lastBreath{};  // when the user-interface thread last had a breath
};

}  // namespace writer
