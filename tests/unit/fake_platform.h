// A test double of the platform operations the writer and reader cores need, recording what
// writers do.
#pragma once

#include "bounded_wait.h"
#include "writer_core.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Records what a writer does, in order, as readable events: "text:<pane text>", "sleep:<ms>",
// and whatever a test's steps note. Resumed writers run on threads of their own, or, with
// holdResumes, wait until RunHeldInStartOrder or ResumeHeld runs them. Each created thread has an
// id of its own, counted from 1, which its writer finds with CurrentThreadId. Owned by the test's
// thread, which starts the writers.
class FakePlatform {
public:
    using Routine = unsigned (*)(void*);
    struct Thread {
        Routine routine;
        void* pane;
        unsigned long id;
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
        return new Thread{routine, pane, ++m_lastId};
    }
    unsigned long ThreadId(Thread* thread) { return thread->id; }
    // On a writer's thread: the id of the thread it runs on; 0 on any other thread.
    static unsigned long CurrentThreadId() { return t_runningId; }
    void Resume(Thread* thread) {
        std::lock_guard lock(m_mutex);
        if (holdResumes) {
            m_held.push_back(thread);
            return;
        }
        RunOnOwnThread(thread);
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
    // Step mode's gates: none unless a test sets them.
    void BeforeStart(char letter) {
        if (beforeStart) beforeStart(letter);
    }
    void BeforeCell(bool read, int cell) {
        if (beforeCell) beforeCell(read, cell);
    }
    std::function<void(char)> beforeStart;
    std::function<void(bool, int)> beforeCell;
    // The event log's points: this double keeps no log.
    void Started(unsigned long, void*) {}
    void Began(char) {}
    void Storing(int) {}
    void Ended() {}
    void ReadingBegins() {}
    void CellRead(int cell, char letter) {
        std::lock_guard lock(m_mutex);
        reads.push_back({cell, letter});
    }
    void ReadingEnds() {}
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

    // Lets the held writers run on threads of their own, all at once, their threads resumed in
    // the order given: order[i] is the number (from 0, in start order) of the i-th to resume.
    void ResumeHeld(const std::vector<size_t>& order) {
        std::lock_guard lock(m_mutex);
        for (size_t n : order) RunOnOwnThread(m_held.at(n));
        m_held.clear();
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
    std::vector<std::pair<int, char>> reads;  // each cell a reader told the log it read

private:
    static void Run(Thread* thread) {
        t_runningId = thread->id;
        thread->routine(thread->pane);
        t_runningId = 0;
        delete thread;  // the thread object goes with its thread
    }
    // With m_mutex held.
    void RunOnOwnThread(Thread* thread) {
        ++m_running;
        m_threads.emplace_back([this, thread] {
            Run(thread);
            std::lock_guard lock(m_mutex);
            --m_running;
        });
    }

    static inline thread_local unsigned long t_runningId = 0;
    unsigned long m_lastId = 0;

    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::vector<Thread*> m_held;
    int m_running = 0;
};
