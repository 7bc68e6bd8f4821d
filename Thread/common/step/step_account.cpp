/*
 * Keeps a model of mutexes, critical sections, semaphores, events, locks and condition variables
 * by bookkeeping alone, touching no real object. Know and Ensure enter objects; Waits, Took,
 * Released, Sleeps, Wake and Ended move their state as the threads' steps are reported; Expects,
 * Describe and Ring read it back as verdicts and words. Each public method takes m_mutex itself,
 * and std::mutex is not recursive, so none may call another while holding it. Namers run under
 * that lock too and must not call back into the account.
 */
#include "step_account.h"

namespace stepping {

namespace {
// Joins names as a sentence would: a, b and c give "a, b and c", two names give "a and b", and an
// empty list gives an empty string.
std::string List(const std::vector<std::string>& names) {
    std::string words;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) words += i + 1 == names.size() ? " and " : ", ";
        words += names[i];
    }
    return words;
}
}  // namespace

// Knowing an id again replaces its whole state, so owner, holders and sleepers are forgotten, but
// it keeps its place in m_order. A semaphore starts with all its units free, since units is also
// taken as the maximum; an event starts not set.
void Account::Know(uint64_t id, ObjectKind kind, std::string name, int units, bool manualReset) {
    std::lock_guard lock(m_mutex);
    // This has to come before the operator[] below, which creates the entry; after it the count
    // would never be 0 and the object would be missing from Describe.
    if (m_objects.count(id) == 0) m_order.push_back(id);
    Object& object = m_objects[id];
    object = Object{kind, std::move(name)};
    object.units = object.maxUnits = units;
    object.manualReset = manualReset;
}

void Account::KnowIfNew(uint64_t id, ObjectKind kind, std::string name) {
    {
        // The inner block gives up the lock before Know takes it again; holding it across the call
        // would deadlock this thread with itself.
        std::lock_guard lock(m_mutex);
        if (m_objects.count(id) != 0) return;
    }
    Know(id, kind, std::move(name));
}

std::string Account::NameOf(uint64_t id) const {
    std::lock_guard lock(m_mutex);
    auto found = m_objects.find(id);
    return found == m_objects.end() ? "an object" : found->second.name;
}

// An abandoned mutex counts as free because Ended clears its owner, while a section whose owner
// ended keeps that owner and so is refused from then on. A lock with shared holders 1 and 2 still
// admits a shared want but refuses an exclusive one.
bool Account::Free(const Object& object, const Want& want) const {
    switch (object.kind) {
        case ObjectKind::kMutex:
        case ObjectKind::kSection:
            return object.owner < 0;
        case ObjectKind::kSemaphore:
            return object.units > 0;
        case ObjectKind::kEvent:
            return object.set;
        case ObjectKind::kLock:
            return object.owner < 0 && (want.shared || object.holders.empty());
        case ObjectKind::kCondition:
            return false;  // slept on, never taken
    }
    return false;
}

// Holders is a multiset, so a thread with two units of a semaphore is named twice.
std::string Account::Holders(const Object& object, const Namer& name) const {
    std::vector<std::string> names;
    if (object.owner >= 0) names.push_back(name(object.owner));
    for (int holder : object.holders) names.push_back(name(holder));
    return List(names);
}

bool Account::Expects(int slot, const std::vector<Want>& wants, const Namer& name,
                      std::string* why) const {
    // This goes before the lock is taken, because ExpectsAll takes the same lock itself.
    if (wants.size() > 1 && Owned(wants)) return ExpectsAll(slot, wants, name, why);
    std::lock_guard lock(m_mutex);
    std::vector<std::string> refusals;
    for (const Want& want : wants) {
        auto found = m_objects.find(want.object);
        if (found == m_objects.end()) continue;  // first met: free
        const Object& object = found->second;
        if (Free(object, want)) continue;
        std::string words = object.name;
        switch (object.kind) {
            case ObjectKind::kSemaphore:
                words += ": no unit free, held by " + Holders(object, name);
                break;
            case ObjectKind::kEvent:
                words += ", not set";
                break;
            case ObjectKind::kLock:
                words += object.owner >= 0 ? ", held exclusive by " + Holders(object, name)
                                           : ", shared by " + Holders(object, name);
                break;
            case ObjectKind::kSection:
                // With the owner ended no release will come, so the words say that instead of
                // naming a holder to wait for.
                words += object.ownerEnded ? "; its owner has ended"
                                           : ", held by " + Holders(object, name);
                break;
            default:
                words += ", held by " + Holders(object, name);
        }
        refusals.push_back(words);
    }
    // The words are written on success too, when they are just "waits for " with nothing after it;
    // they mean something only when the result is false.
    if (why != nullptr) *why = "waits for " + List(refusals);
    return refusals.empty();
}

// Goes by the kind given in the want, not the kind recorded for the object, so it needs no lock.
bool Account::Owned(const std::vector<Want>& wants) {
    for (const Want& want : wants) {
        if (want.kind != ObjectKind::kMutex && want.kind != ObjectKind::kSection) return false;
    }
    return true;
}

// A wait for all of several mutexes takes every one or none: it names them all, then who holds
// those that are not free ("waits for mutex B and mutex A: mutex A is held by W #1").
bool Account::ExpectsAll(int, const std::vector<Want>& wants, const Namer& name,
                         std::string* why) const {
    std::lock_guard lock(m_mutex);
    // The holders vector keeps the order in which holders are met, which the map would lose by
    // sorting. If B and C are held by D #1 and A by W #1, wants B, A, C end in "B and C are held
    // by D #1 and A is held by W #1".
    std::vector<std::string> all, holders;
    std::map<std::string, std::vector<std::string>> heldBy;
    for (const Want& want : wants) {
        auto found = m_objects.find(want.object);
        all.push_back(found == m_objects.end() ? "an object" : found->second.name);
        if (found == m_objects.end() || Free(found->second, want)) continue;
        std::string holder = Holders(found->second, name);
        if (heldBy.count(holder) == 0) holders.push_back(holder);
        heldBy[holder].push_back(found->second.name);
    }
    std::vector<std::string> parts;
    for (const std::string& holder : holders) {
        const std::vector<std::string>& names = heldBy[holder];
        parts.push_back(List(names) + (names.size() == 1 ? " is held by " : " are held by ") +
                        holder);
    }
    if (why != nullptr) *why = "waits for " + List(all) + ": " + List(parts);
    return parts.empty();
}

// The kind comes from the first want that names the object and stays until Know replaces the
// entry. The reference remains valid while other objects are added, since a std::map does not move
// its elements.
Account::Object& Account::Ensure(const Want& want) {
    auto found = m_objects.find(want.object);
    if (found != m_objects.end()) return found->second;
    m_order.push_back(want.object);
    Object& object = m_objects[want.object];
    object.kind = want.kind;
    object.name = "an object";
    return object;
}

// Records a take that has already happened and does not check that the objects were free; a caller
// that wants the two compared must ask Expects first, as this changes the state.
bool Account::Took(int slot, const std::vector<Want>& wants) {
    std::lock_guard lock(m_mutex);
    // Any mark in m_timed may stay behind: Edges looks at it only for slots in m_waiting, and
    // Waits sets or clears it afresh.
    m_waiting.erase(slot);
    bool abandoned = false;
    for (const Want& want : wants) {
        Object& object = Ensure(want);
        switch (object.kind) {
            case ObjectKind::kMutex:
            case ObjectKind::kSection:
                // One abandoned mutex among several is enough for a true result. The mark is then
                // cleared, so the news is given once, to the next taker, as Win32 does with
                // WAIT_ABANDONED.
                abandoned = abandoned || object.abandonedBy >= 0;
                object.abandonedBy = -1;
                object.owner = slot;
                break;
            case ObjectKind::kSemaphore:
                --object.units;
                object.holders.insert(slot);
                break;
            case ObjectKind::kEvent:
                // A wait that succeeds uses up an auto-reset event, while a manual-reset one stays
                // set for the next waiter. Neither records a holder.
                if (!object.manualReset) object.set = false;
                break;
            case ObjectKind::kLock:
                if (want.shared) {
                    object.holders.insert(slot);
                } else {
                    object.owner = slot;
                }
                break;
            case ObjectKind::kCondition:
                break;
        }
    }
    return abandoned;
}

// If slot 0 ends holding a mutex, owner goes from 0 to -1 and abandonedBy becomes 0, until the
// next Took. Semaphore units and the lock stay as they were, since a thread's end does not give
// them back.
void Account::Ended(int slot) {
    std::lock_guard lock(m_mutex);
    for (auto& [id, object] : m_objects) {
        if (object.owner != slot) continue;
        if (object.kind == ObjectKind::kMutex) {
            object.owner = -1;
            object.abandonedBy = slot;
        } else if (object.kind == ObjectKind::kSection) {
            object.ownerEnded = true;
        }
    }
    m_waiting.erase(slot);
}

bool Account::Abandoned(uint64_t id) const {
    std::lock_guard lock(m_mutex);
    auto found = m_objects.find(id);
    return found != m_objects.end() && found->second.abandonedBy >= 0;
}

void Account::Waits(int slot, const std::vector<Want>& wants, bool timed) {
    std::lock_guard lock(m_mutex);
    // Every object in m_waiting must have an entry in m_objects: WaitWords and Edges look it up
    // with at(), which throws when it is missing.
    for (const Want& want : wants) Ensure(want);
    m_waiting[slot] = wants;
    if (timed) {
        m_timed.insert(slot);
    } else {
        // The slot may still be marked from an earlier timed wait, which would keep this one out
        // of the deadlock search.
        m_timed.erase(slot);
    }
}

// A slot with no recorded wait may go, and why is then left untouched. The wants are copied out so
// that the lock is free again when Expects takes it.
bool Account::MayGo(int slot, const Namer& name, std::string* why) const {
    std::vector<Want> wants;
    {
        std::lock_guard lock(m_mutex);
        auto waiting = m_waiting.find(slot);
        if (waiting == m_waiting.end()) return true;
        wants = waiting->second;
    }
    return Expects(slot, wants, name, why);
}

void Account::StopsWaiting(int slot) {
    std::lock_guard lock(m_mutex);
    m_waiting.erase(slot);
}

// An id not known is ignored, and so is the release of a mutex or section by a slot that does not
// own it. Waiting threads stay in m_waiting; they leave it by Took, StopsWaiting or Ended.
void Account::Released(int slot, uint64_t id) {
    std::lock_guard lock(m_mutex);
    auto found = m_objects.find(id);
    if (found == m_objects.end()) return;
    Object& object = found->second;
    switch (object.kind) {
        case ObjectKind::kMutex:
        case ObjectKind::kSection:
            if (object.owner == slot) object.owner = -1;
            break;
        case ObjectKind::kSemaphore: {
            // Any thread may give back a semaphore's unit, so the count rises whether or not slot
            // is among the holders, but not past the maximum.
            if (object.units < object.maxUnits) ++object.units;
            auto held = object.holders.find(slot);
            // Erasing by iterator removes one entry: holders 1, 1 become 1. Erasing by value would
            // drop every unit the slot holds.
            if (held != object.holders.end()) object.holders.erase(held);
            break;
        }
        case ObjectKind::kEvent:
            object.set = true;
            break;
        case ObjectKind::kLock: {
            // The release does not say which way the lock was held, so the exclusive owner is
            // tried first and then one shared hold.
            if (object.owner == slot) {
                object.owner = -1;
                break;
            }
            auto held = object.holders.find(slot);
            if (held != object.holders.end()) object.holders.erase(held);
            break;
        }
        case ObjectKind::kCondition:
            break;
    }
}

void Account::Sleeps(int slot, uint64_t condition, uint64_t section) {
    {
        // The block ends the lock before Released takes it. The sleeper goes to the back of the
        // list, which is what lets Wake find the longest asleep at the front.
        std::lock_guard lock(m_mutex);
        Object& object = Ensure({condition, ObjectKind::kCondition});
        object.sleepers.push_back(slot);
    }
    Released(slot, section);
}

// With sleepers 2, 5, 1, waking one returns 2 and leaves 5, 1; waking all returns the three and
// empties the list. A wake-up with nobody asleep is not remembered. The woken do not get the
// section back here: that has to be recorded by Took.
std::vector<int> Account::Wake(uint64_t condition, bool all) {
    std::lock_guard lock(m_mutex);
    Object& object = Ensure({condition, ObjectKind::kCondition});
    std::vector<int> woken;
    if (all) {
        woken.swap(object.sleepers);
    } else if (!object.sleepers.empty()) {
        woken.push_back(object.sleepers.front());
        object.sleepers.erase(object.sleepers.begin());
    }
    return woken;
}

std::string Account::TakeWords(const std::vector<Want>& wants) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> parts;
    for (const Want& want : wants) {
        auto found = m_objects.find(want.object);
        std::string name = found == m_objects.end() ? "an object" : found->second.name;
        // As the object is known: a stoppable wait does not tell a mutex from an event.
        switch (found == m_objects.end() ? want.kind : found->second.kind) {
            case ObjectKind::kMutex:
                // The verb goes with the first part only, so two mutexes read "take A and B".
                parts.push_back(parts.empty() ? "take " + name : name);
                break;
            case ObjectKind::kSection:
                parts.push_back("enter " + name);
                break;
            case ObjectKind::kSemaphore:
                parts.push_back("take a unit of " + name);
                break;
            case ObjectKind::kEvent:
                parts.push_back(parts.empty() ? "wait for " + name : name);
                break;
            case ObjectKind::kLock:
                parts.push_back("take " + name + (want.shared ? ", shared" : ", exclusive"));
                break;
            case ObjectKind::kCondition:
                parts.push_back("sleep on " + name);
                break;
        }
    }
    return List(parts);
}

std::string Account::ReleaseWords(uint64_t id) const {
    std::lock_guard lock(m_mutex);
    auto found = m_objects.find(id);
    if (found == m_objects.end()) return "release an object";
    const Object& object = found->second;
    switch (object.kind) {
        case ObjectKind::kSection:
            return "leave " + object.name;
        case ObjectKind::kSemaphore:
            return "give back a unit of " + object.name;
        case ObjectKind::kEvent:
            return "set " + object.name;
        default:
            return "release " + object.name;
    }
}

std::string Account::StateWords(const Object& object, const Namer& name) const {
    switch (object.kind) {
        case ObjectKind::kMutex:
            // Asked before the owner, which is -1 for an abandoned mutex and would make it read as
            // plainly free.
            if (object.abandonedBy >= 0) return "abandoned by " + name(object.abandonedBy);
            return object.owner >= 0 ? "held by " + name(object.owner) : "free";
        case ObjectKind::kSection:
            if (object.ownerEnded) return "held by " + name(object.owner) + ", which has ended";
            return object.owner >= 0 ? "held by " + name(object.owner) : "free";
        case ObjectKind::kSemaphore:
            // The maximum decides the wording: "0 of 1 unit free", "1 of 3 units free".
            return std::to_string(object.units) + " of " + std::to_string(object.maxUnits) +
                   (object.maxUnits == 1 ? " unit free" : " units free");
        case ObjectKind::kEvent:
            return object.set ? "set" : "not set";
        case ObjectKind::kLock:
            if (object.owner >= 0) return "held exclusive by " + name(object.owner);
            if (!object.holders.empty()) return "shared by " + Holders(object, name);
            return "free";
        case ObjectKind::kCondition: {
            if (object.sleepers.empty()) return "no thread asleep";
            std::vector<std::string> names;
            for (int sleeper : object.sleepers) names.push_back(name(sleeper));
            return List(names) + (names.size() == 1 ? " sleeps" : " sleep");
        }
    }
    return "";
}

std::vector<std::string> Account::Describe(const Namer& name) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (uint64_t id : m_order) {
        const Object& object = m_objects.at(id);
        std::vector<std::string> waiters;
        // Waiters come out in slot order, not in the order they began to wait, because m_waiting
        // is a map keyed by slot.
        for (const auto& [slot, wants] : m_waiting) {
            for (const Want& want : wants) {
                if (want.object == id) waiters.push_back(name(slot));
            }
        }
        std::string line = object.name + ": " + StateWords(object, name);
        if (!waiters.empty())
            line += "; " + List(waiters) + (waiters.size() == 1 ? " waits" : " wait");
        lines.push_back(line);
    }
    for (const auto& [valueName, value] : m_values) {
        lines.push_back(valueName + ": " + std::to_string(value));
    }
    return lines;
}

void Account::SetValue(const std::string& name, long value) {
    std::lock_guard lock(m_mutex);
    // A plain search through a vector keeps the values in the order they were first set.
    for (auto& [known, now] : m_values) {
        if (known == name) {
            now = value;
            return;
        }
    }
    m_values.emplace_back(name, value);
}

// Unlike Expects, this names every want, those free by now too; an object without holders, such as
// an event, appears by name alone.
std::string Account::WaitWords(int slot, const Namer& name) const {
    std::lock_guard lock(m_mutex);
    auto waiting = m_waiting.find(slot);
    if (waiting == m_waiting.end()) return "";
    std::vector<std::string> parts;
    for (const Want& want : waiting->second) {
        const Object& object = m_objects.at(want.object);
        std::string holders = Holders(object, name);
        parts.push_back(object.name + (holders.empty() ? "" : ", held by " + holders));
    }
    return "waits for " + List(parts);
}

std::vector<int> Account::RingMembers() const {
    std::lock_guard lock(m_mutex);
    return RingOf(Edges());
}

// Each slot has at most one edge, so RingOf can follow a chain without branching. Semaphores and
// events give none, since any thread may release or set them. An ended thread is out of m_waiting
// and has no edge of its own, so a chain that reaches it stops there.
std::map<int, std::pair<int, uint64_t>> Account::Edges() const {
    // Each waiting thread's edge: to the owner of a mutex or section it wants.
    std::map<int, std::pair<int, uint64_t>> next;
    for (const auto& [slot, wants] : m_waiting) {
        if (m_timed.count(slot) != 0) continue;  // it may give up: no ring through it
        for (const Want& want : wants) {
            const Object& object = m_objects.at(want.object);
            bool owned = object.kind == ObjectKind::kMutex || object.kind == ObjectKind::kSection;
            if (owned && object.owner >= 0 && object.owner != slot) {
                next[slot] = {object.owner, want.object};
            }
        }
    }
    return next;
}

// Follows the edges from each waiting thread in turn until they lead out of the map, which means
// no ring, or back to the start, which is one. Only threads in the ring are returned, not those
// queued behind it.
std::vector<int> Account::RingOf(const std::map<int, std::pair<int, uint64_t>>& next) {
    for (const auto& start : next) {
        std::vector<int> path{start.first};
        for (int at = start.second.first; next.count(at) != 0; at = next.at(at).first) {
            if (at == start.first) return path;
            // Stops a start that leads into a ring without being part of it. With 0 to 1, 1 to 2
            // and 2 to 1, the walk from 0 would circle for ever; it breaks once the path has 4
            // entries for 3 edges, and the start at 1 then returns 1, 2.
            if (path.size() > next.size()) break;
            path.push_back(at);
        }
    }
    return {};
}

std::string Account::Ring(const Namer& name) const {
    std::lock_guard lock(m_mutex);
    // The same map serves RingOf and the lookup below, so each member is sure to have an edge in
    // it.
    auto next = Edges();
    std::vector<std::string> parts;
    for (int member : RingOf(next)) {
        std::string held;
        for (uint64_t id : m_order) {
            const Object& object = m_objects.at(id);
            // Lists whatever the member owns, the lock held exclusive included, not just the
            // object that closes the ring.
            if (object.owner == member) held += (held.empty() ? "" : " and ") + object.name;
        }
        parts.push_back(name(member) + " holds " + held + " and waits for " +
                        m_objects.at(next.at(member).second).name);
    }
    std::string words;
    // The parts contain "and" themselves, so semicolons keep them apart: "W #1 holds A and waits
    // for B; D #1 holds B and waits for A".
    for (size_t i = 0; i < parts.size(); ++i) words += (i ? "; " : "") + parts[i];
    return words;
}

}  // namespace stepping
