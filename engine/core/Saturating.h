// Arithmetic for counters that must stop at a limit instead of wrapping:
// a wrapped score or time is worse than one that stays at its maximum.
#pragma once

#include <type_traits>

namespace Vexel
{
// value + step, stopped at limit. value lies in 0..limit; a negative step
// (signed types) is added as it is.
template <class T> T SaturatingAdd(T value, T step, T limit)
{
    static_assert(std::is_integral<T>::value, "integers only");
    if (value >= limit || (step > 0 && step >= T(limit - value)))
        return limit;
    return T(value + step);
}

// a x b, stopped at limit; unsigned only.
template <class T> T SaturatingMultiply(T a, T b, T limit)
{
    static_assert(std::is_unsigned<T>::value, "unsigned only");
    if (b != 0 && a > limit / b)
        return limit;
    return a * b < limit ? T(a * b) : limit;
}
} // namespace Vexel
