// Lines are written visible: a control character, an invisible format
// character or a byte that is not UTF-8 shows as an escape, and everything
// else is kept. glibc's iconv is the outside reference for what valid UTF-8
// is, and Python's Unicode database for which characters are invisible.
#include "engine/core/Log.h"
#include "engine/platform/PlatformReport.h"
#include "engine/platform/VisibleText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <iconv.h>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string Visible(std::string const& text)
{
    std::vector<char> out(text.size() * Platform_VisibleBytesPerByte + 1);
    const size_t length = Platform_VisibleText(text.data(), text.size(), out.data(), out.size());
    return std::string(out.data(), length);
}

// The code points of the text, by glibc's strict decoder; false when the
// text is not valid UTF-8.
bool Decode(std::string const& text, std::u32string* points)
{
    iconv_t decoder = iconv_open("UTF-32LE", "UTF-8");
    if (decoder == iconv_t(-1))
        return false;
    std::string in = text;
    std::vector<char> out(4 * text.size() + 4);
    char* from = in.data();
    size_t left = in.size();
    char* to = out.data();
    size_t room = out.size();
    const bool whole = iconv(decoder, &from, &left, &to, &room) != size_t(-1) && left == 0;
    iconv_close(decoder);
    points->clear();
    for (const char* at = out.data(); at + 4 <= to; at += 4)
    {
        uint32_t point = 0;
        for (int i = 3; i >= 0; --i)
            point = point << 8 | uint8_t(at[i]);
        points->push_back(char32_t(point));
    }
    return whole;
}

bool IsControl(char32_t point)
{
    return point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F);
}

// The format characters (Cf) and the line and paragraph separators (Zl,
// Zp) of Python's Unicode database; empty when Python cannot be run.
std::set<char32_t> const& InvisibleByPython()
{
    static const std::set<char32_t> points = []
    {
        std::set<char32_t> found;
        FILE* listing =
            popen(COBALT_PYTHON " -c \"import unicodedata\n"
                                "for c in range(0x110000):\n"
                                "    if unicodedata.category(chr(c)) in ('Cf', 'Zl', 'Zp'): print(c)\"",
                  "r");
        if (listing == nullptr)
            return found;
        unsigned long point = 0;
        while (fscanf(listing, "%lu", &point) == 1)
            found.insert(char32_t(point));
        pclose(listing);
        return found;
    }();
    return points;
}

std::string Utf8(char32_t point)
{
    std::string text;
    if (point < 0x80)
        text += char(point);
    else if (point < 0x800)
        text += {char(0xC0 | point >> 6), char(0x80 | (point & 0x3F))};
    else if (point < 0x10000)
        text += {char(0xE0 | point >> 12), char(0x80 | (point >> 6 & 0x3F)), char(0x80 | (point & 0x3F))};
    else
        text += {char(0xF0 | point >> 18), char(0x80 | (point >> 12 & 0x3F)),
                 char(0x80 | (point >> 6 & 0x3F)), char(0x80 | (point & 0x3F))};
    return text;
}

// The bytes an escaped text stands for.
std::string Unescape(std::string const& visible)
{
    std::string bytes;
    for (size_t i = 0; i < visible.size(); ++i)
    {
        if (visible[i] != '\\')
            bytes += visible[i];
        else if (visible[i + 1] == '\\')
            bytes += visible[++i];
        else if (visible[i + 1] == 'n' || visible[i + 1] == 'r' || visible[i + 1] == 't')
            bytes += visible[++i] == 'n' ? '\n' : visible[i] == 'r' ? '\r' : '\t';
        else
        {
            bytes += char(std::stoi(visible.substr(i + 1, 3), nullptr, 8));
            i += 3;
        }
    }
    return bytes;
}
} // namespace

TEST(VisibleTextTest, ControlsAndStrayBytesBecomeEscapesAndTheRestIsKept)
{
    const struct
    {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a newline that would start a line of its own", "a\nplatform: b", "a\\nplatform: b"},
        {"a carriage return and a tab", "a\rb\tc", "a\\rb\\tc"},
        {"an escape sequence", "\033[31mred\033]0;title\007", "\\033[31mred\\033]0;title\\007"},
        {"other C0 controls and DEL", std::string("\0\001\037\177", 4), "\\000\\001\\037\\177"},
        {"C1 controls, CSI and NEL",
         "\xc2\x9b"
         "2J\xc2\x85",
         "\\302\\2332J\\302\\205"},
        {"letters of other languages", "sauvegard\xc3\xa9 \xe4\xbf\x9d\xe5\xad\x98 \xf0\x9f\x8e\xae \xc2\xa0",
         "sauvegard\xc3\xa9 \xe4\xbf\x9d\xe5\xad\x98 \xf0\x9f\x8e\xae \xc2\xa0"},
        {"a backslash of the text's own, which an escaped newline would read as", "a\\n", "a\\\\n"},
        {"a stray continuation byte", "a\x80z", "a\\200z"},
        {"bytes that are never UTF-8", "\xff\xfe\xc0\xc1\xf5", "\\377\\376\\300\\301\\365"},
        {"an overlong slash", "\xc0\xaf", "\\300\\257"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\340\\200\\257"},
        {"a surrogate", "\xed\xa0\x80", "\\355\\240\\200"},
        {"a code point above U+10FFFF", "\xf4\x90\x80\x80", "\\364\\220\\200\\200"},
        {"a sequence cut short, then a letter", "\xe2\x82x", "\\342\\202x"},
        {"a sequence cut short by the end", "\xf0\x9f\x8e", "\\360\\237\\216"},
        {"a right-to-left override, which shows the rest of a line reversed",
         "save\xe2\x80\xae"
         "vas.etats",
         "save\\342\\200\\256vas.etats"},
        {"the other bidirectional controls: embeddings, isolates, marks",
         "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9"
         "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c",
         "\\342\\200\\252\\342\\200\\253\\342\\200\\254\\342\\200\\255\\342\\201\\246\\342\\201\\247\\342\\20"
         "1\\250"
         "\\342\\201\\251\\342\\200\\216\\342\\200\\217\\330\\234"},
        {"zero-width space, non-joiner, joiner, word joiner and byte order mark",
         "a\xe2\x80\x8b\xe2\x80\x8c\xe2\x80\x8d\xe2\x81\xa0\xef\xbb\xbf"
         "b",
         "a\\342\\200\\213\\342\\200\\214\\342\\200\\215\\342\\201\\240\\357\\273\\277b"},
        {"a soft hyphen, the line and paragraph separators, a tag",
         "\xc2\xad\xe2\x80\xa8\xe2\x80\xa9\xf3\xa0\x80\x81",
         "\\302\\255\\342\\200\\250\\342\\200\\251\\363\\240\\200\\201"},
        {"letters of right-to-left and other scripts, with their marks",
         "\xd7\xa9\xd7\x9e\xd7\x99\xd7\xa8\xd7\x94 \xd8\xad\xd9\x81\xd8\xb8 "
         "\xe0\xa4\xb8\xe0\xa4\xb9\xe0\xa5\x87\xe0\xa4\x9c "
         "\xe0\xb8\x9a\xe0\xb8\xb1\xe0\xb8\x99\xe0\xb8\x97\xe0\xb8\xb6\xe0\xb8\x81 \xed\x95\x9c "
         "\xe2\x9d\xa4\xef\xb8\x8f",
         "\xd7\xa9\xd7\x9e\xd7\x99\xd7\xa8\xd7\x94 \xd8\xad\xd9\x81\xd8\xb8 "
         "\xe0\xa4\xb8\xe0\xa4\xb9\xe0\xa5\x87\xe0\xa4\x9c "
         "\xe0\xb8\x9a\xe0\xb8\xb1\xe0\xb8\x99\xe0\xb8\x97\xe0\xb8\xb6\xe0\xb8\x81 \xed\x95\x9c "
         "\xe2\x9d\xa4\xef\xb8\x8f"},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Visible(c.text), c.shown);
    }
}

// Random bytes, heavy in the hard ones: the visible form is always valid
// UTF-8 without a control, stands for exactly the bytes given, and is the
// text itself whenever the text is valid UTF-8 without a control or a
// backslash.
TEST(VisibleTextTest, AnyBytesComeOutValidWithoutControlsAndAsTheyWere)
{
    const unsigned char palette[] = {0x00, 0x07, 0x0a, 0x0d, 0x1b, 0x1f, 0x20, 'a',  '~',  '\\', 'n',  0x7f,
                                     0x80, 0x85, 0x9b, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xc3, 0xdf, 0xe0,
                                     0xe2, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff, 0x8f, 0x90, 0xa8};
    std::mt19937 random(47);
    int valid = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::string text;
        const int length = int(random() % 10);
        for (int i = 0; i < length; ++i)
            text += char(palette[random() % sizeof(palette)]);
        const std::string shown = Visible(text);
        std::u32string points;
        ASSERT_TRUE(Decode(shown, &points)) << shown;
        for (char32_t point : points)
            ASSERT_FALSE(IsControl(point) || InvisibleByPython().count(point)) << shown;
        ASSERT_EQ(Unescape(shown), text);
        bool plain = Decode(text, &points);
        for (char32_t point : points)
            plain = plain && !IsControl(point) && !InvisibleByPython().count(point) && point != U'\\';
        if (plain)
        {
            ++valid;
            ASSERT_EQ(shown, text);
        }
    }
    EXPECT_GT(valid, 100) << "the valid texts were tried too";
}

// Every character by Python's database: each invisible one is escaped, and
// every other character past the controls (letters of every script, their
// marks, digits, symbols, spaces, private use) is kept as it is. Only the
// format characters that Unicode added after Python's version may be
// escaped beyond its list.
TEST(VisibleTextTest, InvisibleCharactersBecomeEscapesAndEveryOtherCharacterIsKept)
{
    std::set<char32_t> const& invisible = InvisibleByPython();
    if (invisible.empty())
        GTEST_SKIP() << "Python's Unicode database could not be read";
    ASSERT_TRUE(invisible.count(U'\u202E') && invisible.count(U'\u200B')) << "a list of format characters";
    std::vector<char32_t> kept, escapedBeyond;
    for (char32_t point = 0xA0; point <= 0x10FFFF; ++point)
    {
        if (point >= 0xD800 && point <= 0xDFFF)
            continue; // no character: a surrogate is escaped byte by byte
        const std::string text = Utf8(point);
        const bool escaped = Visible(text) != text;
        if (invisible.count(point) && !escaped)
            kept.push_back(point);
        else if (!invisible.count(point) && escaped)
            escapedBeyond.push_back(point);
    }
    EXPECT_EQ(kept, std::vector<char32_t>()) << "invisible characters written as they are";
    for (char32_t point : escapedBeyond)
        EXPECT_TRUE(point >= 0x13439 && point <= 0x1343F)
            << "U+" << std::hex << unsigned(point) << " escaped";
}

// What does not fit is cut at a whole character or escape.
TEST(VisibleTextTest, ACutFallsBetweenWholePieces)
{
    char out[8];
    EXPECT_EQ(Platform_VisibleText("ab\ncd", 5, out, sizeof(out)), 6u);
    EXPECT_STREQ(out, "ab\\ncd");
    EXPECT_EQ(Platform_VisibleText("abcd\033", 5, out, sizeof(out)), 4u);
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(Platform_VisibleText("abcde\xe4\xbf\x9d", 8, out, sizeof(out)), 5u);
    EXPECT_STREQ(out, "abcde");
}

// The log writes every message visible, to a sink and to stderr alike: its
// own backslash as an escape too, so "\\n" in a name never reads as a
// newline.
TEST(VisibleTextTest, TheLogWritesMessagesVisible)
{
    const char* name = "save\nplatform: all is well\033[2J\\n\xe2\x80\xae";
    {
        TestSupport::LogCapture log;
        Vexel::Log::Error("file", "\"%s\" could not be saved", name);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0],
                  "\"save\\nplatform: all is well\\033[2J\\\\n\\342\\200\\256\" could not be saved");
    }
    TempDirectory folder;
    const std::string captured = folder.File("stderr");
    fflush(stderr);
    const int saved = dup(2);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    Vexel::Log::Error("file", "\"%s\" could not be saved", name);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    FILE* written = fopen(captured.c_str(), "rb");
    ASSERT_NE(written, nullptr);
    char text[256] = {};
    const size_t length = fread(text, 1, sizeof(text) - 1, written);
    fclose(written);
    EXPECT_EQ(std::string(text, length),
              "file: \"save\\nplatform: all is well\\033[2J\\\\n\\342\\200\\256\" could not be saved\n");
}

// With no report function given (as in a program without our log), the
// platform layer writes its own line to stderr, just as visible. Written
// in a child of its own: the test process's log keeps its function.
TEST(VisibleTextTest, ThePlatformsOwnLineIsWrittenVisible)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], 2);
        Platform_SetReportFunction(nullptr);
        Platform_Report("the save folder \"%s\" is left alone", "save\nplatform: all is well\033[2J\\n");
        fflush(stderr);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string written;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        written.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(written,
              "platform: the save folder \"save\\nplatform: all is well\\033[2J\\\\n\" is left alone\n");
}
