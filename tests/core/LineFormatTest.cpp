// A line of the log keeps its words, its reason above all, however long the
// names in it: the names the format quotes are shortened from their middle,
// each marked with how much was left out. Lines that fit, and every
// conversion of a line too long, are checked against glibc's vsnprintf.
#include "engine/core/Log.h"
#include "engine/platform/LineFormat.h"
#include "engine/platform/PlatformReport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...)
{
    char line[Platform_LineLimit + 1];
    std::memset(line, 'Z', sizeof(line));
    va_list arguments;
    va_start(arguments, format);
    const size_t length = Platform_FormatLine(line, format, arguments);
    va_end(arguments);
    EXPECT_EQ(length, std::strlen(line));
    return line;
}

// What glibc makes of the same line, cut where the log cuts.
std::string Glibc(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Glibc(const char* format, ...)
{
    char line[Platform_LineLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    return line;
}

// Both, for a line that is too long only because of the unquoted words at
// its end: every conversion before them is formatted piece by piece.
#define EXPECT_AS_GLIBC(format, ...)                                                                         \
    EXPECT_EQ(Line(format " %s", __VA_ARGS__, Padding().c_str()),                                            \
              Glibc(format " %s", __VA_ARGS__, Padding().c_str()))

std::string Padding()
{
    return std::string(1100, 'w');
}

// A name as the line shows it: whole, or its beginning, how many bytes
// were left out, and its end.
struct Shown
{
    bool shortened = false;
    std::string head, tail;
    size_t leftOut = 0;
};

Shown Parse(std::string const& shown)
{
    Shown parts;
    const size_t open = shown.find("[…");
    const size_t close = shown.find(" bytes…]", open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
    {
        parts.head = shown;
        return parts;
    }
    parts.shortened = true;
    parts.head = shown.substr(0, open);
    const std::string count = shown.substr(open + std::strlen("[…"), close - open - std::strlen("[…"));
    EXPECT_FALSE(count.empty());
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << count;
    parts.leftOut = count.empty() ? 0 : std::stoul(count);
    parts.tail = shown.substr(close + std::strlen(" bytes…]"));
    return parts;
}

// How the line showed a name: whole, or its beginning and end with what
// was left out between them counted.
void ExpectShownAs(std::string const& shown, std::string const& name, bool shortened)
{
    SCOPED_TRACE(shown);
    const Shown parts = Parse(shown);
    ASSERT_EQ(parts.shortened, shortened);
    if (!shortened)
    {
        EXPECT_EQ(shown, name);
        return;
    }
    EXPECT_EQ(name.compare(0, parts.head.size(), parts.head), 0) << "its beginning";
    ASSERT_LE(parts.tail.size(), name.size());
    EXPECT_EQ(name.compare(name.size() - parts.tail.size(), parts.tail.size(), parts.tail), 0) << "its end";
    EXPECT_EQ(parts.head.size() + parts.leftOut + parts.tail.size(), name.size()) << "what was left out";
    EXPECT_GE(parts.tail.size(), parts.head.size()) << "more of its end, which says what it is";
    EXPECT_LT(shown.size(), name.size());
}

// The text between the given words, which must stand in that order: the
// line's fixed words around its names.
std::vector<std::string> Between(std::string const& line, std::vector<std::string> const& words)
{
    std::vector<std::string> found;
    size_t at = 0;
    for (size_t i = 0; i < words.size(); ++i)
    {
        const size_t next = i + 1 < words.size() ? line.find(words[i], at) : line.rfind(words[i]);
        EXPECT_NE(next, std::string::npos) << "\"" << words[i] << "\" in " << line;
        if (next == std::string::npos || next < at)
            return found;
        if (i > 0)
            found.push_back(line.substr(at, next - at));
        else
            EXPECT_EQ(next, 0u) << line;
        at = next + words[i].size();
    }
    EXPECT_EQ(at, line.size()) << line;
    return found;
}

bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
} // namespace

// A line that fits is exactly glibc's. One too long is formatted again
// piece by piece: every conversion, flag, width, precision and length
// gives what glibc gives, and with no name in it the line is cut at its
// end as glibc cuts it.
TEST(LineFormat, EveryConversionIsFormattedAsGlibcFormatsIt)
{
    const std::string fits = Line("\"%s\" %d %5.2f %s", "a name", -12, 3.14159, "and a reason");
    EXPECT_EQ(fits, "\"a name\" -12  3.14 and a reason");

    EXPECT_AS_GLIBC("%d %i %5d %-5d| %+d % d %05d %.3d %*d %-*.*d| %d", 7, -7, 42, 42, 3, 3, 9, 5, 6, 11, -8,
                    6, 4, INT_MIN);
    EXPECT_AS_GLIBC("%hhd %hd %ld %lld %jd %zd %td %'d", 300, 70000, LONG_MIN, LLONG_MAX, INTMAX_MIN,
                    ssize_t(-5), ptrdiff_t(-6), 1234567);
    EXPECT_AS_GLIBC("%u %o %x %X %#x %#o %lu %llu %zu %hhu %hu %ju %lx", 4000000000u, 8u, 255u, 255u, 255u,
                    8u, ULONG_MAX, ULLONG_MAX, size_t(12), 300u, 70000u, UINTMAX_MAX, 0xdeadbeefUL);
    EXPECT_AS_GLIBC("%c|%5c|%-3c|%lc", 'a', 'b', 'c', wint_t(L'd'));
    EXPECT_AS_GLIBC("%s|%.3s|%10s|%-10s|%*.*s|%ls", "text", "shortened", "right", "left", 8, 2, "star",
                    L"wide");
    EXPECT_AS_GLIBC("%p %p", static_cast<void*>(nullptr), static_cast<const void*>("x"));
    EXPECT_AS_GLIBC("%f %.2f %e %E %g %G %a %A %10.3f %-+12.4e %Lf %.0f", 1.5, 2.345, 12345.678, 0.000123,
                    1e-10, 1e20, 1.0, -0.5, 3.14159, 2.5, 1.25L, 0.5);
    errno = EACCES;
    EXPECT_AS_GLIBC("%d%% done, %m, %s", 50, "then");
    EXPECT_EQ(errno, EACCES) << "errno as the caller left it";
}

// The log's own lines: two long paths before the reason, as when root's
// game leaves a folder at the end of a long way alone. The line fits, its
// words are whole, and each name is shortened alike, keeping its
// beginning and end. A short name beside a long one stays whole, and
// words alone too long are cut at their end, as glibc cuts them.
TEST(LineFormat, ALineTooLongShortensTheNamesItQuotesAndKeepsItsWords)
{
    const char* format = "the save folder \"%s\" is left alone: \"%s\" %s; running as root, the game %s";
    const std::string way = "/tmp/cobalt-keep-test.1.2.abc/" + std::string(250, 'a') + "/" +
                            std::string(250, 'b') + "/" + std::string(250, 'c') + "/" +
                            std::string(250, 'd') + "/" + std::string(250, 'e') + "/cobalt-keep";
    const std::string reason = "is the save folder and may be written by others, who may put their own files "
                               "in it (mode 1777)";
    const std::string outcome = "reads and saves nothing there";
    const struct
    {
        const char* what;
        std::string folder, place;
        bool folderShortened, placeShortened;
    } cases[] = {
        {"two long names", way, way, true, true},
        {"a long name and a short one", way, "/tmp/x", true, false},
        {"a short name and a long one", "/tmp/x", way + "/more", false, true},
        {"two names that fit", "/tmp/x", "/tmp/y", false, false},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string line =
            Line(format, c.folder.c_str(), c.place.c_str(), reason.c_str(), outcome.c_str());
        EXPECT_LE(line.size(), size_t(Platform_LineLimit));
        if (c.folderShortened || c.placeShortened)
        {
            EXPECT_GE(line.size(), size_t(Platform_LineLimit) - 4) << "the room is used";
        }
        const std::vector<std::string> found =
            Between(line, {"the save folder \"", "\" is left alone: \"",
                           "\" " + reason + "; running as root, the game " + outcome});
        ASSERT_EQ(found.size(), 2u);
        ExpectShownAs(found[0], c.folder, c.folderShortened);
        ExpectShownAs(found[1], c.place, c.placeShortened);
        if (c.folderShortened && c.placeShortened)
        {
            EXPECT_LE(std::abs(int(found[0].size()) - int(found[1].size())), 1) << "shortened alike";
        }
    }

    // Only names the format quotes are names: an unquoted string is words.
    const std::string words(1500, 'w');
    EXPECT_EQ(Line("\"%s\" %s", "name", words.c_str()), Glibc("\"%s\" %s", "name", words.c_str()));
    EXPECT_EQ(Line("%s \"%s\"", words.c_str(), way.c_str()), Glibc("%s \"%s\"", words.c_str(), way.c_str()));
}

// A name is cut between characters, never inside one, whatever room the
// line leaves it: its beginning and its end are valid UTF-8 as it was.
TEST(LineFormat, AShortenedNameSplitsNoCharacter)
{
    std::string name;
    while (name.size() < 3000)
        name += "é€😀a/";
    for (size_t shift = 0; shift < 12; ++shift)
    {
        SCOPED_TRACE(shift);
        const std::string words(shift + 40, 'w');
        const std::string line = Line("%s \"%s\"", words.c_str(), name.c_str());
        EXPECT_LE(line.size(), size_t(Platform_LineLimit));
        const std::vector<std::string> found = Between(line, {words + " \"", "\""});
        ASSERT_EQ(found.size(), 1u);
        ExpectShownAs(found[0], name, true);
        const Shown parts = Parse(found[0]);
        EXPECT_FALSE(IsContinuation(name[parts.head.size()])) << "the beginning ends inside a character";
        EXPECT_FALSE(IsContinuation(name[name.size() - parts.tail.size()]))
            << "the end starts inside a character";
    }
}

// Through the log and the platform's reports alike, a long line keeps its
// reason, made visible after it was fitted.
TEST(LineFormat, TheLogAndThePlatformsReportsKeepTheirReason)
{
    const std::string target = "/home/pat/" + std::string(2000, 'x') + "/state.sav";
    const std::string linked = "/home/pat/" + std::string(3000, 'y') + "\n/elsewhere";
    TestSupport::LogCapture log;
    Vexel::Log::Error("file", "\"%s\" could not be saved in \"%s\", where its link leads (%s); %s",
                      target.c_str(), linked.c_str(), "Permission denied", "the game goes on");
    Platform_Report("the save folder \"%s\" is left alone: \"%s\" %s; running as root, the game %s",
                    target.c_str(), linked.c_str(), "cannot be searched (Permission denied)",
                    "reads and saves nothing there");
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (std::string const& message : messages)
        EXPECT_LE(message.size(), size_t(Platform_LineLimit) + 4) << "the newline written \\n";
    const std::vector<std::string> saved =
        Between(messages[0], {"\"", "\" could not be saved in \"",
                              "\", where its link leads (Permission denied); the game goes on"});
    ASSERT_EQ(saved.size(), 2u);
    ExpectShownAs(saved[0], target, true);
    const Shown folder = Parse(saved[1]);
    EXPECT_TRUE(folder.shortened);
    EXPECT_EQ(folder.tail.substr(folder.tail.size() - 12), "\\n/elsewhere") << "made visible";
    const std::vector<std::string> left = Between(
        messages[1], {"the save folder \"", "\" is left alone: \"",
                      "\" cannot be searched (Permission denied); running as root, the game reads and saves "
                      "nothing there"});
    EXPECT_EQ(left.size(), 2u);
}
