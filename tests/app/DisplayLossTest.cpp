// The lost X display: one line, which says the game in progress is saved
// only when there is one, then the save, then exit status 1. Xlib's handler
// is called as Xlib would, in a child process, since it never returns; and
// reached through Xlib itself on a connection broken under a write.
#include "engine/display/DisplayLoss.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

// Last: its macros (None, Bool, Status) break gtest's headers.
#include <X11/Xlib.h>

namespace
{

bool inProgress = false;

void Save()
{
    std::fputs("the save ran\n", stderr);
}

bool InProgress()
{
    return inProgress;
}

// The handler Watch installed, as Xlib holds it.
XIOErrorHandler InstalledHandler()
{
    const XIOErrorHandler handler = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(handler);
    return handler;
}

TEST(DisplayLossDeathTest, SaysTheGameInProgressIsSavedOnlyWhenThereIsOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        bool inProgress;
        const char* line;
    };
    const Case cases[] = {
        {true, "display: the connection to the X display was lost; the game in progress is saved and the "
               "game ends"},
        {false, "display: the connection to the X display was lost; the game ends"},
    };
    for (Case const& c : cases)
    {
        inProgress = c.inProgress;
        Vexel::Platform::DisplayLoss::Watch(&Save, &InProgress);
        const XIOErrorHandler handler = InstalledHandler();
        ASSERT_NE(nullptr, handler);
        EXPECT_EXIT(handler(nullptr), ::testing::ExitedWithCode(Vexel::Platform::DisplayLoss::kExitStatus),
                    std::string("^") + c.line + "\nthe save ran\n$")
            << c.line;
    }
}

// Xlib's first call after the server went may write before it reads. The
// connection is swapped for a socket whose peer reads nothing more but
// stays open: the write fails at once, no read sees the end first.
void BreakUnderAWrite(Display* display)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0 || shutdown(pair[1], SHUT_RD) != 0 ||
        dup2(pair[0], ConnectionNumber(display)) < 0)
    {
        std::perror("socketpair");
        std::_Exit(3);
    }
    XNoOp(display);
    XFlush(display);
    std::fputs("Xlib went on\n", stderr);
    std::_Exit(4);
}

// Needs an X server; CTest gives it one under Xvfb.
TEST(DisplayLossWindowDeathTest, AWriteThatFindsTheServerGoneIsSaidAndSaved)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("DISPLAY") == nullptr)
    {
        if (std::getenv("VEXEL_REQUIRE_DISPLAY") != nullptr)
            FAIL() << "no X server although one was promised";
        GTEST_SKIP() << "no X server (DISPLAY unset): CTest runs this under Xvfb";
    }
    inProgress = true;
    Vexel::Platform::DisplayLoss::Watch(&Save, &InProgress);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display) << "no connection to " << std::getenv("DISPLAY");
    EXPECT_EXIT(BreakUnderAWrite(display),
                ::testing::ExitedWithCode(Vexel::Platform::DisplayLoss::kExitStatus),
                "^display: the connection to the X display was lost; the game in progress is saved and the "
                "game ends\nthe save ran\n$");
    XCloseDisplay(display);
}

} // namespace
