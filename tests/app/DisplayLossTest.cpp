// The lost X display: one line, which says the game in progress is saved
// only when there is one, then the save, then exit status 1. Xlib's handler
// is called as Xlib would, in a child process, since it never returns.
#include "engine/display/DisplayLoss.h"

#include <gtest/gtest.h>

#include <cstdio>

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

} // namespace
