// Hand-over helpers for threading tests: a counting latch that opens when
// counted down to zero, and a yielding wait on a condition that only another
// thread can make true. Neither sleeps for a fixed time, and neither waits
// for ever: a wait that runs out fails the test (from any thread) and
// returns false, so a broken hand-over ends the test instead of hanging it.
#pragma once

#include "engine/core/ConditionVariable.h"
#include "engine/core/Mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace TestSupport
{

// Long enough for a sanitizer build on a loaded machine; far below the
// CTest timeout, so the failure names the wait that ran out.
constexpr std::chrono::milliseconds kHandOverTimeout(10000);

class Latch
{
public:
    explicit Latch(int count = 1) : count(count) {}

    void CountDown()
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        if (count > 0 && --count == 0)
            condition.Broadcast();
    }

    // True once open; false, with a test failure, when the time runs out.
    bool Wait(std::chrono::milliseconds timeout = kHandOverTimeout)
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        if (condition.WaitFor(mutex, int(timeout.count()), [this] { return count == 0; }))
            return true;
        ADD_FAILURE() << "a latch was still closed (" << count << " to go) after " << timeout.count()
                      << " ms";
        return false;
    }

    bool IsOpen()
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        return count == 0;
    }

private:
    Vexel::Threading::Mutex mutex;
    Vexel::Threading::ConditionVariable condition;
    int count;
};

// For state that offers no notification of its own (the pool's stop flag).
// True once the condition holds; false, with a test failure, on timeout.
template <class Condition>
bool YieldUntil(Condition condition, std::chrono::milliseconds timeout = kHandOverTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ADD_FAILURE() << "a condition did not come true within " << timeout.count() << " ms";
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

} // namespace TestSupport
