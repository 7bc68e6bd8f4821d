// Random pause lengths of one writer's own. msvcrt's rand starts every thread from the same seed,
// so two writers that draw their pauses from it pause alike; each writer seeds its own generator
// from its thread id and the time instead. Owned by one writer thread.
#pragma once

#include <windows.h>

#include <random>

class OwnRandom {
public:
    OwnRandom() : m_engine(Seed()) {}

    // A whole number from low to high, both included.
    unsigned Between(unsigned low, unsigned high) {
        return std::uniform_int_distribution<unsigned>(low, high)(m_engine);
    }

private:
    static unsigned Seed() {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        // Spreads the thread id's bits (Knuth's multiplicative hash) before mixing in the time.
        return (::GetCurrentThreadId() * 2654435761u) ^ static_cast<unsigned>(now.QuadPart);
    }

    std::minstd_rand m_engine;
};
