#include "engine/network/HostResolver.h"

#include "engine/core/Mutex.h"
#include "engine/network/NetworkReference.h"

#include <SDL_net.h>

namespace Vexel
{
namespace Network
{

bool ResolveHostAddress(std::string const& host, uint32_t& address)
{
    // Never destroyed: a connect helper the caller gave up on may still
    // resolve during exit.
    static Threading::Mutex* lookup = new Threading::Mutex();
    address = 0;
    if (host.empty())
        return false;
    NetworkReference reference;
    if (!reference.IsReady())
        return false;
    IPaddress resolved{};
    {
        Threading::ScopedLock<Threading::Mutex> lock(*lookup);
        if (SDLNet_ResolveHost(&resolved, host.c_str(), 0) != 0)
            return false;
    }
    if (resolved.host == INADDR_NONE || resolved.host == INADDR_ANY)
        return false;
    address = SDLNet_Read32(&resolved.host);
    return true;
}

} // namespace Network
} // namespace Vexel
