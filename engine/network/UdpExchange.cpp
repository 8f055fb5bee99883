/*
 * Receives UDP datagrams on a thread of its own, copies each one into a packed stream, and raises
 * Received with it. When maxDeliveries is 0, Received is raised right on the receiving thread.
 * Otherwise datagrams wait in a queue and are drained by thread-pool steps, with at most
 * maxDeliveries running or pending at once. The queue and the two counters are shared under
 * queueMutex, and stepsDone wakes WaitForDeliveries whenever they change. The destructor stops and
 * joins the receive thread first, then waits for delivery steps and deletes the streams still
 * queued.
 */
#include "engine/network/UdpExchange.h"

#include "engine/core/ConditionVariable.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/core/Thread.h"
#include "engine/core/ThreadPool.h"
#include "engine/network/UdpSocket.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace Vexel
{
namespace Network
{

namespace
{
const int ReceiveBufferSize = UdpSocket::PacketSize;
// The smallest capacity a received stream gets, so a 100-byte datagram still gets a 640-byte
// stream.
const int SmallestStream = 640;
const int IdleWaitMs = 100;

struct Datagram
{
    IPEndPoint sender;
    IO::IPackedStream* stream;
};
} // namespace

class UdpExchange::Impl
{
public:
    // A negative limit is treated as 0, which means deliveries happen directly on the receive
    // thread.
    Impl(UdpExchange* owner, IPEndPoint const& local, int maxDeliveries)
        : owner(owner), thread(Action<Threading::ThreadContext const&>(this, &Impl::ReceiveLoop)),
          socket(local), maxDeliveries(maxDeliveries > 0 ? maxDeliveries : 0)
    {
    }

    void ReceiveLoop(Threading::ThreadContext const& context);
    void DeliveryStep();
    void QueueStep(); // under queueMutex
    void WaitForDeliveries();

    UdpExchange* owner;
    Threading::Thread thread;
    UdpSocket socket;
    int maxDeliveries;
    Threading::Mutex socketMutex; // sending, starting and stopping

    Threading::Mutex queueMutex;
    Threading::ConditionVariable stepsDone;
    std::deque<Datagram> queue;
    int deliveries = 0;  // handlers running
    // deliveries + stepsQueued is the number of steps counted against maxDeliveries.
    int stepsQueued = 0; // delivery steps on the pool, not yet begun
};

void UdpExchange::Impl::ReceiveLoop(Threading::ThreadContext const& context)
{
    std::vector<uint8_t> buffer(ReceiveBufferSize);
    while (!context.IsStopRequested())
    {
        int length = 0;
        IPEndPoint sender;
        const UdpStatus::Enum status = socket.Receive(buffer.data(), ReceiveBufferSize, length, sender);
        // A truncated datagram is logged and skipped without sleeping, because more data is
        // probably waiting.
        if (status == UdpStatus::Truncated)
            Log::Warning("network", "a datagram from %s is larger than %d bytes; dropped",
                         sender.ToString().c_str(), ReceiveBufferSize);
        if (status == UdpStatus::NothingReceived)
        {
            socket.WaitForData(IdleWaitMs);
            continue;
        }
        // Other errors sleep for IdleWaitMs so that a failing socket does not spin the loop.
        if (status != UdpStatus::Done)
        {
            if (status != UdpStatus::Truncated)
                Threading::Thread::Sleep(IdleWaitMs);
            continue;
        }

        const int size = std::max(length, SmallestStream);
        // The user allocator may decline by returning null, and then an expandable stream is made
        // instead.
        IO::IPackedStream* stream =
            owner->StreamAllocator.IsBound() ? owner->StreamAllocator.Invoke(size) : nullptr;
        if (stream == nullptr)
            stream = new IO::ExpandablePackedStream(size);
        stream->CopyFrom(buffer.data(), 0, length);

        if (maxDeliveries == 0)
        {
            owner->Received.Raise(sender, stream);
            continue;
        }
        Threading::ScopedLock<Threading::Mutex> lock(queueMutex);
        queue.push_back(Datagram{sender, stream});
        // With a limit of 2, one step running and one queued, no new step is queued. The running
        // step queues the next one when it finishes.
        if (deliveries + stepsQueued < maxDeliveries)
            QueueStep();
    }
}

void UdpExchange::Impl::QueueStep()
{
    stepsQueued++;
    Threading::ThreadPool::QueueWorkItem(Action<>(this, &Impl::DeliveryStep));
}

void UdpExchange::Impl::DeliveryStep()
{
    Datagram datagram{};
    {
        Threading::ScopedLock<Threading::Mutex> lock(queueMutex);
        stepsQueued--;
        // A step can find nothing to do when another step took the datagram first. It still
        // broadcasts, because stepsQueued changed.
        if (deliveries >= maxDeliveries || queue.empty())
        {
            stepsDone.Broadcast();
            return;
        }
        datagram = queue.front();
        queue.pop_front();
        deliveries++;
    }
    // The handler runs outside the lock, so the receive loop can keep queuing while it works.
    owner->Received.Raise(datagram.sender, datagram.stream);
    {
        Threading::ScopedLock<Threading::Mutex> lock(queueMutex);
        deliveries--;
        // Re-queuing here keeps the queue draining without waiting for the next datagram.
        if (!queue.empty() && deliveries + stepsQueued < maxDeliveries)
            QueueStep();
        stepsDone.Broadcast();
    }
}

void UdpExchange::Impl::WaitForDeliveries()
{
    Threading::ScopedLock<Threading::Mutex> lock(queueMutex);
    // Steps the pool dropped at shutdown never run: stop waiting for them then.
    while ((deliveries > 0 || stepsQueued > 0) && !Threading::ThreadPool::IsShutDown())
        stepsDone.WaitFor(queueMutex, IdleWaitMs);
    // Queued datagrams that were never delivered are deleted here.
    for (Datagram const& datagram : queue)
        delete datagram.stream;
    queue.clear();
}

UdpExchange::UdpExchange(IPEndPoint const& local, uint16_t port, int maxConcurrentDeliveries)
    : impl(new Impl(this, IPEndPoint(local.GetHost(), port), maxConcurrentDeliveries))
{
}

UdpExchange::UdpExchange(IPEndPoint const& local, int maxConcurrentDeliveries)
    : impl(new Impl(this, local, maxConcurrentDeliveries))
{
}

UdpExchange::~UdpExchange()
{
    // The receive thread is joined first, so no datagram can be queued after the wait begins.
    Stop();
    impl->WaitForDeliveries();
    delete impl;
}

bool UdpExchange::Start()
{
    Threading::ScopedLock<Threading::Mutex> lock(impl->socketMutex);
    // The thread is started only once, and only if the socket opened. The return value says
    // whether the socket is open.
    if (impl->socket.IsOpen() && !impl->thread.IsRunning())
        impl->thread.Start();
    return impl->socket.IsOpen();
}

void UdpExchange::Stop()
{
    impl->thread.Stop();
    impl->thread.Join();
}

bool UdpExchange::Send(IPEndPoint const& destination, IO::IPackedStream* stream)
{
    if (stream == nullptr)
        return false;
    Threading::ScopedLock<Threading::Mutex> lock(impl->socketMutex);
    // Only a Done status counts as sent.
    return impl->socket.Send(destination, stream->GetData(), stream->GetLength()) == UdpStatus::Done;
}

uint16_t UdpExchange::GetBoundPort() const
{
    return impl->socket.GetBoundPort();
}

} // namespace Network
} // namespace Vexel
