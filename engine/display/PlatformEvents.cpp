/*
 * Adjusts SDL's video-driver environment and wraps SDL's event poll: a pending quit signal is
 * delivered as SDL_QUIT ahead of SDL's queue, and X11 activation events are rewritten.
 */
#include "engine/display/PlatformEvents.h"

#include "engine/core/Log.h"
#include "engine/display/QuitSignals.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace Vexel
{
namespace Platform
{

namespace
{
bool IsEmpty(const char* value)
{
    return value == nullptr || *value == '\0';
}
} // namespace

void PrepareVideoDriver()
{
    // The overwrite flag is reached only when the variable is unset or empty, so a driver already
    // named is kept.
    if (IsEmpty(std::getenv("SDL_VIDEODRIVER")))
        setenv("SDL_VIDEODRIVER", "x11", 1);
}

bool IsDisplayMissing()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool x11 = IsEmpty(driver) || std::strcmp(driver, "x11") == 0;
    return x11 && IsEmpty(std::getenv("DISPLAY"));
}

int PollEvent(SDL_Event* event)
{
    const int signal = QuitSignals::Take();
    if (signal != 0)
    {
        Log::Verbose("display", "quit signal %d", signal);
        *event = SDL_Event();
        event->type = SDL_QUIT;
        return 1;
    }
    const int got = SDL_PollEvent(event);
    if (got)
        TranslateEvent(event);
    return got;
}

void TranslateEvent(SDL_Event* event)
{
    if (event == nullptr || event->type != SDL_ACTIVEEVENT)
        return;
    // For example, SDL_APPACTIVE | SDL_APPINPUTFOCUS becomes SDL_APPACTIVE, while
    // SDL_APPINPUTFOCUS alone is left as it was.
    if (event->active.state & SDL_APPACTIVE)
        event->active.state = SDL_APPACTIVE;
}

} // namespace Platform
} // namespace Vexel
