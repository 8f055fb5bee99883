/*
 * Tests ThreadPool instances and the global pool through Job items whose latches report start,
 * release and finish, along with the worker thread and how many items had finished first.
 * RunAllAtOnce proves concurrency by having every blocking item hold a worker at once. Step items
 * record run order and can queue more work from a worker. Further tests cover shutdown and
 * destruction dropping queued items, and resizing the worker count.
 */
#include "engine/core/ThreadPool.h"

#include "tests/support/Latch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using TestSupport::Latch;
using TestSupport::YieldUntil;
using Vexel::Action;
using Vexel::Threading::ThreadPool;

namespace
{
// One work item. Blocking items hold their worker until the test opens
// `release`; every item notes how many items had finished when it started.
struct Job
{
    // started opens in Begin, release is what Block waits on, and done opens in End.
    Latch started;
    Latch release;
    Latch done;
    std::atomic<bool> ran{false};
    std::atomic<bool> finished{false};
    std::atomic<int>* finishedCount = nullptr;
    // Stays -1 unless a shared counter is given.
    int finishedBeforeStart = -1;
    std::thread::id thread;

    void Block()
    {
        Begin();
        release.Wait();
        End();
    }
    void Quick()
    {
        Begin();
        End();
    }

private:
    // The thread id and the finished count are stored before started opens, so a test that waits
    // on started reads settled values.
    void Begin()
    {
        ran = true;
        thread = std::this_thread::get_id();
        if (finishedCount)
            finishedBeforeStart = finishedCount->load();
        started.CountDown();
    }
    void End()
    {
        finished = true;
        if (finishedCount)
            ++*finishedCount;
        // Opened last, after finished and the shared counter are updated, so waiting on done sees
        // both.
        done.CountDown();
    }
};

struct Step
{
    int id = 0;
    std::vector<int>* log = nullptr;
    Latch* last = nullptr;
    ThreadPool* pool = nullptr;
    Step* followUp = nullptr; // queued from inside this item

    // The log has no lock: with a single worker only that thread writes it. A follow-up queued
    // from inside an item goes behind the items already waiting.
    void Run()
    {
        log->push_back(id);
        if (followUp)
            pool->Queue(Action<>(followUp, &Step::Run));
        if (last)
            last->CountDown();
    }
};

Action<> BlockOf(Job& job)
{
    // The Action points at the job, so the job must outlive the queued item.
    return Action<>(&job, &Job::Block);
}
Action<> QuickOf(Job& job)
{
    return Action<>(&job, &Job::Quick);
}

// Queues count blocking items and waits until every one of them holds a
// worker at the same time (it hangs if they cannot); then lets them go and
// returns the threads they ran on.
template <class Queue> std::set<std::thread::id> RunAllAtOnce(Queue queue, int count)
{
    // Held by pointer so each Job keeps its address while the vector grows, because each queued
    // Action points at it.
    std::vector<std::unique_ptr<Job>> jobs;
    for (int i = 0; i < count; i++)
    {
        jobs.emplace_back(new Job());
        queue(BlockOf(*jobs.back()));
    }
    // Nothing is released until all items have started, so this only returns if count workers run
    // at the same time.
    for (auto& job : jobs)
        job->started.Wait();
    for (auto& job : jobs)
        job->release.CountDown();
    // A set, so its size equals count only when each item ran on a thread of its own.
    std::set<std::thread::id> threads;
    for (auto& job : jobs)
    {
        job->done.Wait();
        threads.insert(job->thread);
    }
    return threads;
}

void QueueOnGlobalPool(Action<> const& work)
{
    // Adapts the static QueueWorkItem of the global pool to the callable RunAllAtOnce takes.
    ThreadPool::QueueWorkItem(work);
}
} // namespace

TEST(ThreadPool, GlobalPoolRunsThreeItemsAtOnceOnItsOwnThreads)
{
    const std::set<std::thread::id> threads = RunAllAtOnce(&QueueOnGlobalPool, 3);
    EXPECT_EQ(3u, threads.size());
    EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
    EXPECT_FALSE(ThreadPool::IsShutDown());
}

TEST(ThreadPool, GlobalPoolGrowsAndShrinks)
{
    ThreadPool::SetThreadCount(4);
    EXPECT_EQ(4u, RunAllAtOnce(&QueueOnGlobalPool, 4).size());
    // Restores three workers, the count the first global-pool test expects.
    ThreadPool::SetThreadCount(3);
}

TEST(ThreadPool, FourthItemWaitsUntilOneOfThreeLongItemsHasFinished)
{
    ThreadPool pool(3);
    std::atomic<int> finishedCount{0};
    Job longJobs[3];
    Job fourth;
    for (Job& job : longJobs)
    {
        job.finishedCount = &finishedCount;
        pool.Queue(BlockOf(job));
    }
    for (Job& job : longJobs)
        job.started.Wait();
    fourth.finishedCount = &finishedCount;
    pool.Queue(QuickOf(fourth));

    // Only the middle long item is let go, so the fourth starts after exactly one item has
    // finished, on the worker that item freed.
    longJobs[1].release.CountDown();
    fourth.done.Wait();
    EXPECT_EQ(1, fourth.finishedBeforeStart);
    EXPECT_EQ(longJobs[1].thread, fourth.thread); // it took the freed worker

    // The jobs are declared after the pool and so are destroyed before it; every worker must be
    // done with them first.
    for (Job& job : longJobs)
    {
        job.release.CountDown();
        job.done.Wait();
    }
}

TEST(ThreadPool, EmptyActionIsTakenAndDeletedWithoutEffect)
{
    ThreadPool pool(1);
    Job marker;
    // The marker is queued behind the empty action, so once the marker is done the worker has
    // passed the empty one and nothing is left pending.
    pool.Queue(Action<>());
    pool.Queue(QuickOf(marker));
    marker.done.Wait();
    EXPECT_EQ(0, pool.GetPendingCount());
}

TEST(ThreadPool, OneWorkerRunsItemsInQueueOrderAndItemsMayQueueMore)
{
    ThreadPool pool(1);
    Job gate;
    pool.Queue(BlockOf(gate)); // hold the worker until everything is queued
    gate.started.Wait();

    std::vector<int> log; // only the worker writes it until `last` opens
    Latch last;
    Step steps[6];
    for (int i = 0; i < 6; i++)
    {
        steps[i].id = i + 1;
        steps[i].log = &log;
        steps[i].pool = &pool;
    }
    // Step 2 queues step 6 from the worker, behind steps 3 to 5, so the log ends with 6.
    steps[1].followUp = &steps[5]; // queued behind the items below
    steps[5].last = &last;
    for (int i = 0; i < 5; i++)
        pool.Queue(Action<>(&steps[i], &Step::Run));
    // All five are pending because the gate still holds the only worker.
    EXPECT_EQ(5, pool.GetPendingCount());

    gate.release.CountDown();
    last.Wait();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), log);
}

TEST(ThreadPool, ShutdownDropsQueuedItemsAndAwaitsTheRunningOne)
{
    ThreadPool pool(1);
    Job running;
    Job queued[2];
    pool.Queue(BlockOf(running));
    running.started.Wait();
    for (Job& job : queued)
        pool.Queue(QuickOf(job));
    EXPECT_EQ(2, pool.GetPendingCount());

    std::atomic<bool> runningFinishedFirst{false};
    // Shutdown blocks until the running item ends, so it is called on another thread while this
    // one watches the pool stop.
    std::thread stopper(
        [&]
        {
            pool.Shutdown();
            runningFinishedFirst = running.finished.load();
        });
    YieldUntil([&] { return pool.IsStopped(); });
    EXPECT_EQ(0, pool.GetPendingCount()); // dropped before the running item ends
    running.release.CountDown();
    stopper.join();

    // Shutdown returned only after the running item had finished.
    EXPECT_TRUE(runningFinishedFirst);
    EXPECT_EQ(0, pool.GetWorkerCount());
    // Every worker has been joined, so nothing can run these any more.
    for (Job& job : queued)
        EXPECT_FALSE(job.ran);

    Job late;
    // Items queued after shutdown are neither kept nor run.
    pool.Queue(QuickOf(late));
    EXPECT_EQ(0, pool.GetPendingCount());
    EXPECT_FALSE(late.ran);
    pool.Shutdown(); // a second time does nothing
    EXPECT_TRUE(pool.IsStopped());
}

TEST(ThreadPool, DestroyingAPoolDropsItsQueueUnrun)
{
    Job job;
    {
        // With no workers the item stays pending; destroying the pool drops it. The job is
        // declared before the pool, so it outlives it.
        ThreadPool pool(0);
        pool.Queue(QuickOf(job));
        EXPECT_EQ(1, pool.GetPendingCount());
    }
    EXPECT_FALSE(job.ran);
}

TEST(ThreadPool, SetWorkerCountWithTheCurrentCountChangesNothing)
{
    ThreadPool pool(3);
    pool.SetWorkerCount(3);
    EXPECT_EQ(3, pool.GetWorkerCount());
    EXPECT_EQ(3u, RunAllAtOnce([&pool](Action<> const& work) { pool.Queue(work); }, 3).size());
}

TEST(ThreadPool, ShrinkingToOneWorkerRunsItemsOneAtATime)
{
    ThreadPool pool(3);
    pool.SetWorkerCount(1);
    EXPECT_EQ(1, pool.GetWorkerCount());

    std::atomic<int> finishedCount{0};
    Job first, second;
    first.finishedCount = &finishedCount;
    second.finishedCount = &finishedCount;
    pool.Queue(BlockOf(first));
    pool.Queue(QuickOf(second));
    first.started.Wait();
    first.release.CountDown();
    second.done.Wait();
    // With one worker the second item starts only after the first has finished, on the same
    // thread.
    EXPECT_EQ(1, second.finishedBeforeStart);
    EXPECT_EQ(first.thread, second.thread);
}

TEST(ThreadPool, GrowingRunsMoreItemsAtOnce)
{
    ThreadPool pool(3);
    pool.SetWorkerCount(5);
    EXPECT_EQ(5, pool.GetWorkerCount());
    EXPECT_EQ(5u, RunAllAtOnce([&pool](Action<> const& work) { pool.Queue(work); }, 5).size());
}

TEST(ThreadPool, WithoutWorkersItemsWaitUntilOneIsAdded)
{
    ThreadPool pool(2);
    // A negative count leaves no workers, so queued work waits until one is added.
    pool.SetWorkerCount(-1); // taken as zero
    EXPECT_EQ(0, pool.GetWorkerCount());
    Job job;
    pool.Queue(QuickOf(job));
    EXPECT_EQ(1, pool.GetPendingCount()); // retired workers never take work
    EXPECT_FALSE(job.ran);
    pool.SetWorkerCount(1);
    job.done.Wait();
    EXPECT_EQ(0, pool.GetPendingCount());
}

TEST(ThreadPool, ManyItemsFromSeveralThreadsAllRunOnce)
{
    ThreadPool pool(3);
    const int perThread = 200;
    std::vector<std::unique_ptr<Job>> jobs;
    for (int i = 0; i < 4 * perThread; i++)
        jobs.emplace_back(new Job());
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; t++)
    {
        producers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < perThread; i++)
                    pool.Queue(QuickOf(*jobs[t * perThread + i]));
            });
    }
    // Resizing while work flows must lose nothing.
    pool.SetWorkerCount(1);
    // The pool shrinks to one worker and grows to four while the producers are still queueing.
    pool.SetWorkerCount(4);
    for (std::thread& producer : producers)
        producer.join();
    // Every one of the eight hundred items must finish, whatever the resizing.
    for (auto& job : jobs)
        job->done.Wait();
    EXPECT_EQ(0, pool.GetPendingCount());
}
