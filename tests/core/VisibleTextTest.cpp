// Lines are written visible: a control character or a byte that is not
// UTF-8 shows as an escape, and everything else is kept. glibc's iconv is
// the outside reference for what valid UTF-8 is.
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
            ASSERT_FALSE(IsControl(point)) << shown;
        ASSERT_EQ(Unescape(shown), text);
        bool plain = Decode(text, &points);
        for (char32_t point : points)
            plain = plain && !IsControl(point) && point != U'\\';
        if (plain)
        {
            ++valid;
            ASSERT_EQ(shown, text);
        }
    }
    EXPECT_GT(valid, 100) << "the valid texts were tried too";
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

// The log writes every message visible, to a sink and to stderr alike.
TEST(VisibleTextTest, TheLogWritesMessagesVisible)
{
    const char* name = "save\nplatform: all is well\033[2J";
    {
        TestSupport::LogCapture log;
        Vexel::Log::Error("file", "\"%s\" could not be saved", name);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "\"save\\nplatform: all is well\\033[2J\" could not be saved");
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
              "file: \"save\\nplatform: all is well\\033[2J\" could not be saved\n");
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
