/*
 * Carries leaderboard requests to the score server on a worker thread and hands the answers back
 * on the main thread. Enqueue gives each request a growing sequence number and puts it on the
 * queue. Run takes requests one at a time, Send downloads and decodes each, and the answered task
 * goes into finished. The Animating frame event then delivers finished tasks in sequence order.
 * AddRef and Release count users: the first starts the worker and the frame subscription, the last
 * stops both. Requests still queued or unanswered when the last user goes are answered as
 * cancelled on the next frame.
 */
#include "engine/services/BoardExchange.h"

#include "engine/core/ConcurrentDictionary.h"
#include "engine/core/ConditionVariable.h"
#include "engine/core/FrameEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/core/Thread.h"
#include "engine/network/HttpUrl.h"
#include "engine/network/WebClient.h"
#include "engine/services/BoardProtocol.h"
#include "engine/services/BoardTask.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

namespace Vexel
{
namespace Services
{

namespace
{
// The server asked until SetServerUrl accepts another.
const char DefaultServerUrl[] = "http://127.0.0.1:12000/";
// How long the worker sleeps on an empty queue before it looks at the stop flags again.
const int IdleWaitMs = 100;

// One waiting request; the exchange owns both its task and its packed stream until the request is
// sent or dropped.
struct QueuedRequest
{
    BoardTask* board;
    IO::IPackedStream* stream;
};

using FinishedMap = Threading::ConcurrentDictionary<uint64_t, BoardTask*>;
} // namespace

class BoardExchange::Impl
{
public:
    // The worker runs Run, but only once AddRef starts it.
    Impl() : worker(Action<Threading::ThreadContext const&>(this, &Impl::Run)) {}

    void Run(Threading::ThreadContext const& context);
    void Send(QueuedRequest const& request, uint128& key, std::string& keyUrl);
    void DeliverLeftovers(float dt);
    static void DeliverAll(FinishedMap& map);

    // Configuration.
    Threading::Mutex configMutex;
    std::string serverUrl = DefaultServerUrl;
    bool online = true;

    // The queue and the worker's wake-up.
    Threading::Mutex queueMutex;
    Threading::ConditionVariable queueChanged;
    std::deque<QueuedRequest> queue;

    // Filled by the worker and keyed by sequence number; the main thread empties it each frame.
    FinishedMap finished;
    FinishedMap leftovers; // answered with status 2 on the next frame
    Network::WebClient client;
    // Set by Release and the destructor; it ends Run's loop and is handed to the download as it
    // runs.
    std::atomic<bool> stopping{false};
    std::atomic<uint64_t> nextSequence{1};

    Threading::Mutex usersMutex;
    // Counts AddRef calls not yet matched by Release; the first starts the worker and the last
    // stops it.
    int users = 0;
    Threading::Mutex lifecycleMutex; // starting and stopping the worker
    // Keeps DeliverLeftovers subscribed at most once at a time.
    std::atomic<bool> cleanupSubscribed{false};
    Threading::Thread worker;
};

void BoardExchange::Impl::Run(Threading::ThreadContext const& context)
{
    // Kept across requests, so the key is made again only when the server URL changes.
    uint128 key;
    std::string keyUrl; // the URL the key was made from
    while (!context.IsStopRequested() && !stopping)
    {
        QueuedRequest request{nullptr, nullptr};
        {
            Threading::ScopedLock<Threading::Mutex> lock(queueMutex);
            if (queue.empty())
            {
                // The wait is bounded, so a stop is noticed within 100 ms even without a signal;
                // continue goes back to check the flags.
                queueChanged.WaitFor(queueMutex, IdleWaitMs);
                continue;
            }
            request = queue.front();
            queue.pop_front();
        }
        Send(request, key, keyUrl);
        // Only the stream is freed here; the board goes on to finished even when Send skipped it.
        delete request.stream;
        // The main thread delivers it, or deletes it when its task is gone.
        finished.Set(request.board->GetSequence(), request.board);
    }
}

void BoardExchange::Impl::Send(QueuedRequest const& request, uint128& key, std::string& keyUrl)
{
    // A task cancelled or destroyed while it waited is never sent; it still goes to finished to be
    // delivered or deleted.
    const int32_t status = request.board->GetStatus();
    if (status == BoardStatus::Cancelled || status == BoardStatus::Destroyed)
        return; // never sent

    std::string baseUrl;
    bool isOnline;
    {
        Threading::ScopedLock<Threading::Mutex> lock(configMutex);
        baseUrl = serverUrl;
        isOnline = online;
    }
    if (!isOnline)
    {
        request.board->Complete(BoardStatus::DownloadFailed, nullptr);
        return;
    }
    // For example, after SetServerUrl accepts a new URL, the first request to it makes the key
    // again; later requests to the same URL reuse it.
    if (baseUrl != keyUrl)
    {
        keyUrl = baseUrl;
        key = BoardProtocol::KeyForUrl(keyUrl);
    }

    const std::string url = BoardProtocol::RequestUrl(baseUrl, request.stream, key);
    IO::MemoryBuffer* body = nullptr;
    // The download gets the stopping flag; body is freed below whatever the result.
    const Network::WebResponse::Enum result = client.Download(url, body, &stopping);
    if (result != Network::WebResponse::Complete)
    {
        Log::Verbose("leaderboard", "request %llu: download ended with %d",
                     (unsigned long long)request.board->GetSequence(), int(result));
        request.board->Complete(BoardStatus::DownloadFailed, nullptr);
    }
    else
    {
        const Leaderboard::response_t response =
            BoardProtocol::DecodeReply(body, key, request.board->GetResultSchema());
        request.board->Complete(response.status, response.rows);
    }
    delete body;
}

void BoardExchange::Impl::DeliverAll(FinishedMap& map)
{
    std::vector<uint64_t> keys;
    map.CopyKeysTo(keys);
    // In request order: sequence numbers grow.
    std::sort(keys.begin(), keys.end());
    for (uint64_t key : keys)
    {
        BoardTask* board = nullptr;
        // The key can be gone already when Release or another delivery took it after the keys were
        // copied.
        if (!map.TryRemove(key, board) || board == nullptr)
            continue;
        board->Deliver();
        delete board;
    }
}

void BoardExchange::Impl::DeliverLeftovers(float)
{
    // Unsubscribes first, so the leftovers are delivered on one frame only; a later Release may
    // subscribe again once the flag is cleared.
    FrameEvents::Animating.Unsubscribe(this);
    cleanupSubscribed = false;
    DeliverAll(leftovers);
}

BoardExchange& BoardExchange::Instance()
{
    static BoardExchange exchange;
    return exchange;
}

BoardExchange::BoardExchange() : impl(new Impl()) {}

BoardExchange::~BoardExchange()
{
    // At exit with users left: stop the worker without waiting on the network.
    impl->stopping = true;
    impl->queueChanged.Broadcast();
    impl->worker.Stop();
    impl->worker.Join();
    {
        Threading::ScopedLock<Threading::Mutex> lock(impl->queueMutex);
        for (QueuedRequest const& request : impl->queue)
        {
            delete request.stream;
            delete request.board;
        }
        impl->queue.clear();
    }
    impl->finished.Clear(true);
    impl->leftovers.Clear(true);
    delete impl;
}

void BoardExchange::AddRef()
{
    {
        Threading::ScopedLock<Threading::Mutex> lock(impl->usersMutex);
        // Going from 0 to 1 user subscribes to frames and starts the worker; from 1 to 2 users it
        // returns here.
        if (impl->users++ > 0)
            return;
    }
    // No lock of ours is held while the frame event's lock is taken: its
    // handlers (a completed request's owner) may come back here.
    FrameEvents::Animating.Subscribe(Action<float>(this, &BoardExchange::DispatchFinished));
    Threading::ScopedLock<Threading::Mutex> lifecycle(impl->lifecycleMutex);
    impl->stopping = false;
    impl->worker.Start();
}

void BoardExchange::Release()
{
    {
        Threading::ScopedLock<Threading::Mutex> lock(impl->usersMutex);
        // With no users it returns without going below zero; from 2 users to 1 it returns; from 1
        // user to 0 it stops everything.
        if (impl->users <= 0 || --impl->users > 0)
            return;
    }
    FrameEvents::Animating.Unsubscribe(this);
    std::vector<BoardTask*> left;
    {
        Threading::ScopedLock<Threading::Mutex> lifecycle(impl->lifecycleMutex);
        impl->stopping = true;
        impl->queueChanged.Broadcast();
        impl->worker.Stop();
        impl->worker.Join();
        // Cleared again once the worker has ended.
        impl->stopping = false;

        // Whatever is left is answered "cancelled" on the next frame.
        {
            Threading::ScopedLock<Threading::Mutex> queueLock(impl->queueMutex);
            for (QueuedRequest const& request : impl->queue)
            {
                delete request.stream;
                left.push_back(request.board);
            }
            impl->queue.clear();
        }
        std::vector<uint64_t> keys;
        impl->finished.CopyKeysTo(keys);
        for (uint64_t key : keys)
        {
            BoardTask* board = nullptr;
            // Takes what the worker answered but the main thread has not yet delivered, so it is
            // answered as cancelled too.
            if (impl->finished.TryRemove(key, board) && board)
                left.push_back(board);
        }
    }
    for (BoardTask* board : left)
    {
        board->Complete(BoardStatus::Cancelled, nullptr);
        if (board->GetTask() == nullptr)
        {
            delete board; // nobody is waiting for it
            continue;
        }
        impl->leftovers.Set(board->GetSequence(), board);
    }
    // exchange returns the old value, so only a Release that finds no subscription adds one.
    if (impl->leftovers.Count() > 0 && !impl->cleanupSubscribed.exchange(true))
        FrameEvents::Animating.Subscribe(Action<float>(impl, &Impl::DeliverLeftovers));
}

int BoardExchange::GetUserCount()
{
    Threading::ScopedLock<Threading::Mutex> lock(impl->usersMutex);
    return impl->users;
}

Leaderboard::ResponseTask* BoardExchange::Enqueue(IO::IPackedStream* request, std::string const& resultSchema)
{
    // The atomic post-increment gives each board its own sequence number, from 1 and in the order
    // Enqueue is called; the exchange owns the board and the stream from here.
    BoardTask* board = new BoardTask(resultSchema, impl->nextSequence++);
    Leaderboard::ResponseTask* task = board->GetTask();
    {
        Threading::ScopedLock<Threading::Mutex> lock(impl->queueMutex);
        impl->queue.push_back(QueuedRequest{board, request});
    }
    // Wakes the worker now rather than after its 100 ms wait.
    impl->queueChanged.Signal();
    return task;
}

void BoardExchange::DispatchFinished(float)
{
    Impl::DeliverAll(impl->finished);
}

bool BoardExchange::SetServerUrl(std::string const& baseUrl)
{
    // An invalid URL keeps the old serverUrl but marks the exchange offline, so every request sent
    // after that fails with DownloadFailed until a valid URL is set.
    const bool valid = Network::HttpUrl::IsBaseUrl(baseUrl);
    if (!valid)
        Log::Error("leaderboard", "score server \"%s\" is not of the form http://host:port/; playing offline",
                   baseUrl.c_str());
    Threading::ScopedLock<Threading::Mutex> lock(impl->configMutex);
    impl->online = valid;
    if (valid)
        impl->serverUrl = baseUrl;
    return valid;
}

std::string BoardExchange::GetServerUrl()
{
    Threading::ScopedLock<Threading::Mutex> lock(impl->configMutex);
    return impl->serverUrl;
}

bool BoardExchange::IsOnline()
{
    Threading::ScopedLock<Threading::Mutex> lock(impl->configMutex);
    return impl->online;
}

void BoardExchange::SetTimeLimit(int milliseconds)
{
    impl->client.SetTimeLimit(milliseconds);
}

int BoardExchange::GetQueuedCount()
{
    Threading::ScopedLock<Threading::Mutex> lock(impl->queueMutex);
    return int(impl->queue.size());
}

int BoardExchange::GetFinishedCount()
{
    // Reads the concurrent map's count without any lock of the exchange's.
    return int(impl->finished.Count());
}

int BoardExchange::GetLeftoverCount()
{
    return int(impl->leftovers.Count());
}

} // namespace Services
} // namespace Vexel
