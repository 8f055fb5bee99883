/*
 * Table-driven checks of the string helpers (splitting, number parsing, byte and wide conversion)
 * and of the date and time conversions; each failing case prints its input. The last check places
 * Now between two readings of the realtime clock taken just before and just after it.
 */
#include "engine/core/DateTime.h"
#include "engine/core/StringUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using Vexel::StringUtil::Split;

TEST(StringUtil, SplitFields)
{
    // For a space separator: empty text gives no fields, a lone space gives one empty field, a
    // doubled space gives an empty field between its neighbours, a trailing space adds no field,
    // and a leading one gives an empty first field.
    struct Case
    {
        std::string text;
        std::vector<std::string> fields;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {" ", {""}},
        {"int32  byte", {"int32", "", "byte"}},
        {"a b ", {"a", "b"}},
        {" a", {"", "a"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> out;
        EXPECT_EQ(Split(c.text, ' ', out), c.fields) << "'" << c.text << "'";
    }
    // Split appends to what the vector already holds rather than clearing it, so "x" stays in
    // front of the new fields.
    std::vector<std::string> kept{"x"};
    Split("y:z", ':', kept);
    EXPECT_EQ(kept, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(StringUtil, ParseNumbersAndWidenNarrow)
{
    struct Case
    {
        const char* text;
        int asInt;
        unsigned asUInt;
    } cases[] = {{"  42abc", 42, 42}, {"7", 7, 7},  {"-12", -12, 0},
                 {"", 0, 0},          {"x1", 0, 0}, {"4294967295", 0, 4294967295u},
                 {"\t9 ", 9, 9}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Vexel::StringUtil::ParseInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(Vexel::StringUtil::ParseUInt(c.text), c.asUInt) << c.text;
    }
    // Built with an explicit length so the string holds exactly these three bytes.
    const std::string bytes("A\xE9\xFF", 3);
    const std::wstring wide = Vexel::StringUtil::ToWide(bytes);
    ASSERT_EQ(wide.size(), 3u);
    // ToWide widens each byte to the same value, so 0xE9 stays 0xE9 instead of being decoded as
    // UTF-8.
    EXPECT_EQ(wide[1], wchar_t(0xE9));
    EXPECT_EQ(wide[2], wchar_t(0xFF));
    EXPECT_EQ(Vexel::StringUtil::ToNarrow(wide), bytes);
    // ToNarrow keeps only the low byte of a wide character, so 0x1F41 becomes 0x41.
    EXPECT_EQ(Vexel::StringUtil::ToNarrow(std::wstring(1, wchar_t(0x1F41))), std::string(1, '\x41'));
}

TEST(DateTime, ConversionsAndLocalParts)
{
    // Tests run with TZ=UTC.
    const Vexel::DateParts epoch = Vexel::DateTime::ToLocalParts(0.0);
    EXPECT_EQ(epoch.year, 1970);
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    EXPECT_EQ(epoch.hour, 0);
    EXPECT_EQ(epoch.minute, 0);
    EXPECT_EQ(epoch.second, 0);
    // The fraction .9 is dropped, so the seconds field reads 5, not 6.
    const Vexel::DateParts later = Vexel::DateTime::ToLocalParts(1286550245.9); // 2010-10-08 15:04:05
    EXPECT_EQ(later.year, 2010);
    EXPECT_EQ(later.month, 10);
    EXPECT_EQ(later.day, 8);
    EXPECT_EQ(later.hour, 15);
    EXPECT_EQ(later.minute, 4);
    EXPECT_EQ(later.second, 5);

    struct Case
    {
        double seconds;
        int64_t whole;
    } cases[] = {{-0.5, -1}, {1.999, 1}, {1.75, 1}, {0.0, 0}, {-3.0, -3}, {1e300, INT64_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(Vexel::DateTime::ToInt64(c.seconds), c.whole) << c.seconds;
    EXPECT_EQ(Vexel::DateTime::FromInt64(5), 5.0);
    // The test expects 978307200 epoch seconds to be the reference point, which converts to zero.
    EXPECT_EQ(Vexel::DateTime::ToReferenceDateSeconds(978307200.0), 0.0);

    // Bracketed by readings of the clock Now reads, so a slow or descheduled
    // test cannot fail it. (time() reads the kernel's coarse clock, which
    // lags this one by up to a tick.)
    const auto wallClock = []
    {
        timespec at;
        clock_gettime(CLOCK_REALTIME, &at);
        // Whole seconds plus the nanoseconds as a fraction, in the same units as Now.
        return double(at.tv_sec) + double(at.tv_nsec) / 1e9;
    };
    const double before = wallClock();
    const double now = Vexel::DateTime::Now();
    const double after = wallClock();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
