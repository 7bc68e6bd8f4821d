// The scheduler's own account of the synchronisation objects: Win32 cannot tell a mutex's owner, a
// semaphore's count or an event's state without changing it (a wait with a time-out of 0 takes an
// auto-reset event), so the scheduler keeps what each object must be from the steps it let through
// and shows that. Each real try is held against it (Expects), and a disagreement is a fault.
//
// Free of Windows. Threads are named by their gate slots; any thread may call, under one lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace stepping {

enum class ObjectKind { kMutex, kSection, kSemaphore, kEvent, kLock, kCondition };

// One object that a wait wants, and how (a lock, shared or exclusive).
struct Want {
    uint64_t object = 0;
    ObjectKind kind = ObjectKind::kMutex;
    bool shared = false;
};

class Account {
public:
    using Namer = std::function<std::string(int slot)>;  // "W #1"

    // An object made now, named in words ("the semaphore of #2"). An object first met in a wait
    // or a release without this is a free mutex, critical section or lock, named there.
    void Know(uint64_t object, ObjectKind kind, std::string name, int units = 0,
              bool manualReset = false);
    void KnowIfNew(uint64_t object, ObjectKind kind, std::string name);
    std::string NameOf(uint64_t object) const;

    // Whether slot may take every one of wants at once now; if not, why ("held by W #1"; of a
    // wait for several mutexes, all of them and who holds which: "waits for mutex B and mutex A:
    // mutex A is held by W #1").
    bool Expects(int slot, const std::vector<Want>& wants, const Namer& name,
                 std::string* why) const;
    // Returns whether a mutex of them was abandoned (its holder had ended).
    bool Took(int slot, const std::vector<Want>& wants);
    // slot's thread has ended: each mutex it holds is abandoned, free for the next try; each
    // critical section it holds stays held for ever, since a section has no notion of an owner
    // that ended.
    void Ended(int slot);
    // Whether object is a mutex abandoned by a holder that ended, not taken since.
    bool Abandoned(uint64_t object) const;
    // slot tried wants and was refused, or no longer waits for them.
    // A timed wait (one that may give up) is no part of a deadlock.
    void Waits(int slot, const std::vector<Want>& wants, bool timed = false);
    void StopsWaiting(int slot);
    // Whether slot, refused before, would get all it waits for now; if not, why.
    bool MayGo(int slot, const Namer& name, std::string* why) const;
    // A release by slot (-1: the user-interface thread): a mutex or section left, a unit given
    // back, an event set, the lock given back.
    void Released(int slot, uint64_t object);

    // A sleep of slot on condition (a condition variable), which leaves section; a wake-up of
    // condition's sleepers, all or the one that has slept longest, which returns those it lets
    // go, in the order they fell asleep.
    void Sleeps(int slot, uint64_t condition, uint64_t section);
    std::vector<int> Wake(uint64_t condition, bool all);

    // The step of taking wants, or of releasing object, in words: "take a unit of the semaphore
    // of #2", "leave the critical section".
    std::string TakeWords(const std::vector<Want>& wants) const;
    std::string ReleaseWords(uint64_t object) const;

    // A shared value that the threads read and set without a guard ("the length"), shown with
    // the objects as it is now.
    void SetValue(const std::string& name, long value);

    // Each object and its state: "the mutex: held by W #1; D #1 waits"; then each value: "the
    // length: 17".
    std::vector<std::string> Describe(const Namer& name) const;
    // The threads that hold what each other waits for, in a ring, as words; empty when none.
    std::string Ring(const Namer& name) const;
    // The threads of such a ring; empty when there is none.
    std::vector<int> RingMembers() const;
    // What slot waits for and who holds it, as words: "waits for B, held by D #1".
    std::string WaitWords(int slot, const Namer& name) const;

private:
    struct Object {
        ObjectKind kind = ObjectKind::kMutex;
        std::string name;
        int units = 0, maxUnits = 0;            // a semaphore's
        bool manualReset = false, set = false;  // an event's
        int owner = -1;                         // a mutex's, a section's, the lock's exclusive
        int abandonedBy = -1;                   // a mutex's holder that ended holding it
        bool ownerEnded = false;                // a section's: its owner ended holding it
        std::multiset<int> holders;             // the lock's shared holders, a semaphore's units
        std::vector<int> sleepers;              // a condition variable's, longest asleep first
    };
    bool Free(const Object& object, const Want& want) const;
    // Whether every one of wants is a mutex or a critical section, which a thread holds.
    static bool Owned(const std::vector<Want>& wants);
    // Expects for a wait for all of several such: it takes every one or none.
    bool ExpectsAll(int slot, const std::vector<Want>& wants, const Namer& name,
                    std::string* why) const;
    // The object wanted, known from now on if it was not: free, and named only by its kind.
    // With m_mutex held.
    Object& Ensure(const Want& want);
    // Who waits for whom: each waiting thread to the holder of a mutex or section it wants, and
    // that object. With m_mutex held.
    std::map<int, std::pair<int, uint64_t>> Edges() const;
    static std::vector<int> RingOf(const std::map<int, std::pair<int, uint64_t>>& next);
    std::string Holders(const Object& object, const Namer& name) const;
    std::string StateWords(const Object& object, const Namer& name) const;

    mutable std::mutex m_mutex;
    std::map<uint64_t, Object> m_objects;
    std::vector<uint64_t> m_order;  // as first known
    std::map<int, std::vector<Want>> m_waiting;
    std::set<int> m_timed;  // of the waiting, those whose wait may give up
    std::vector<std::pair<std::string, long>> m_values;  // as first set
};

}  // namespace stepping
