/*
 * Converts wall-clock seconds held as doubles to calendar parts and integers, guarding the
 * conversions that out-of-range input would make undefined.
 */
#include "engine/core/DateTime.h"

#include <cmath>
#include <ctime>

namespace Vexel
{
namespace DateTime
{

double Now()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

DateParts ToLocalParts(double seconds)
{
    DateParts parts{};
    // 9.2e18 keeps the value inside a 64-bit time_t.
    if (!(std::fabs(seconds) < 9.2e18)) // NaN or beyond time_t: the epoch
        seconds = 0.0;
    time_t whole = time_t(seconds);
    tm local{};
    // If the conversion fails, every part comes back zero.
    if (localtime_r(&whole, &local) == nullptr)
        return parts;
    parts.year = uint16_t(local.tm_year + 1900);
    parts.month = uint8_t(local.tm_mon + 1);
    parts.day = uint8_t(local.tm_mday);
    parts.hour = uint8_t(local.tm_hour);
    parts.minute = uint8_t(local.tm_min);
    parts.second = uint8_t(local.tm_sec);
    return parts;
}

int64_t ToInt64(double seconds)
{
    const double floored = std::floor(seconds);
    // Out-of-range conversions are undefined: saturate instead.
    if (!(floored > -9.2233720368547758e18))
        return INT64_MIN;
    if (!(floored < 9.2233720368547758e18))
        return INT64_MAX;
    return int64_t(floored);
}

double FromInt64(int64_t seconds)
{
    return double(seconds);
}

double ToReferenceDateSeconds(double seconds)
{
    // 978307200 is the number of seconds from 1970-01-01 to 2001-01-01.
    return seconds - 978307200.0;
}

} // namespace DateTime
} // namespace Vexel
