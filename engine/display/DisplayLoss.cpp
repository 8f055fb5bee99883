#include "engine/display/DisplayLoss.h"

#include "engine/core/Log.h"

#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace Vexel
{
namespace Platform
{
namespace DisplayLoss
{

namespace
{
// A save that has not finished by then is stuck (a lock held by a thread
// that will never run again): the process ends without it rather than
// hang with no window.
const unsigned kSaveLimitSeconds = 30;

void (*saveAction)() = nullptr;
bool (*inProgressQuery)() = nullptr;
std::atomic<bool> handling(false);

void GiveUpSaving(int)
{
    static const char line[] =
        "display: the save after the lost display did not finish; the game ends without it\n";
    const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    (void)written;
    _exit(kExitStatus);
}

int OnLost(Display*)
{
    // A second thread that hits the broken connection waits for the first
    // to end the process: returning would let Xlib exit under its save.
    if (handling.exchange(true))
    {
        for (;;)
            pause();
    }
    // Said before the save, which may never finish.
    if (inProgressQuery && inProgressQuery())
        Log::Error(
            "display",
            "the connection to the X display was lost; the game in progress is saved and the game ends");
    else
        Log::Error("display", "the connection to the X display was lost; the game ends");
    signal(SIGALRM, &GiveUpSaving);
    alarm(kSaveLimitSeconds);
    if (saveAction)
        saveAction();
    std::fflush(nullptr);
    _exit(kExitStatus);
}
} // namespace

void Watch(void (*save)(), bool (*gameInProgress)())
{
    saveAction = save;
    inProgressQuery = gameInProgress;
    // Xlib writes to the server's socket without MSG_NOSIGNAL: when its
    // first call after the server went is a write rather than a read, the
    // kernel's SIGPIPE would end the process before Xlib could call us.
    // Ignored, the write fails with EPIPE and Xlib calls the handler.
    signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(&OnLost);
}

} // namespace DisplayLoss
} // namespace Platform
} // namespace Vexel
