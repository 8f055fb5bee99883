// Lets threads sleep under a Mutex until another thread changes what they
// wait for. The waiter holds the mutex; a wait lets go of it while asleep and
// holds it again on return. A wait may end without a signal, so the waits
// that take a readiness test are the ones to use: they check it under the
// mutex before and after every sleep, and no signal given under the mutex
// after the test is lost.
#pragma once

#include "engine/core/Mutex.h"

#include <chrono>

namespace Vexel
{
namespace Threading
{

class ConditionVariable
{
public:
    using Clock = std::chrono::steady_clock;

    ConditionVariable();
    ~ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    // Sleeps until a signal (or a spurious wake-up).
    void Wait(Mutex& mutex);
    // The same with a deadline: false once it has passed.
    bool WaitUntil(Mutex& mutex, Clock::time_point deadline);

    // Sleeps until ready() holds.
    template <class TReady> void Wait(Mutex& mutex, TReady ready)
    {
        while (!ready())
            Wait(mutex);
    }

    // Sleeps until ready() holds or the time runs out (zero or negative:
    // does not sleep); returns what ready() says last.
    template <class TReady> bool WaitFor(Mutex& mutex, int milliseconds, TReady ready)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (!ready())
            if (!WaitUntil(mutex, deadline))
                return ready();
        return true;
    }

    // Sleeps until a signal or for at most the given time, whichever ends
    // first; false when the time ran out.
    bool WaitFor(Mutex& mutex, int milliseconds)
    {
        return WaitUntil(mutex, Clock::now() + std::chrono::milliseconds(milliseconds));
    }

    // Wakes one waiter, respectively every waiter; any thread may signal,
    // with or without the mutex.
    void Signal();
    void Broadcast();

    class Impl;

private:
    Impl* impl;
};

} // namespace Threading
} // namespace Vexel
