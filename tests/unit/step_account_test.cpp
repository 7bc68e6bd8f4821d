// The scheduler's account of the objects: a table of what the steps let through make of each
// object, what a thread asking then is told, and the words for a ring of holders.
#include "step/step_account.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using stepping::Account;
using stepping::ObjectKind;
using stepping::Want;

// Each value is both the thread number given to Account and an index into the names below, so the
// two lists keep the same order.
enum Slot { kW, kD, kR, kS, kX };
// Passed to Account to put thread numbers into words. A negative number is the dialog: two of the
// event cases give -1 to Released, as no writer thread sets the event there.
std::string Name(int slot) {
    static const char* const names[] = {"W #1", "D #1", "R #1", "S #1", "X #1"};
    return slot < 0 ? "the dialog" : names[slot];
}

// Keys only have to differ within one Account, and each test makes its own. That lets some cases
// use kMutex for a critical section: the kind comes from Know, KnowIfNew and the Want, not from
// the key.
constexpr uint64_t kMutex = 1, kA = 2, kB = 3, kSemaphore = 4, kEvent = 5, kEvent2 = 6, kLock = 7,
                   kSection = 8, kCondition = 9;
// The third member tells a shared take of the lock from an exclusive one; the other objects leave
// it out.
const Want kTakeMutex{kMutex, ObjectKind::kMutex}, kTakeA{kA, ObjectKind::kMutex},
    kTakeB{kB, ObjectKind::kMutex}, kUnit{kSemaphore, ObjectKind::kSemaphore},
    kWaitEvent{kEvent, ObjectKind::kEvent}, kWaitEvent2{kEvent2, ObjectKind::kEvent},
    kShared{kLock, ObjectKind::kLock, true}, kExclusive{kLock, ObjectKind::kLock, false};

struct AccountCase {
    // Becomes part of the test's name, so it must be unique and free of spaces and punctuation.
    const char* label;
    std::function<void(Account&)> steps;  // what the scheduler let through
    // Compared whole and in order: an object missing, extra or out of place fails the case.
    std::vector<std::string> described;
    // Then this thread asks for these: whether it may take them, and if not, why.
    int asking;
    // Passed to Expects as they are, whether or not the steps recorded a wait; more than one means
    // all of them together.
    std::vector<Want> wants;
    bool expected;
    // Compared only when the take is refused. The ring below is compared in every case, so leaving
    // it empty states that there is none.
    std::string why = "";
    std::string ring = "";
};

void PrintTo(const AccountCase& c, std::ostream* out) { *out << c.label; }

void TwoMutexes(Account& account) {
    account.Know(kA, ObjectKind::kMutex, "mutex A");
    account.Know(kB, ObjectKind::kMutex, "mutex B");
}

const AccountCase kCases[] = {
    {"MutexFree",
     [](Account& a) { a.Know(kMutex, ObjectKind::kMutex, "the mutex"); },
     {"the mutex: free"},
     kD,
     {kTakeMutex},
     true},
    {"MutexHeld",
     [](Account& a) {
         a.KnowIfNew(kMutex, ObjectKind::kMutex, "the mutex");
         a.Took(kW, {kTakeMutex});
         a.Waits(kD, {kTakeMutex});
     },
     {"the mutex: held by W #1; D #1 waits"},
     kD,
     {kTakeMutex},
     false,
     "waits for the mutex, held by W #1"},
    {"MutexReleased",
     [](Account& a) {
         a.KnowIfNew(kMutex, ObjectKind::kMutex, "the mutex");
         a.Took(kW, {kTakeMutex});
         a.Waits(kD, {kTakeMutex});
         // A release passes the mutex to nobody: it is free, D is still listed as waiting, and D's
         // try would succeed.
         a.Released(kW, kMutex);
     },
     {"the mutex: free; D #1 waits"},
     kD,
     {kTakeMutex},
     true},
    {"MutexReleasedByAnotherStaysHeld",
     [](Account& a) {
         a.KnowIfNew(kMutex, ObjectKind::kMutex, "the mutex");
         a.Took(kW, {kTakeMutex});
         // D does not hold the mutex, so its release must change nothing; otherwise D could take
         // what W still holds.
         a.Released(kD, kMutex);
     },
     {"the mutex: held by W #1"},
     kD,
     {kTakeMutex},
     false,
     "waits for the mutex, held by W #1"},
    {"ObjectFirstMetIsFree", [](Account&) {}, {}, kW, {kTakeMutex}, true},
    {"SectionHeld",
     [](Account& a) {
         a.KnowIfNew(kMutex, ObjectKind::kSection, "the critical section");
         a.Took(kD, {{kMutex, ObjectKind::kSection}});
     },
     {"the critical section: held by D #1"},
     kW,
     {{kMutex, ObjectKind::kSection}},
     false,
     "waits for the critical section, held by D #1"},
    {"SemaphoreOneUnitLeft",
     [](Account& a) {
         a.Know(kSemaphore, ObjectKind::kSemaphore, "the semaphore of #2", 2);
         a.Took(kW, {kUnit});
     },
     {"the semaphore of #2: 1 of 2 units free"},
     kD,
     {kUnit},
     true},
    {"SemaphoreNoUnitLeft",
     [](Account& a) {
         a.Know(kSemaphore, ObjectKind::kSemaphore, "the semaphore of #2", 2);
         a.Took(kW, {kUnit});
         // Takes the last unit, 2 - 2 = 0. A semaphore has no single owner, so the reason names
         // both threads that hold units.
         a.Took(kD, {kUnit});
         a.Waits(kX, {kUnit});
     },
     {"the semaphore of #2: 0 of 2 units free; X #1 waits"},
     kX,
     {kUnit},
     false,
     "waits for the semaphore of #2: no unit free, held by W #1 and D #1"},
    {"SemaphoreUnitGivenBack",
     [](Account& a) {
         a.Know(kSemaphore, ObjectKind::kSemaphore, "the semaphore of #1", 1);
         a.Took(kW, {kUnit});
         a.Released(kW, kSemaphore);
     },
     {"the semaphore of #1: 1 of 1 unit free"},
     kD,
     {kUnit},
     true},
    {"AutoEventNotSet",
     [](Account& a) { a.Know(kEvent, ObjectKind::kEvent, "the auto-reset event of #1"); },
     {"the auto-reset event of #1: not set"},
     kW,
     {kWaitEvent},
     false,
     "waits for the auto-reset event of #1, not set"},
    {"AutoEventSetTwiceLetsOneThrough",
     [](Account& a) {
         a.Know(kEvent, ObjectKind::kEvent, "the auto-reset event of #1");
         a.Released(-1, kEvent);
         // Setting an event that is already set adds nothing: W's take below resets it, and D
         // finds it not set. Counting the sets would leave one over for D.
         a.Released(-1, kEvent);
         a.Took(kW, {kWaitEvent});
     },
     {"the auto-reset event of #1: not set"},
     kD,
     {kWaitEvent},
     false,
     "waits for the auto-reset event of #1, not set"},
    {"ManualEventStaysSet",
     [](Account& a) {
         a.Know(kEvent, ObjectKind::kEvent, "the manual-reset event of #1", 0, true);
         a.Released(-1, kEvent);
         // The last argument of Know made this a manual-reset event, so W's take does not use up
         // the set and D may pass too.
         a.Took(kW, {kWaitEvent});
     },
     {"the manual-reset event of #1: set"},
     kD,
     {kWaitEvent},
     true},
    {"TwoEventsOneSet",
     [](Account& a) {
         a.Know(kEvent, ObjectKind::kEvent, "O's event of #1");
         a.Know(kEvent2, ObjectKind::kEvent, "T's event of #1");
         // X asks for both events, and one set is not enough. The reason leaves out O's event,
         // which is set, and names the one still missing.
         a.Released(kW, kEvent);
     },
     {"O's event of #1: set", "T's event of #1: not set"},
     kX,
     {kWaitEvent, kWaitEvent2},
     false,
     "waits for T's event of #1, not set"},
    {"LockShared",
     [](Account& a) {
         a.KnowIfNew(kLock, ObjectKind::kLock, "the lock");
         a.Took(kR, {kShared});
         a.Took(kS, {kShared});
     },
     {"the lock: shared by R #1 and S #1"},
     kX,
     {kExclusive},
     false,
     "waits for the lock, shared by R #1 and S #1"},
    {"LockSharedTakesAnotherReader",
     [](Account& a) {
         a.KnowIfNew(kLock, ObjectKind::kLock, "the lock");
         a.Took(kR, {kShared});
     },
     {"the lock: shared by R #1"},
     kS,
     {kShared},
     true},
    {"LockExclusive",
     [](Account& a) {
         a.KnowIfNew(kLock, ObjectKind::kLock, "the lock");
         a.Took(kX, {kExclusive});
         a.Waits(kR, {kShared});
     },
     {"the lock: held exclusive by X #1; R #1 waits"},
     kR,
     {kShared},
     false,
     "waits for the lock, held exclusive by X #1"},
    {"LockGivenBackByBothReaders",
     [](Account& a) {
         a.KnowIfNew(kLock, ObjectKind::kLock, "the lock");
         a.Took(kR, {kShared});
         a.Took(kS, {kShared});
         a.Released(kR, kLock);
         a.Released(kS, kLock);
     },
     {"the lock: free"},
     kX,
     {kExclusive},
     true},
    {"OneHolderOneWaiterIsNoRing",
     [](Account& a) {
         TwoMutexes(a);
         a.Took(kW, {kTakeA});
         // D waits for W, but W waits for nothing, so the chain ends there and the ring stays
         // empty.
         a.Waits(kD, {kTakeA});
     },
     {"mutex A: held by W #1; D #1 waits", "mutex B: free"},
     kD,
     {kTakeA},
     false,
     "waits for mutex A, held by W #1"},
    {"CrossedHoldersAreARing",
     [](Account& a) {
         TwoMutexes(a);
         a.Took(kW, {kTakeA});
         a.Took(kD, {kTakeB});
         a.Waits(kW, {kTakeB});
         // Closes the ring: W waits for B, held by D, which waits for A, held by W. Without this
         // step the chain would end at D.
         a.Waits(kD, {kTakeA});
     },
     {"mutex A: held by W #1; D #1 waits", "mutex B: held by D #1; W #1 waits"},
     kW,
     {kTakeB},
     false,
     "waits for mutex B, held by D #1",
     "W #1 holds mutex A and waits for mutex B; D #1 holds mutex B and waits for mutex A"},
    {"ABackOffBreaksTheRing",
     [](Account& a) {
         TwoMutexes(a);
         a.Took(kW, {kTakeA});
         a.Took(kD, {kTakeB});
         a.Waits(kW, {kTakeB});
         a.Waits(kD, {kTakeA});
         // D gives up its wait, not its mutex: D still holds B and W still waits for it, but no
         // chain leads back to W.
         a.StopsWaiting(kD);  // its wait timed out
     },
     {"mutex A: held by W #1", "mutex B: held by D #1; W #1 waits"},
     kD,
     {kTakeA},
     false,
     "waits for mutex A, held by W #1"},
    // A wait that may give up (BACKOFF's) closes no ring, even while it is blocked.
    {"ATimedWaitClosesNoRing",
     [](Account& a) {
         TwoMutexes(a);
         a.Took(kW, {kTakeA});
         a.Took(kD, {kTakeB});
         a.Waits(kW, {kTakeB});
         // The true marks a wait that can give up. D is still described as waiting, and the
         // crossing is the same as in CrossedHoldersAreARing, yet Ring must come back empty.
         a.Waits(kD, {kTakeA}, true);
     },
     {"mutex A: held by W #1; D #1 waits", "mutex B: held by D #1; W #1 waits"},
     kD,
     {kTakeA},
     false,
     "waits for mutex A, held by W #1"},
    // ALL: a wait for all of both mutexes takes both or none. Refused while W holds A, D takes
    // neither, and B stays free.
    {"AWaitForAllTakesNoneWhenOneIsHeld",
     [](Account& a) {
         TwoMutexes(a);
         a.Took(kW, {kTakeA});
         // D is listed as a waiter on both mutexes, including the free B, while the reason singles
         // out A as the one in the way.
         a.Waits(kD, {kTakeB, kTakeA});
     },
     {"mutex A: held by W #1; D #1 waits", "mutex B: free; D #1 waits"},
     kD,
     {kTakeB, kTakeA},
     false,
     "waits for mutex B and mutex A: mutex A is held by W #1"},
    {"AWaitForAllTakesBoth",
     [](Account& a) {
         TwoMutexes(a);
         // One thread holds both, so the reason joins them under a single "are held by W #1"; with
         // two holders, as in WaitersForAllBesideACrossedRing, each mutex gets its own clause.
         a.Took(kW, {kTakeA, kTakeB});
         a.Waits(kD, {kTakeB, kTakeA});
     },
     {"mutex A: held by W #1; D #1 waits", "mutex B: held by W #1; D #1 waits"},
     kD,
     {kTakeB, kTakeA},
     false,
     "waits for mutex B and mutex A: mutex B and mutex A are held by W #1"},
    {"AWaitForAllOnceBothAreGivenBack",
     [](Account& a) {
         TwoMutexes(a);
         a.Took(kW, {kTakeA, kTakeB});
         a.Released(kW, kB);
         a.Released(kW, kA);
     },
     {"mutex A: free", "mutex B: free"},
     kD,
     {kTakeB, kTakeA},
     true},
    // Waiting for all, ALL's writers hold nothing: no ring runs through them, and the ring of
    // CROSSED's writers, whose mutexes they wait for, is told as it is.
    {"WaitersForAllBesideACrossedRing",
     [](Account& a) {
         TwoMutexes(a);
         a.Took(kW, {kTakeA});
         a.Took(kD, {kTakeB});
         a.Waits(kW, {kTakeB});
         a.Waits(kD, {kTakeA});
         // R and S ask for the same two in opposite order. The reason follows the asker's order: A
         // then B for R here, B then A for D in the cases above.
         a.Waits(kR, {kTakeA, kTakeB});
         a.Waits(kS, {kTakeB, kTakeA});
     },
     {"mutex A: held by W #1; D #1, R #1 and S #1 wait",
      "mutex B: held by D #1; W #1, R #1 and S #1 wait"},
     kR,
     {kTakeA, kTakeB},
     false,
     "waits for mutex A and mutex B: mutex A is held by W #1 and mutex B is held by D #1",
     "W #1 holds mutex A and waits for mutex B; D #1 holds mutex B and waits for mutex A"},
    // A holder that ends: a mutex is abandoned to the next try, a critical section held for ever.
    {"MutexAbandoned",
     [](Account& a) {
         a.KnowIfNew(kMutex, ObjectKind::kMutex, "the mutex");
         a.Took(kW, {kTakeMutex});
         a.Waits(kD, {kTakeMutex});
         // Ending while holding marks the mutex abandoned, which still counts as free to take, so
         // D's try would succeed.
         a.Ended(kW);
     },
     {"the mutex: abandoned by W #1; D #1 waits"},
     kD,
     {kTakeMutex},
     true},
    {"SectionOwnerEnded",
     [](Account& a) {
         a.KnowIfNew(kMutex, ObjectKind::kSection, "the critical section");
         a.Took(kW, {{kMutex, ObjectKind::kSection}});
         a.Ended(kW);
         a.Waits(kD, {{kMutex, ObjectKind::kSection}});
     },
     {"the critical section: held by W #1, which has ended; D #1 waits"},
     kD,
     {{kMutex, ObjectKind::kSection}},
     false,
     "waits for the critical section; its owner has ended"},
    // A sleep on a condition variable leaves the critical section; a wake-up of all lets every
    // sleeper go, and the section is free for the first to take it back.
    {"ConditionSleepersLeaveTheSection",
     [](Account& a) {
         a.Know(kSection, ObjectKind::kSection, "the critical section");
         a.Know(kCondition, ObjectKind::kCondition, "notEmpty");
         a.Took(kR, {{kSection, ObjectKind::kSection}});
         // Names the condition first and then the section it lets go of. R's hold has to end here,
         // or S's take in the next step would meet a section still held.
         a.Sleeps(kR, kCondition, kSection);
         a.Took(kS, {{kSection, ObjectKind::kSection}});
         a.Sleeps(kS, kCondition, kSection);
     },
     {"the critical section: free", "notEmpty: R #1 and S #1 sleep"},
     kS,
     {{kSection, ObjectKind::kSection}},
     true},
    {"ConditionWakeOfAllLetsEverySleeperGo",
     [](Account& a) {
         a.Know(kSection, ObjectKind::kSection, "the critical section");
         a.Know(kCondition, ObjectKind::kCondition, "notEmpty");
         a.Sleeps(kR, kCondition, kSection);
         a.Sleeps(kS, kCondition, kSection);
         // Wake returns the threads it let go, longest asleep first, and takes them off the
         // condition, so notEmpty ends with no thread asleep. Waking does not give them the
         // section: R takes it in the next step and S is then refused.
         EXPECT_EQ(a.Wake(kCondition, true), (std::vector<int>{kR, kS}));
         a.Took(kR, {{kSection, ObjectKind::kSection}});
     },
     {"the critical section: held by R #1", "notEmpty: no thread asleep"},
     kS,
     {{kSection, ObjectKind::kSection}},
     false,
     "waits for the critical section, held by R #1"},
    {"ConditionWakeOfOneLetsTheLongestAsleepGo",
     [](Account& a) {
         a.Know(kCondition, ObjectKind::kCondition, "notFull");
         // X sleeps before W although its slot number is higher (4 against 0), so waking in slot
         // order would fail.
         a.Sleeps(kX, kCondition, kSection);
         a.Sleeps(kW, kCondition, kSection);
         EXPECT_EQ(a.Wake(kCondition, false), std::vector<int>{kX});
         EXPECT_EQ(a.Wake(kCondition, false), std::vector<int>{kW});
         EXPECT_EQ(a.Wake(kCondition, false), std::vector<int>{});
     },
     {"notFull: no thread asleep"},
     kW,
     {},
     true},
};

class AccountTable : public testing::TestWithParam<AccountCase> {};

// The steps run first on a fresh account, which is then read three ways: Describe for each object,
// Expects for one thread's take, Ring for the account as a whole. Some steps hold checks of their
// own, on what Wake returns.
TEST_P(AccountTable, TellsEachObjectsStateWhoMayTakeItAndTheRing) {
    const AccountCase& c = GetParam();
    Account account;
    c.steps(account);
    EXPECT_EQ(account.Describe(&Name), c.described);
    std::string why;
    EXPECT_EQ(account.Expects(c.asking, c.wants, &Name, &why), c.expected);
    if (!c.expected) EXPECT_EQ(why, c.why);
    EXPECT_EQ(account.Ring(&Name), c.ring);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccountTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AccountCase>& info) {
                             return std::string(info.param.label);
                         });

// Unlike Expects, MayGo is not told what the thread wants: it goes by the wait that Waits
// recorded.
TEST(Account, ABlockedThreadMayGoOnceWhatItWaitsForIsFree) {
    Account account;
    TwoMutexes(account);
    account.Took(kW, {kTakeA});
    account.Waits(kD, {kTakeA});
    std::string why;
    EXPECT_FALSE(account.MayGo(kD, &Name, &why));
    EXPECT_EQ(why, "waits for mutex A, held by W #1");
    EXPECT_EQ(account.WaitWords(kD, &Name), "waits for mutex A, held by W #1");
    account.Released(kW, kA);
    EXPECT_TRUE(account.MayGo(kD, &Name, &why));
    EXPECT_TRUE(account.MayGo(kW, &Name, &why));  // waits for nothing
}

// Took returns whether the mutex was taken as abandoned: false for W's first take, true for D's
// after W ended, false again once D has released it.
TEST(Account, TheTryAfterAHolderEndedTakesTheMutexAsAbandonedAndOnlyThatTry) {
    Account account;
    account.KnowIfNew(kMutex, ObjectKind::kMutex, "the mutex");
    EXPECT_FALSE(account.Took(kW, {kTakeMutex}));
    account.Ended(kW);
    EXPECT_TRUE(account.Abandoned(kMutex));
    // This take clears the mark as well as reporting it, so D now holds an ordinary mutex.
    EXPECT_TRUE(account.Took(kD, {kTakeMutex}));
    EXPECT_FALSE(account.Abandoned(kMutex));
    EXPECT_EQ(account.Describe(&Name), (std::vector<std::string>{"the mutex: held by D #1"}));
    account.Released(kD, kMutex);
    EXPECT_FALSE(account.Took(kW, {kTakeMutex}));
}

TEST(Account, SaysEachStepInWords) {
    Account account;
    // kMutex is made known as a critical section here, so the words are "enter" and "leave"; the
    // verbs follow the kind, not the key.
    account.Know(kMutex, ObjectKind::kSection, "the critical section");
    account.Know(kSemaphore, ObjectKind::kSemaphore, "the semaphore of #2", 2);
    account.Know(kEvent, ObjectKind::kEvent, "O's event of #1");
    account.Know(kEvent2, ObjectKind::kEvent, "T's event of #1");
    account.Know(kLock, ObjectKind::kLock, "the lock");
    account.Know(kA, ObjectKind::kMutex, "mutex A");
    EXPECT_EQ(account.TakeWords({{kMutex, ObjectKind::kSection}}), "enter the critical section");
    EXPECT_EQ(account.ReleaseWords(kMutex), "leave the critical section");
    EXPECT_EQ(account.TakeWords({kUnit}), "take a unit of the semaphore of #2");
    EXPECT_EQ(account.ReleaseWords(kSemaphore), "give back a unit of the semaphore of #2");
    EXPECT_EQ(account.TakeWords({kWaitEvent, kWaitEvent2}),
              "wait for O's event of #1 and T's event of #1");
    // An event has no holder to give it back, so releasing one is worded as setting it.
    EXPECT_EQ(account.ReleaseWords(kEvent), "set O's event of #1");
    EXPECT_EQ(account.TakeWords({kShared}), "take the lock, shared");
    EXPECT_EQ(account.TakeWords({kExclusive}), "take the lock, exclusive");
    EXPECT_EQ(account.ReleaseWords(kLock), "release the lock");
    EXPECT_EQ(account.TakeWords({kTakeA}), "take mutex A");
    account.Know(kB, ObjectKind::kMutex, "mutex B");
    // The names come in the order asked for, B then A, not in the order of the keys or in which
    // they were made known.
    EXPECT_EQ(account.TakeWords({kTakeB, kTakeA}), "take mutex B and mutex A");
    EXPECT_EQ(account.ReleaseWords(kA), "release mutex A");
}

}  // namespace
