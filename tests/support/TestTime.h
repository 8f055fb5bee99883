// How long a test waits for something that comes soon on a quiet machine.
// These waits only keep a broken test from hanging, so they are scaled like
// CTest's own limit: the sanitizer builds run several times slower, and a
// loaded machine slower still. A real hang is CTest's to catch.
#pragma once

#include <chrono>

#ifndef VEXEL_TEST_TIME_SCALE
#define VEXEL_TEST_TIME_SCALE 1
#endif

namespace TestSupport
{

inline std::chrono::milliseconds Patience(long milliseconds)
{
    return std::chrono::milliseconds(milliseconds * VEXEL_TEST_TIME_SCALE);
}

inline std::chrono::steady_clock::time_point DeadlineIn(long milliseconds)
{
    return std::chrono::steady_clock::now() + Patience(milliseconds);
}

} // namespace TestSupport
