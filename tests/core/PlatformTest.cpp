/*
 * Tests the platform library and the engine's platform and file layers built on it, driving each
 * through environment variables and files in temporary folders. The screen size, the data folder
 * and the save folder come from the environment, and the browser call falls back to printing the
 * address. The device identity is made once, checked when read, and kept aside under a numbered
 * ".damaged" name when broken, and a link to it is followed. The cached identity is shared between
 * calls, so Platform_ForgetDeviceId is called before any read that must reach the disk and at the
 * end of each identity test. The file tests check that writes land in the save folder through a
 * temporary file, and that reads prefer the save folder over the data folder.
 */
#include "engine/core/File.h"
#include "engine/core/Platform.h"
#include "engine/platform/PlatformLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TEST(PlatformLibrary, ScreenMetricsDefaultAndOverride)
{
    struct Case
    {
        const char* value; // null: unset
        int width, height;
    } cases[] = {
        {nullptr, 320, 480}, {"640x960", 640, 960}, {"480X320", 480, 320},
        {"wide", 320, 480},  {"0x10", 320, 480},    {"100x", 320, 480},
    };
    // Only a value of width, an "x" or "X", then height, both above zero, is taken. "wide", "0x10"
    // and "100x" all fall back to 320 by 480, and the DPI is 160 in every case.
    for (const Case& c : cases)
    {
        if (c.value)
            setenv("COBALT_KEEP_SCREEN", c.value, 1);
        else
            unsetenv("COBALT_KEEP_SCREEN");
        PDL_ScreenMetrics metrics;
        ASSERT_EQ(PDL_GetScreenMetrics(&metrics), PDL_NOERROR);
        EXPECT_EQ(metrics.horizontalPixels, c.width) << (c.value ? c.value : "unset");
        EXPECT_EQ(metrics.verticalPixels, c.height);
        EXPECT_EQ(metrics.horizontalDPI, 160);
        EXPECT_EQ(metrics.verticalDPI, 160);
    }
    // Cleared so that later tests see the default size. A null metrics pointer is refused rather
    // than written.
    unsetenv("COBALT_KEEP_SCREEN");
    EXPECT_EQ(PDL_GetScreenMetrics(nullptr), PDL_EINVALIDINPUT);
}

TEST(PlatformLibrary, DirectoriesFollowTheEnvironment)
{
    TempDirectory data, home;
    // The trailing slash is given on purpose: the folder comes back as data.Path() without it.
    ScopedEnvironment dataVariable("COBALT_KEEP_DATA", data.Path() + "/");
    ScopedEnvironment homeVariable("XDG_DATA_HOME", home.Path());
    char buffer[4096];
    ASSERT_GT(Platform_GetDataDirectory(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(std::string(buffer), data.Path());
    ASSERT_GT(Platform_GetSaveDirectory(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(std::string(buffer), home.Path() + "/cobalt-keep");
    // Four bytes cannot hold the save path, so the call gives -1 instead of a cut path.
    EXPECT_EQ(Platform_GetSaveDirectory(buffer, 4), -1); // does not fit

    {
        // Without XDG_DATA_HOME the save directory is under HOME.
        unsetenv("XDG_DATA_HOME");
        // With XDG_DATA_HOME unset, the save folder is HOME plus "/.local/share/cobalt-keep".
        ScopedEnvironment fakeHome("HOME", home.Path());
        ASSERT_GT(Platform_GetSaveDirectory(buffer, sizeof(buffer)), 0);
        EXPECT_EQ(std::string(buffer), home.Path() + "/.local/share/cobalt-keep");
        // Set again before the block ends, so the rest of the test sees the variable as it was.
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    }
    {
        // Without COBALT_KEEP_DATA the data folder sits beside the executable.
        unsetenv("COBALT_KEEP_DATA");
        // Where the executable lies differs from run to run, so only the "/data" ending is
        // checked.
        ASSERT_GT(Platform_GetDataDirectory(buffer, sizeof(buffer)), 0);
        const std::string path = buffer;
        EXPECT_EQ(path.substr(path.size() - 5), "/data");
        setenv("COBALT_KEEP_DATA", data.Path().c_str(), 1);
    }
}

TEST(PlatformLibrary, RecordsSwitchesAndPrintsTheAddressWithoutABrowser)
{
    // These switches are only recorded, and the Platform_Is getters read back the last value
    // given.
    PDL_ScreenTimeoutEnable(0);
    EXPECT_EQ(Platform_IsScreenTimeoutEnabled(), 0);
    Vexel::NotifyMusicPlaying(true);
    EXPECT_EQ(Platform_IsMusicPlayingNotified(), 1);
    Vexel::NotifyMusicPlaying(false);
    EXPECT_EQ(Platform_IsMusicPlayingNotified(), 0);

    // With PATH pointing at a folder that does not exist, no browser can be found. The call still
    // reports success and prints the address on standard output.
    ScopedEnvironment path("PATH", "/nonexistent");
    testing::internal::CaptureStdout();
    EXPECT_EQ(PDL_LaunchBrowser("http://example.invalid/more"), PDL_NOERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Open in a browser: http://example.invalid/more\n");
    EXPECT_EQ(PDL_LaunchBrowser(""), PDL_EINVALIDINPUT);
}

TEST(PlatformLibrary, DeviceIdentityIsMadeOnceAndKept)
{
    TempDirectory home;
    ScopedEnvironment homeVariable("XDG_DATA_HOME", home.Path());
    // Sixty-six bytes hold 64 hexadecimal digits and the terminator. The ten-byte buffer below is
    // refused.
    char first[66];
    ASSERT_EQ(PDL_GetUniqueID(first, sizeof(first)), PDL_NOERROR);
    ASSERT_EQ(std::string(first).size(), 64u);
    EXPECT_EQ(std::string(first).find_first_not_of("0123456789abcdef"), std::string::npos);
    char second[66];
    ASSERT_EQ(PDL_GetUniqueID(second, sizeof(second)), PDL_NOERROR);
    EXPECT_STREQ(first, second);
    char tooSmall[10];
    EXPECT_EQ(PDL_GetUniqueID(tooSmall, sizeof(tooSmall)), PDL_EINVALIDINPUT);

    // The identity reaches the engine as a uint256 of the same digits.
    const uint256 id = Vexel::Platform::GetDeviceId();
    // The engine's identity parses the same digits, so a zero identity would mean the digits were
    // lost on the way.
    EXPECT_EQ(id, uint256::Parse(first));
    EXPECT_FALSE(id.IsZero());
}

// A damaged identity is said once (which file, what was wrong), kept aside
// under a name of its own, and a new identity takes its place; a missing
// one is simply made.
TEST(PlatformLibrary, ADamagedDeviceIdentityIsSaidAndKeptAside)
{
    struct Case
    {
        const char* what;
        std::string content;
        // The kind decides how device.id is made: as a file holding content, as a folder with a
        // file inside, or as a named pipe.
        char kind; // 'f' a file of that content, 'd' a folder with a file in it, 'p' a pipe
        const char* said;
    };
    // Ninety-eight bytes that are not text, and their first byte is already no hexadecimal digit,
    // so the report names byte 0.
    const std::string random = std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8) + std::string(90, '\xa5');
    // The said text is matched as a part of the message. "Digits then junk" has twenty 'f's, so
    // the first 'z' sits at byte 20 and is shown as 0x7a.
    const Case cases[] = {
        {"empty", "", 'f', "is empty"},
        {"cut short", std::string(40, 'c') + "\n", 'f', "is cut short (40 of 64 hexadecimal digits)"},
        {"cut short without a newline", std::string(63, '0'), 'f', "is cut short (63 of 64"},
        {"random bytes", random, 'f', "byte 0 is 0x7f, not a hexadecimal digit"},
        {"digits then junk", std::string(20, 'f') + "zz" + std::string(50, 'f'), 'f', "byte 20 is 0x7a"},
        {"a folder", "", 'd', "is a folder"},
        {"a pipe, which must not hang the start", "", 'p', "is a named pipe (FIFO)"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own home folder, so no ".damaged" name is already taken.
        TempDirectory home;
        ScopedEnvironment homeVariable("XDG_DATA_HOME", home.Path());
        const std::string folder = home.Path() + "/cobalt-keep";
        const std::string path = folder + "/device.id";
        mkdir(folder.c_str(), 0700);
        if (c.kind == 'd')
        {
            mkdir(path.c_str(), 0700);
            WriteText(path + "/inside", "kept too");
        }
        else if (c.kind == 'p')
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else
            WriteText(path, c.content);

        // Forgotten so that the call below reads the prepared device.id rather than an identity
        // cached by an earlier case.
        Platform_ForgetDeviceId();
        TestSupport::LogCapture log;
        char id[66];
        // The call succeeds even on damage, because a new identity replaces the broken one.
        ASSERT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
        EXPECT_EQ(std::string(id).size(), 64u);
        EXPECT_EQ(std::string(id).find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(ReadText(path), std::string(id) + "\n") << "the new identity is kept";
        struct stat aside;
        // A folder is moved aside whole with its contents, and a pipe is moved without being
        // opened, which lstat and S_ISFIFO confirm.
        if (c.kind == 'd')
            EXPECT_EQ(ReadText(path + ".damaged/inside"), "kept too");
        else if (c.kind == 'p')
            EXPECT_TRUE(lstat((path + ".damaged").c_str(), &aside) == 0 && S_ISFIFO(aside.st_mode));
        else
            EXPECT_EQ(ReadText(path + ".damaged"), c.content) << "the damaged one is kept aside";

        // The second call gives the same identity and adds no line, which is what "said once"
        // below counts.
        char again[66];
        ASSERT_EQ(PDL_GetUniqueID(again, sizeof(again)), PDL_NOERROR);
        EXPECT_STREQ(again, id);
        const std::vector<TestSupport::LogCapture::Line> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << "said once";
        EXPECT_EQ(lines[0].tag, "platform");
        EXPECT_NE(lines[0].message.find("\"" + path + "\""), std::string::npos) << lines[0].message;
        EXPECT_NE(lines[0].message.find(c.said), std::string::npos) << lines[0].message;
        EXPECT_NE(lines[0].message.find("\"" + path + ".damaged\""), std::string::npos) << lines[0].message;
    }
    // Forgotten so that no later test is handed this test's last identity.
    Platform_ForgetDeviceId();
}

TEST(PlatformLibrary, DamagedIdentitiesKeptAsideAreNeverReplaced)
{
    TempDirectory home;
    ScopedEnvironment homeVariable("XDG_DATA_HOME", home.Path());
    const std::string path = home.Path() + "/cobalt-keep/device.id";
    mkdir((home.Path() + "/cobalt-keep").c_str(), 0700);
    // ".damaged" and ".damaged.1" are taken, so the next damaged files must go to ".damaged.2" and
    // then ".damaged.3".
    WriteText(path + ".damaged", "first");
    WriteText(path + ".damaged.1", "second");

    TestSupport::LogCapture log;
    for (const char* damage : {"third", "fourth"})
    {
        WriteText(path, damage);
        // Forgetting each time makes each new damage be read from disk and set aside, one log line
        // each.
        Platform_ForgetDeviceId();
        char id[66];
        ASSERT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
    }
    EXPECT_EQ(ReadText(path + ".damaged"), "first");
    EXPECT_EQ(ReadText(path + ".damaged.1"), "second");
    EXPECT_EQ(ReadText(path + ".damaged.2"), "third");
    EXPECT_EQ(ReadText(path + ".damaged.3"), "fourth");
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("\"" + path + ".damaged.3\""));

    // A sound identity, upper-case digits and a trailing newline or not, is
    // read without a word and left as it is.
    const std::string sound = std::string(32, 'A') + std::string(32, '7');
    // Sixty-four digits with upper-case letters and no newline are accepted. The identity comes
    // back in lower case, the file is left byte for byte, and no line is logged.
    WriteText(path, sound);
    Platform_ForgetDeviceId();
    char id[66];
    ASSERT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
    EXPECT_EQ(std::string(id), std::string(32, 'a') + std::string(32, '7'));
    EXPECT_EQ(ReadText(path), sound);
    EXPECT_EQ(log.Lines().size(), 2u);
    Platform_ForgetDeviceId();
}

// A device identity the player made a link to a file elsewhere is read
// through the link and, when made, stored where it leads: the link stays a
// link. A link that cannot be followed is said and kept aside like any
// damaged identity, and a new one takes its place.
TEST(PlatformLibrary, ADeviceIdentityThatIsALinkIsKeptWhereItLeads)
{
    struct Case
    {
        const char* what;
        // The link text is taken relative to the link's own folder, so "../elsewhere/id.real"
        // leads to home/elsewhere/id.real.
        const char* link;   // the text of "device.id"
        const char* target; // under the home folder; null for a loop
        bool targetThere;
    };
    const Case cases[] = {
        {"a link to an identity", "../elsewhere/id.real", "elsewhere/id.real", true},
        {"a link whose target is missing", "../elsewhere/id.real", "elsewhere/id.real", false},
        {"a link to itself", "device.id", nullptr, false},
    };
    const std::string stored = std::string(64, '5') + "\n";
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDirectory home;
        ScopedEnvironment homeVariable("XDG_DATA_HOME", home.Path());
        const std::string path = home.Path() + "/cobalt-keep/device.id";
        mkdir((home.Path() + "/cobalt-keep").c_str(), 0700);
        mkdir((home.Path() + "/elsewhere").c_str(), 0700);
        // The loop case makes device.id a link to itself, which fails to open with too many levels
        // of symbolic links.
        ASSERT_EQ(symlink(c.link, path.c_str()), 0);
        const std::string target = c.target ? home.File(c.target) : std::string();
        if (c.targetThere)
            WriteText(target, stored);
        // What a writer killed mid-way left beside the target goes.
        if (c.target)
            WriteText(target + ".dead01.tmp", "half");

        Platform_ForgetDeviceId();
        TestSupport::LogCapture log;
        char id[66];
        ASSERT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
        // readlink writes no terminator, so the zeroed buffer and the size minus one keep the text
        // terminated.
        char text[256] = {};
        struct stat info;
        if (c.target)
        {
            EXPECT_EQ(readlink(path.c_str(), text, sizeof(text) - 1), ssize_t(strlen(c.link)));
            EXPECT_STREQ(text, c.link) << "still a link";
            // When the target is missing, the new identity is made there, while the link itself
            // stays.
            EXPECT_EQ(ReadText(target), std::string(id) + "\n");
            if (c.targetThere)
            {
                EXPECT_EQ(std::string(id) + "\n", stored) << "read through the link";
            }
            EXPECT_NE(lstat((target + ".dead01.tmp").c_str(), &info), 0);
            // A link that can be followed is not damage: no line is logged, even when its target
            // is missing.
            EXPECT_TRUE(log.Lines().empty());
        }
        else
        {
            // A link that cannot be followed is moved aside unchanged, and device.id becomes a
            // plain file holding the new identity.
            EXPECT_EQ(readlink((path + ".damaged").c_str(), text, sizeof(text) - 1), ssize_t(strlen(c.link)));
            EXPECT_STREQ(text, c.link) << "the link kept aside as it was";
            EXPECT_TRUE(lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode));
            EXPECT_EQ(ReadText(path), std::string(id) + "\n");
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].message.find("\"" + path +
                                                  "\" is a link that cannot be followed (Too many levels of "
                                                  "symbolic links); it is kept as \"" +
                                                  path + ".damaged\""),
                      std::string::npos)
                << log.Lines()[0].message;
        }
    }
    Platform_ForgetDeviceId();
}

// An identity that cannot be stored where its link leads names that folder,
// which is what refused it, and holds for the run.
TEST(PlatformLibrary, AnIdentityThatCannotBeStoredWhereItsLinkLeadsNamesThatFolder)
{
    TempDirectory home;
    ScopedEnvironment homeVariable("XDG_DATA_HOME", home.Path());
    const std::string path = home.Path() + "/cobalt-keep/device.id";
    mkdir((home.Path() + "/cobalt-keep").c_str(), 0700);
    // An absolute link target whose folders do not exist, so storing the identity there fails.
    const std::string leadsTo = home.Path() + "/gone/deeper/id.real";
    ASSERT_EQ(symlink(leadsTo.c_str(), path.c_str()), 0);

    Platform_ForgetDeviceId();
    TestSupport::LogCapture log;
    char id[66], again[66];
    ASSERT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
    // The second call gives the same identity without a second line: it lives in memory for the
    // run.
    ASSERT_EQ(PDL_GetUniqueID(again, sizeof(again)), PDL_NOERROR);
    EXPECT_STREQ(again, id);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The message names the folder where the link leads, home/gone/deeper, rather than the link's
    // own folder.
    EXPECT_EQ(
        log.Lines()[0].message,
        "could not keep the device identity \"" + path + "\" in \"" + home.Path() +
            "/gone/deeper\", where its link leads (No such file or directory); it holds for this run only");
    char text[4096] = {};
    EXPECT_EQ(readlink(path.c_str(), text, sizeof(text) - 1), ssize_t(leadsTo.size())) << "the link stays";
    Platform_ForgetDeviceId();
}

TEST(PlatformQueries, ScreenMetricsAndTimeoutSwitch)
{
    // The defaults are 320 by 480, the rotated size swaps them, and the DPI stays zero until it is
    // set.
    EXPECT_EQ(Vexel::Platform::GetScreenSize(), Vector2(320, 480));
    EXPECT_EQ(Vexel::Platform::GetRotatedScreenSize(), Vector2(480, 320));
    EXPECT_EQ(Vexel::Platform::GetScreenDpi(), Vector2(0, 0));

    // The remembered value starts false: false first does not reach the platform.
    PDL_ScreenTimeoutEnable(1);
    // The engine remembers false to begin with, so asking for false again makes no platform call,
    // and the platform keeps its 1.
    Vexel::Platform::SetScreenTimeoutEnabled(false);
    EXPECT_EQ(Platform_IsScreenTimeoutEnabled(), 1);
    Vexel::Platform::SetScreenTimeoutEnabled(true);
    EXPECT_EQ(Platform_IsScreenTimeoutEnabled(), 1);
    EXPECT_TRUE(Vexel::Platform::IsScreenTimeoutEnabled());
    // Set on the platform directly: the engine still remembers true, so its next request for true
    // changes nothing.
    PDL_ScreenTimeoutEnable(0);
    Vexel::Platform::SetScreenTimeoutEnabled(true); // unchanged: no call
    EXPECT_EQ(Platform_IsScreenTimeoutEnabled(), 0);
    Vexel::Platform::SetScreenTimeoutEnabled(false);
    EXPECT_EQ(Platform_IsScreenTimeoutEnabled(), 0);

    Vexel::Platform::SetScreenMetrics(640, 960, Vector2(160, 160));
    EXPECT_EQ(Vexel::Platform::GetScreenWidth(), 640);
    EXPECT_EQ(Vexel::Platform::GetScreenHeight(), 960);
    EXPECT_EQ(Vexel::Platform::GetScreenDpi(), Vector2(160, 160));
    // Put back to the defaults checked above, so later tests start from them.
    Vexel::Platform::SetScreenMetrics(320, 480, Vector2(0, 0));

    EXPECT_EQ(Vexel::Platform::AppendExtension("Menu", "mp3"), "Menu.mp3");
    EXPECT_EQ(Vexel::Platform::GetPlatformId(), 2);
    EXPECT_FALSE(Vexel::Platform::IsOtherMusicPlaying());
}

class FileTest : public ::testing::Test
{
protected:
    // The folders are declared before the variables, so they exist when the ScopedEnvironment
    // members read their paths.
    TempDirectory data, home;
    ScopedEnvironment dataVariable{"COBALT_KEEP_DATA", data.Path()};
    ScopedEnvironment homeVariable{"XDG_DATA_HOME", home.Path()};
    std::string SaveDirectory() const { return home.Path() + "/cobalt-keep"; }
};

TEST_F(FileTest, WritesGoToTheSaveDirectoryAndReadsPreferIt)
{
    // The file exists only in the data folder, so a read of saved content falls back to it.
    WriteText(data.File("prefs.prf"), "shipped");
    int size = 0;
    uint8_t* bytes = Vexel::IO::File::ReadAllBytes("prefs.prf", Vexel::IO::FileContent::Saved, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "shipped");
    delete[] bytes;

    // Deleting the stream finishes the write, which lands in the save folder and leaves the data
    // folder untouched.
    std::ofstream* out = Vexel::IO::File::OpenWrite("prefs.prf");
    ASSERT_NE(out, nullptr);
    *out << "saved!";
    delete out;
    EXPECT_EQ(ReadText(SaveDirectory() + "/prefs.prf"), "saved!");
    EXPECT_EQ(ReadText(data.File("prefs.prf")), "shipped"); // data directory untouched

    // Now both folders hold "prefs.prf", and the save folder's copy is the one read.
    bytes = Vexel::IO::File::ReadAllBytes("prefs.prf", Vexel::IO::FileContent::Saved, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "saved!");
    delete[] bytes;
    struct stat info;
    EXPECT_NE(stat((SaveDirectory() + "/prefs.prf.tmp").c_str(), &info), 0); // no temporary left
}

TEST_F(FileTest, FailedWriteKeepsThePreviousFile)
{
    std::ofstream* out = Vexel::IO::File::OpenWrite("state.sav");
    ASSERT_NE(out, nullptr);
    *out << "version one";
    delete out;

    out = Vexel::IO::File::OpenWrite("state.sav");
    ASSERT_NE(out, nullptr);
    *out << "half";
    // The stream fails before it is closed, so the earlier "version one" must still be there
    // afterwards.
    out->setstate(std::ios::badbit); // as a failing disk would
    delete out;
    EXPECT_EQ(ReadText(SaveDirectory() + "/state.sav"), "version one");
}

TEST_F(FileTest, MissingEmptyAndNamelessFiles)
{
    // Starting at 123 shows the size is always written: -1 for a missing file and 0 for an empty
    // one, both with a null result.
    int size = 123;
    EXPECT_EQ(Vexel::IO::File::ReadAllBytes("missing.bin", Vexel::IO::FileContent::Texture, &size), nullptr);
    EXPECT_EQ(size, -1);
    WriteText(data.File("empty.bin"), "");
    EXPECT_EQ(Vexel::IO::File::ReadAllBytes("empty.bin", Vexel::IO::FileContent::Texture, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Vexel::IO::File::OpenRead("", false), nullptr);
    EXPECT_EQ(Vexel::IO::File::OpenWrite(""), nullptr);
    EXPECT_EQ(Vexel::IO::File::ReadStreamToEnd(nullptr, &size), nullptr);
    EXPECT_EQ(size, -1);

    // Absolute paths are used as given.
    WriteText(home.File("absolute.bin"), "abc");
    // An absolute path is opened as given, without looking in the data or save folder.
    uint8_t* bytes =
        Vexel::IO::File::ReadAllBytes(home.File("absolute.bin"), Vexel::IO::FileContent::Texture, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3);
    delete[] bytes;
}

TEST_F(FileTest, ReadStreamToEndRestoresThePosition)
{
    WriteText(data.File("ten.bin"), "0123456789");
    std::ifstream* in = Vexel::IO::File::OpenRead("ten.bin", false);
    ASSERT_NE(in, nullptr);
    // Moved to byte 4, yet all ten bytes come back, and the position afterwards is 4 again.
    in->seekg(4);
    int size = 0;
    uint8_t* bytes = Vexel::IO::File::ReadStreamToEnd(in, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "0123456789");
    EXPECT_EQ(in->tellg(), std::streampos(4));
    delete[] bytes;
    delete in;
}
