#include "engine/core/ConditionVariable.h"
#include "engine/core/Mutex.h"
#include "tests/support/Latch.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using Vexel::Threading::ConditionVariable;
using Vexel::Threading::Mutex;
using Vexel::Threading::ScopedLock;
using Vexel::Threading::ScopedUnlock;

namespace
{
using Clock = std::chrono::steady_clock;

int MillisecondsSince(Clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A wait's time that only a broken wait would sit out.
const int kAnHour = 3600 * 1000;

// A flag under a mutex, and the waiters that sleep until it is set.
struct Flag
{
    Mutex mutex;
    ConditionVariable changed;
    bool set = false;
    int waiting = 0;
};

TEST(ConditionVariable, SignalAndBroadcastWakeTheWaitersOfAFlag)
{
    struct Case
    {
        const char* name;
        int waiters;
        bool broadcast;
    };
    const Case cases[] = {{"one waiter, signal", 1, false}, {"three waiters, broadcast", 3, true}};
    for (Case const& test : cases)
    {
        Flag flag;
        TestSupport::Latch woken(test.waiters);
        std::vector<std::thread> waiters;
        for (int i = 0; i < test.waiters; i++)
            waiters.emplace_back(
                [&]
                {
                    ScopedLock<Mutex> lock(flag.mutex);
                    flag.waiting++;
                    flag.changed.Wait(flag.mutex, [&] { return flag.set; });
                    woken.CountDown();
                });
        // Set only once all sleep (or are about to, under the mutex): no
        // wake-up may be lost.
        ASSERT_TRUE(TestSupport::YieldUntil(
            [&]
            {
                ScopedLock<Mutex> lock(flag.mutex);
                return flag.waiting == test.waiters;
            }))
            << test.name;
        {
            ScopedLock<Mutex> lock(flag.mutex);
            flag.set = true;
            if (test.broadcast)
                flag.changed.Broadcast();
            else
                flag.changed.Signal();
        }
        EXPECT_TRUE(woken.Wait()) << test.name;
        for (std::thread& waiter : waiters)
            waiter.join();
    }
}

TEST(ConditionVariable, TimedWaitsRunOutWithoutASignalAndNotBefore)
{
    Flag flag;
    ScopedLock<Mutex> lock(flag.mutex);
    struct Case
    {
        int milliseconds;
        int atLeast;
    };
    for (Case const& test : {Case{30, 30}, Case{0, 0}, Case{-5, 0}})
    {
        Clock::time_point start = Clock::now();
        EXPECT_FALSE(flag.changed.WaitFor(flag.mutex, test.milliseconds, [&] { return flag.set; }))
            << test.milliseconds;
        EXPECT_GE(MillisecondsSince(start), test.atLeast) << test.milliseconds;

        start = Clock::now();
        // The plain timed wait may also end early (spuriously); it never
        // reports a time-out before the time.
        if (!flag.changed.WaitFor(flag.mutex, test.milliseconds))
        {
            EXPECT_GE(MillisecondsSince(start), test.atLeast) << test.milliseconds;
        }
    }
    // A flag already set is seen at once, whatever the time given: a wait
    // that slept first would sleep for the hour.
    flag.set = true;
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(flag.changed.WaitFor(flag.mutex, kAnHour, [&] { return flag.set; }));
    EXPECT_TRUE(flag.changed.WaitFor(flag.mutex, 0, [&] { return flag.set; }));
    EXPECT_LT(Clock::now() - start, TestSupport::Patience(10000));
}

TEST(ConditionVariable, ATimedWaitEndsAtTheSignalAndLetsGoOfTheMutexMeanwhile)
{
    Flag flag;
    ScopedLock<Mutex> lock(flag.mutex);
    // Started with the mutex held, so the flag can only be set while the
    // waiter sleeps; only the signal can end the hour's wait early.
    std::thread setter(
        [&]
        {
            ScopedLock<Mutex> inner(flag.mutex);
            flag.set = true;
            flag.changed.Signal();
        });
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(flag.changed.WaitFor(flag.mutex, kAnHour, [&] { return flag.set; }));
    EXPECT_LT(Clock::now() - start, TestSupport::Patience(10000));
    setter.join(); // it let go of the mutex before the wait could end
}

TEST(ScopedUnlock, LetsGoOfAHeldLockForItsScope)
{
    Mutex mutex;
    int counter = 0;
    ScopedLock<Mutex> lock(mutex);
    {
        ScopedUnlock<Mutex> unlocked(mutex);
        // Another thread can take the lock now.
        std::thread other(
            [&]
            {
                ScopedLock<Mutex> inner(mutex);
                counter++;
            });
        other.join();
    }
    EXPECT_EQ(counter, 1);
    // Held again: another thread waits until this one lets go.
    TestSupport::Latch started;
    std::thread waiter(
        [&]
        {
            started.CountDown();
            ScopedLock<Mutex> inner(mutex);
            counter++;
        });
    ASSERT_TRUE(started.Wait());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(counter, 1);
    mutex.Unlock();
    waiter.join();
    mutex.Lock(); // for the scoped lock to give back
    EXPECT_EQ(counter, 2);
}

} // namespace
