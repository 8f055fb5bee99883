/*
 * Drives Task<int> through sequences of Run, Cancel and Release and records, in one journal, the
 * Completed, Cancelled and Disposed events alongside marks for the test's own calls. The journal
 * order shows which call raised each event and when the task deleted itself. Further tests run
 * tasks on ThreadPool workers and release them while the work or the Completed handler is still
 * running. They check that deletion waits until the worker leaves Run, and that each task reports
 * exactly one outcome and one disposal.
 */
#include "engine/core/Mutex.h"
#include "engine/core/Task.h"
#include "engine/core/ThreadPool.h"

#include "tests/support/Latch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using TestSupport::Latch;
using Vexel::Action;
using Vexel::Func;
using Vexel::Threading::Task;
using Vexel::Threading::TaskFlag;
using Vexel::Threading::ThreadPool;

namespace
{
using IntTask = Task<int>;
using Lines = std::vector<std::string>;

// The result a task reports when its work never ran: events carry 7 after a cancel, or when the
// Func is empty, and 42 once Produce has run.
const int InitialResult = 7;
const int WorkResult = 42;

struct Work
{
    std::atomic<int> calls{0};
    Latch* started = nullptr; // opened when the work begins
    Latch* proceed = nullptr; // awaited before the work returns

    // Counts each call so a test can check whether the work ran. The optional latches let a test
    // learn that the work has begun on a worker and hold it there.
    int Produce()
    {
        calls++;
        if (started)
            started->CountDown();
        if (proceed)
            proceed->Wait();
        return WorkResult;
    }
};

// Subscribes to a task's three events and writes what happens, in order,
// into a journal that the test also marks between its own calls.
struct Owner
{
    // Guards the journal, because handlers can run on a pool worker while the test thread writes
    // its own marks.
    Vexel::Threading::Mutex mutex;
    Lines journal;
    IntTask* task = nullptr;
    // How many times each handler calls Release on the sender, so the table can test releasing
    // from inside an event.
    int releasesInCompleted = 0;
    int releasesInCancelled = 0;
    Latch* completedEntered = nullptr;
    Latch* completedMayReturn = nullptr;
    // Opened by the Disposed handler. Tests wait on it for deletion on a worker, and the path loop
    // uses it to refuse operations on a deleted task.
    Latch disposed;

    void Watch(IntTask* watched)
    {
        task = watched;
        task->Completed.Subscribe(Action<IntTask*, int>(this, &Owner::OnCompleted));
        task->Cancelled.Subscribe(Action<IntTask*, int>(this, &Owner::OnCancelled));
        task->Disposed.Subscribe(Action<IntTask*, int>(this, &Owner::OnDisposed));
    }

    void Note(std::string const& line)
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        journal.push_back(line);
    }

    Lines Journal()
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        return journal;
    }

    void OnCompleted(IntTask* sender, int result)
    {
        EXPECT_EQ(task, sender);
        // Completed is expected to run while the task's InCallback flag is set.
        EXPECT_TRUE(sender->ReadFlag(TaskFlag::InCallback));
        Note("completed:" + std::to_string(result));
        if (completedEntered)
            completedEntered->CountDown();
        if (completedMayReturn)
            completedMayReturn->Wait();
        ReleaseFromHandler(sender, releasesInCompleted);
    }

    void OnCancelled(IntTask* sender, int result)
    {
        EXPECT_EQ(task, sender);
        Note("cancelled:" + std::to_string(result));
        ReleaseFromHandler(sender, releasesInCancelled);
    }

    void OnDisposed(IntTask* sender, int result)
    {
        EXPECT_EQ(task, sender);
        Note("disposed:" + std::to_string(result));
        disposed.CountDown();
    }

private:
    // "after-release" is written after the Release calls return. Every expected path puts
    // "disposed" after it, so a Release made inside a handler defers deletion until the handler is
    // done.
    void ReleaseFromHandler(IntTask* sender, int times)
    {
        for (int i = 0; i < times; i++)
            sender->Release();
        if (times > 0)
            Note("after-release");
    }
};

struct Operation
{
    enum Enum
    {
        Run,
        Cancel,
        Release
    };
};

// One scripted path: bound false leaves the Func empty; the operations run in order on the test
// thread; expected is the exact journal.
struct StatePath
{
    const char* name;
    bool bound;
    std::vector<Operation::Enum> operations;
    int releasesInCompleted;
    int releasesInCancelled;
    int expectedWorkCalls;
    Lines expected;
};

// Each path ends with the task destroyed; "#..." lines mark the return of the
// test's own calls, so they show where Disposed happened.
const StatePath statePaths[] = {
    {"run then release",
     true,
     {Operation::Run, Operation::Release},
     0,
     0,
     1,
     {"completed:42", "#run", "disposed:42", "#release"}},
    {"release before run", true, {Operation::Release}, 0, 0, 0, {"cancelled:7", "disposed:7", "#release"}},
    {"release inside completed",
     true,
     {Operation::Run},
     1,
     0,
     1,
     {"completed:42", "after-release", "disposed:42", "#run"}},
    {"second release inside completed does nothing",
     true,
     {Operation::Run},
     2,
     0,
     1,
     {"completed:42", "after-release", "disposed:42", "#run"}},
    {"cancel then release later",
     true,
     {Operation::Cancel, Operation::Release},
     0,
     0,
     0,
     {"cancelled:7", "#cancel=1", "disposed:7", "#release"}},
    {"release inside cancelled",
     true,
     {Operation::Cancel},
     0,
     1,
     0,
     {"cancelled:7", "after-release", "disposed:7", "#cancel=1"}},
    {"cancel after run raises nothing",
     true,
     {Operation::Run, Operation::Cancel, Operation::Release},
     0,
     0,
     1,
     {"completed:42", "#run", "#cancel=0", "disposed:42", "#release"}},
    {"run after cancel does no work",
     true,
     {Operation::Cancel, Operation::Run, Operation::Release},
     0,
     0,
     0,
     {"cancelled:7", "#cancel=1", "#run", "disposed:7", "#release"}},
    {"second cancel claims nothing",
     true,
     {Operation::Cancel, Operation::Cancel, Operation::Release},
     0,
     0,
     0,
     {"cancelled:7", "#cancel=1", "#cancel=0", "disposed:7", "#release"}},
    {"unbound work keeps the initial result",
     false,
     {Operation::Run, Operation::Release},
     0,
     0,
     0,
     {"completed:7", "#run", "disposed:7", "#release"}},
};

class TaskStatePath : public ::testing::TestWithParam<StatePath>
{
};
} // namespace

TEST_P(TaskStatePath, RaisesTheRightEventsAndDeletesItselfOnce)
{
    const StatePath& path = GetParam();
    Work work;
    Owner owner;
    owner.releasesInCompleted = path.releasesInCompleted;
    owner.releasesInCancelled = path.releasesInCancelled;
    Func<int> job;
    if (path.bound)
        job.Bind(&work, &Work::Produce);
    // Created with the last argument false, so nothing runs until Run; the task is never deleted
    // by the test, only through Release.
    IntTask* task = new IntTask(job, InitialResult, false);
    owner.Watch(task);

    for (Operation::Enum operation : path.operations)
    {
        // Stops the path before a call reaches a task that Disposed has already reported deleted.
        ASSERT_FALSE(owner.disposed.IsOpen()) << "operation on a destroyed task";
        switch (operation)
        {
        case Operation::Run:
            task->Run();
            owner.Note("#run");
            break;
        case Operation::Cancel:
            // Cancel returns true only when it claims the task and raises Cancelled. After Run, or
            // after an earlier Cancel, it returns false and raises nothing.
            owner.Note(task->Cancel() ? "#cancel=1" : "#cancel=0");
            break;
        case Operation::Release:
            task->Release();
            owner.Note("#release");
            break;
        }
    }
    EXPECT_EQ(path.expected, owner.Journal());
    EXPECT_EQ(path.expectedWorkCalls, work.calls.load());
}

INSTANTIATE_TEST_SUITE_P(Task, TaskStatePath, ::testing::ValuesIn(statePaths),
                         [](const ::testing::TestParamInfo<StatePath>& info)
                         {
                             std::string name = info.param.name;
                             for (char& c : name)
                             {
                                 // The names become test names, which allow only letters, digits
                                 // and underscores. The cast keeps isalnum defined for bytes above
                                 // 0x7F.
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

TEST(Task, StartNowRunsInTheConstructor)
{
    Work work;
    Owner owner;
    // With true the work runs inside the constructor, so the result and the Done and Finished
    // flags are already set when it returns.
    IntTask* task = new IntTask(Func<int>(&work, &Work::Produce), InitialResult, true);
    EXPECT_EQ(1, work.calls.load());
    EXPECT_EQ(WorkResult, task->GetResult());
    EXPECT_TRUE(task->ReadFlag(TaskFlag::Done));
    EXPECT_TRUE(task->ReadFlag(TaskFlag::Finished));
    EXPECT_FALSE(task->ReadFlag(TaskFlag::InCallback));
    task->Wait(); // already open
    // Subscribed only after construction, so the journal can only show the disposal.
    owner.Watch(task);
    task->Release();
    EXPECT_EQ((Lines{"disposed:42"}), owner.Journal());
}

TEST(Task, ExchangeFlagReportsWhetherTheValueChanged)
{
    IntTask* task = new IntTask(Func<int>(), InitialResult, false);
    EXPECT_FALSE(task->ReadFlag(TaskFlag::InCallback));
    // ExchangeFlag returns true only when it changed the value: setting InCallback reports true
    // once, the repeat reports false, and clearing Done, which is already clear, reports false.
    EXPECT_TRUE(task->ExchangeFlag(TaskFlag::InCallback, true));
    EXPECT_FALSE(task->ExchangeFlag(TaskFlag::InCallback, true));
    EXPECT_TRUE(task->ReadFlag(TaskFlag::InCallback));
    EXPECT_TRUE(task->ExchangeFlag(TaskFlag::InCallback, false));
    EXPECT_FALSE(task->ExchangeFlag(TaskFlag::Done, false));
    EXPECT_FALSE(task->ReadFlag(TaskFlag::Released));
    task->Release();
}

TEST(Task, RunOnAPoolWorkerCompletesThereAndWaitOpens)
{
    ThreadPool pool(1);
    Work work;
    Owner owner;
    IntTask* task = new IntTask(Func<int>(&work, &Work::Produce), InitialResult, false);
    owner.Watch(task);
    // AsAction wraps the task's Run so the pool can call it on its worker.
    pool.Queue(task->AsAction());
    task->Wait();
    EXPECT_EQ(WorkResult, task->GetResult());
    EXPECT_TRUE(task->ReadFlag(TaskFlag::Done));
    // The worker may still be inside Run; the deletion waits for it.
    task->Release();
    // Deletion may happen on the worker, so the test waits for Disposed before reading the
    // journal.
    owner.disposed.Wait();
    EXPECT_EQ((Lines{"completed:42", "disposed:42"}), owner.Journal());
}

TEST(Task, WaitOpensWhenCancelled)
{
    Owner owner;
    IntTask* task = new IntTask(Func<int>(), InitialResult, false);
    owner.Watch(task);
    EXPECT_TRUE(task->Cancel());
    task->Wait();
    task->Release();
    EXPECT_EQ((Lines{"cancelled:7", "disposed:7"}), owner.Journal());
}

TEST(Task, ReleaseDuringTheWorkOnAWorkerCancelsAndDefersTheDeletion)
{
    ThreadPool pool(1);
    Latch started, proceed;
    Work work;
    work.started = &started;
    work.proceed = &proceed;
    Owner owner;
    IntTask* task = new IntTask(Func<int>(&work, &Work::Produce), InitialResult, false);
    owner.Watch(task);
    pool.Queue(task->AsAction());
    started.Wait();

    // Release during the work raises Cancelled at once with the initial result; Disposed waits
    // until the worker finishes Run.
    task->Release(); // must not delete the task under the running worker
    EXPECT_EQ((Lines{"cancelled:7"}), owner.Journal());
    EXPECT_FALSE(owner.disposed.IsOpen());

    proceed.CountDown();
    owner.disposed.Wait(); // the worker's Run deletes it
    // The late result is kept for Disposed, whose handler may own it.
    EXPECT_EQ((Lines{"cancelled:7", "disposed:42"}), owner.Journal());
    EXPECT_EQ(1, work.calls.load());
}

TEST(Task, ReleaseWhileCompletedRunsOnAWorkerDefersTheDeletion)
{
    ThreadPool pool(1);
    Latch entered, mayReturn;
    Work work;
    Owner owner;
    owner.completedEntered = &entered;
    owner.completedMayReturn = &mayReturn;
    IntTask* task = new IntTask(Func<int>(&work, &Work::Produce), InitialResult, false);
    owner.Watch(task);
    pool.Queue(task->AsAction());
    entered.Wait();

    // The worker is held inside the Completed handler, so this Release finds the task done and
    // must not delete it yet.
    task->Release(); // done already: nothing to cancel, deletion deferred
    EXPECT_FALSE(owner.disposed.IsOpen());
    mayReturn.CountDown();
    owner.disposed.Wait();
    EXPECT_EQ((Lines{"completed:42", "disposed:42"}), owner.Journal());
}

TEST(Task, ReleaseRacingWorkersRaisesOneOutcomeAndOneDisposalEach)
{
    // Two hundred tasks on three workers, each released as soon as its work starts. The journal
    // may show either outcome, but since Work never blocks the work always finishes, so Disposed
    // always carries 42.
    ThreadPool pool(3);
    const int count = 200;
    std::vector<std::unique_ptr<Work>> works;
    std::vector<std::unique_ptr<Latch>> starts;
    std::vector<std::unique_ptr<Owner>> owners;
    for (int i = 0; i < count; i++)
    {
        works.emplace_back(new Work());
        starts.emplace_back(new Latch());
        owners.emplace_back(new Owner());
        works[i]->started = starts[i].get();
        IntTask* task = new IntTask(Func<int>(works[i].get(), &Work::Produce), InitialResult, false);
        owners[i]->Watch(task);
        pool.Queue(task->AsAction());
        // Released once it runs, at any point of its Run.
        starts[i]->Wait();
        task->Release();
    }
    for (int i = 0; i < count; i++)
    {
        owners[i]->disposed.Wait();
        Lines journal = owners[i]->Journal();
        ASSERT_EQ(2u, journal.size());
        EXPECT_TRUE(journal[0] == "completed:42" || journal[0] == "cancelled:7") << journal[0];
        EXPECT_EQ("disposed:42", journal[1]);
    }
}
