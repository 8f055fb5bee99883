#include "engine/display/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace Vexel
{
namespace Platform
{
namespace QuitSignals
{

namespace
{
const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler on whatever thread the signal landed on.
std::atomic<int> received(0);
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free flag");

void Record(int signal)
{
    received.store(signal);
}
} // namespace

void Install()
{
    struct sigaction action = {};
    action.sa_handler = &Record;
    sigemptyset(&action.sa_mask);
    // Other threads' reads and writes go on undisturbed.
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals)
        sigaction(signal, &action, nullptr);
}

int Take()
{
    return received.exchange(0);
}

} // namespace QuitSignals
} // namespace Platform
} // namespace Vexel
