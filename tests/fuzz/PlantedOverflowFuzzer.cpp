// A planted signed overflow that proves a UB report fails a fuzz run: the
// input "2" overflows, "1" does not. The fuzz tests run it on both and
// expect the first to fail; should reports ever go back to being printed
// and passed over, that test fails.
#include <climits>
#include <cstddef>
#include <cstdint>

namespace
{
volatile int sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || data[0] < '0' || data[0] > '9')
        return 0;
    int value = INT_MAX - 1;
    value += data[0] - '0';
    sink = value;
    return 0;
}
