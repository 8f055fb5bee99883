/*
 * Implements ConditionVariable over a POSIX condition. Waits hand the condition the pthread mutex
 * inside the Mutex's Impl, so only a Mutex from this library can be used with it.
 */
#include "engine/core/ConditionVariable.h"

#include "engine/core/MutexImpl.h"

#include <cerrno>
#include <pthread.h>
#include <time.h>

namespace Vexel
{
namespace Threading
{

// Timed waits count on the monotonic clock, as the steady clock of the
// deadlines does, so that a change of the wall clock neither shortens nor
// stretches them.
class ConditionVariable::Impl
{
public:
    Impl()
    {
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        pthread_cond_init(&condition, &attributes);
        pthread_condattr_destroy(&attributes);
    }
    virtual ~Impl() { pthread_cond_destroy(&condition); }
    pthread_cond_t condition;
};

ConditionVariable::ConditionVariable() : impl(new Impl()) {}

ConditionVariable::~ConditionVariable()
{
    delete impl;
}

void ConditionVariable::Wait(Mutex& mutex)
{
    pthread_cond_wait(&impl->condition, &mutex.impl->mutex);
}

bool ConditionVariable::WaitUntil(Mutex& mutex, Clock::time_point deadline)
{
    // pthread timed waits take an absolute time, so what is left on the steady clock is added to
    // the monotonic clock's current reading.
    const Clock::duration left = deadline - Clock::now();
    // A deadline already passed returns false at once, without sleeping or releasing the mutex.
    if (left <= Clock::duration::zero())
        return false;
    const long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    at.tv_sec += time_t(nanoseconds / 1000000000LL);
    at.tv_nsec += long(nanoseconds % 1000000000LL);
    // Carry the nanoseconds: 0.7 s now plus 0.5 s left gives 1.2 s, stored as one more second and
    // 0.2 s.
    if (at.tv_nsec >= 1000000000L)
    {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    // True on a signal, a spurious wake-up or any error other than a timeout.
    return pthread_cond_timedwait(&impl->condition, &mutex.impl->mutex, &at) != ETIMEDOUT;
}

void ConditionVariable::Signal()
{
    pthread_cond_signal(&impl->condition);
}

void ConditionVariable::Broadcast()
{
    pthread_cond_broadcast(&impl->condition);
}

} // namespace Threading
} // namespace Vexel
