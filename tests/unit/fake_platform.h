// A test double of the four platform operations the writer core needs, recording what writers do.
#pragma once

#include "bounded_wait.h"
#include "writer_core.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Records what a writer does, in order, as readable events: "text:<pane text>", "sleep:<ms>",
// and whatever a test's steps note. Resumed writers run on threads of their own, or, with
// holdResumes, wait until RunHeldInStartOrder runs them.
class FakePlatform {
public:
    using Routine = unsigned (*)(void*);
    struct Thread {
        Routine routine;
        void* pane;
    };

    static inline FakePlatform* current = nullptr;

    FakePlatform() { current = this; }
    // A test that ends early does not wait for whole passes.
    ~FakePlatform() {
        roster.RequestStop();
        JoinAll();
        for (Thread* thread : m_held) delete thread;
        current = nullptr;
    }

    writer::TextBuffer& Buffer() { return buffer; }
    writer::Roster& Writers() { return roster; }

    Thread* StartSuspended(Routine routine, void* pane) {
        ++starts;
        if (failingStarts.count(starts) != 0) return nullptr;
        return new Thread{routine, pane};
    }
    void Resume(Thread* thread) {
        std::lock_guard lock(m_mutex);
        if (holdResumes) {
            m_held.push_back(thread);
            return;
        }
        ++m_running;
        m_threads.emplace_back([this, thread] {
            Run(thread);
            std::lock_guard lock(m_mutex);
            --m_running;
        });
    }
    void SetText(void* pane, const char* text) {
        std::lock_guard lock(m_mutex);
        texts[pane].push_back(text);
        log.push_back("text:" + std::string(text));
    }
    void Sleep(unsigned milliseconds) {
        {
            std::lock_guard lock(m_mutex);
            log.push_back("sleep:" + std::to_string(milliseconds));
        }
        if (realSleeps) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The event log's points: this double keeps no log.
    void Began(char) {}
    void Storing(int) {}
    void Ended() {}
    void Note(const char* event) {
        std::lock_guard lock(m_mutex);
        log.push_back(event);
    }

    // Runs the held writers one after another on the calling thread, in the order they started.
    void RunHeldInStartOrder() {
        std::vector<Thread*> held;
        {
            std::lock_guard lock(m_mutex);
            held.swap(m_held);
        }
        for (Thread* thread : held) Run(thread);
    }

    // Waits until every writer's thread has returned and joins them all.
    void JoinAll() {
        bool returned = bounded::WaitUntil(
            [this] {
                std::lock_guard lock(m_mutex);
                return m_running == 0;
            },
            "every writer's thread to return");
        if (!returned) {
            // A thread that never returns cannot be joined, and it uses this object: end the
            // test's process here, after the failure above, rather than hang.
            std::fflush(stdout);
            std::_Exit(1);
        }
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        for (auto& t : threads) t.join();
    }

    writer::TextBuffer buffer;
    writer::Roster roster;
    std::set<int> failingStarts;  // the starts whose thread cannot be created, counted from 1
    bool holdResumes = false;
    bool realSleeps = false;
    int starts = 0;
    std::vector<std::string> log;
    std::map<void*, std::vector<std::string>> texts;

private:
    static void Run(Thread* thread) {
        thread->routine(thread->pane);
        delete thread;  // the thread object goes with its thread
    }

    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::vector<Thread*> m_held;
    int m_running = 0;
};
