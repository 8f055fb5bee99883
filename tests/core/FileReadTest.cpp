// Reading files that are there but are not readable regular files: told
// apart from missing ones, refused without waiting, said once; saved ones
// kept aside (or, where they cannot be moved, never saved over), saved ones
// the save folder's path does not lead to included; and the mode of new
// saved files.
#include "engine/core/File.h"
#include "tests/support/FileKinds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::FileKind;
namespace File = Vexel::IO::File;

namespace
{

// Each test gets its own data folder and home folder, with the data folder variable and
// XDG_DATA_HOME pointed at them for the test's life; saved files go to a fixed subfolder of home.
class FileReadTest : public ::testing::Test
{
protected:
    TempDirectory data, home;
    // Declared after data and home, so those folders exist before their paths are read here.
    ScopedEnvironment dataVariable{"COBALT_KEEP_DATA", data.Path()};
    ScopedEnvironment homeVariable{"XDG_DATA_HOME", home.Path()};

    // The path that File is expected to use for a saved file of this name.
    std::string SavePath(std::string const& name) const { return home.Path() + "/cobalt-keep/" + name; }
    // mkdir's result is ignored, so calling this when the folder already exists changes nothing.
    void MakeSaveFolder() const { mkdir((home.Path() + "/cobalt-keep").c_str(), 0755); }

    static mode_t ModeOf(std::string const& path)
    {
        struct stat info;
        // Gives the permission bits including the set-id and sticky bits, or mode_t(-1) when stat
        // fails, which the tests read as the file not being there.
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
    }
};

TEST_F(FileReadTest, AFileThereButUnreadableIsNotAMissingOne)
{
    struct Case
    {
        std::string what, path;
        File::ReadOutcome::Enum outcome;
        std::string problem;
    };
    // A missing file must report Missing with no problem text; /dev/null exists but is refused as
    // a character device.
    std::vector<Case> cases = {
        {"missing", "missing.bin", File::ReadOutcome::Missing, ""},
        {"a character device", "/dev/null", File::ReadOutcome::Unreadable, "is a character device"},
    };
    int n = 0;
    for (FileKind::Enum kind : TestSupport::AllFileKinds)
    {
        // Data files by name, saved ones by name, and absolute paths.
        const std::string name = "kind" + std::to_string(n++) + ".bin";
        // n has already been incremented, so the kinds go in turn to the save folder (n 1), an
        // absolute path under home (n 2) and the data folder (n 3).
        const std::string path = n % 3 == 0 ? data.File(name) : n % 3 == 1 ? SavePath(name) : home.File(name);
        MakeSaveFolder();
        ASSERT_TRUE(TestSupport::MakeFileKind(kind, path)) << TestSupport::FileKindName(kind);
        // Only the absolute path is passed whole; the others are bare names that File resolves to
        // the data or save folder.
        cases.push_back({TestSupport::FileKindName(kind), n % 3 == 2 ? path : name,
                         File::ReadOutcome::Unreadable, TestSupport::FileKindProblem(kind)});
    }
    TestSupport::AsAnOrdinaryUser(
        [&]
        {
            for (Case const& c : cases)
            {
                SCOPED_TRACE(c.what);
                // A fresh capture for each case, so the log counts below cover this case only.
                TestSupport::LogCapture log;
                File::ReadResult result;
                int size = 0;
                // Given a ReadResult, the reader fills it in and logs nothing, leaving the message
                // to the caller.
                EXPECT_EQ(File::ReadAllBytes(c.path, Vexel::IO::FileContent::Texture, &size, &result),
                          nullptr);
                EXPECT_EQ(size, -1);
                EXPECT_EQ(result.outcome, c.outcome);
                EXPECT_EQ(result.problem, c.problem);
                std::unique_ptr<std::ifstream> stream(File::OpenRead(c.path, &result));
                EXPECT_EQ(stream, nullptr);
                EXPECT_EQ(result.outcome, c.outcome);
                EXPECT_TRUE(log.Lines().empty()) << "the caller says it";

                // The readers that say nothing of their own say it once.
                for (int i = 0; i < 2; i++)
                {
                    EXPECT_EQ(File::ReadAllBytes(c.path, Vexel::IO::FileContent::Texture, &size), nullptr);
                    EXPECT_EQ(size, -1);
                    // Two rounds, so a second failure on the same path must not log again.
                    EXPECT_EQ(File::OpenRead(c.path, false), nullptr);
                }
                if (c.outcome == File::ReadOutcome::Missing)
                {
                    EXPECT_TRUE(log.Lines().empty());
                    continue;
                }
                ASSERT_EQ(log.Lines().size(), 1u);
                // The message quotes result.path, filled in by the earlier calls, followed by the
                // problem text.
                EXPECT_NE(log.Lines()[0].message.find("\"" + result.path + "\" " + c.problem),
                          std::string::npos)
                    << log.Lines()[0].message;
            }
        });

    // A regular file, empty or not, is opened.
    WriteText(data.File("empty.bin"), "");
    WriteText(data.File("three.bin"), "abc");
    File::ReadResult result;
    int size = 0;
    // An empty regular file also gives nullptr, but with size 0 and Opened, so a null return alone
    // does not mean failure.
    EXPECT_EQ(File::ReadAllBytes("empty.bin", Vexel::IO::FileContent::Sound, &size, &result), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(result.outcome, File::ReadOutcome::Opened);
    std::unique_ptr<uint8_t[]> bytes(
        File::ReadAllBytes("three.bin", Vexel::IO::FileContent::Sound, &size, &result));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(result.outcome, File::ReadOutcome::Opened);
    std::unique_ptr<std::ifstream> stream(File::OpenRead("three.bin", &result));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()), "abc");
}

TEST_F(FileReadTest, ASavedFileThatCannotBeReadIsKeptAsideAndNotReplaced)
{
    for (FileKind::Enum kind : TestSupport::AllFileKinds)
    {
        SCOPED_TRACE(TestSupport::FileKindName(kind));
        const std::string name = std::string("kept") + std::to_string(int(kind)) + ".sav";
        MakeSaveFolder();
        ASSERT_TRUE(TestSupport::MakeFileKind(kind, SavePath(name)));
        // Something kept aside earlier stays as it is.
        WriteText(SavePath(name + ".unreadable"), "kept before");
        TestSupport::LogCapture log;
        TestSupport::AsAnOrdinaryUser(
            [&]
            {
                int size = 0;
                EXPECT_EQ(File::ReadSavedFile(name, &size), nullptr);
                EXPECT_EQ(size, -1);
                // Once the bad file is moved aside, a fresh save under its name succeeds.
                EXPECT_TRUE(File::WriteAllBytes(name, "afresh", 6));
            });
        // The plain .unreadable name was taken, so the file went to .unreadable.1 and the earlier
        // one stays as written.
        EXPECT_TRUE(TestSupport::IsFileKind(kind, SavePath(name + ".unreadable.1")));
        EXPECT_EQ(ReadText(SavePath(name + ".unreadable")), "kept before");
        EXPECT_EQ(ReadText(SavePath(name)), "afresh");
        // One line, naming the path, the problem and where the file was kept.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].message.find("\"" + SavePath(name) + "\" " +
                                              TestSupport::FileKindProblem(kind) + "; it is kept as \"" +
                                              SavePath(name + ".unreadable.1") + "\""),
                  std::string::npos)
            << log.Lines()[0].message;
    }
}

TEST_F(FileReadTest, ASavedFileThatCannotBeMovedIsNeverSavedOver)
{
    MakeSaveFolder();
    ASSERT_TRUE(TestSupport::MakeFileKind(FileKind::Pipe, SavePath("stuck.sav")));
    // Every name it could be kept under is taken.
    WriteText(SavePath("stuck.sav.unreadable"), "");
    // With .unreadable and .unreadable.1 through .999 all taken, the test expects no free name to
    // keep the pipe under.
    for (int i = 1; i < 1000; i++)
        WriteText(SavePath("stuck.sav.unreadable." + std::to_string(i)), "");
    TestSupport::LogCapture log;
    // Both rounds are refused, but the log must hold only one line.
    for (int i = 0; i < 2; i++)
    {
        int size = 0;
        EXPECT_EQ(File::ReadSavedFile("stuck.sav", &size), nullptr);
        EXPECT_EQ(size, -1);
        EXPECT_FALSE(File::WriteAllBytes("stuck.sav", "over", 4));
        EXPECT_EQ(File::OpenWrite("stuck.sav"), nullptr);
    }
    // The pipe is left where it was.
    EXPECT_TRUE(TestSupport::IsFileKind(FileKind::Pipe, SavePath("stuck.sav")));
    ASSERT_EQ(log.Lines().size(), 1u) << "said once";
    EXPECT_NE(
        log.Lines()[0].message.find("\"" + SavePath("stuck.sav") +
                                    "\" is a named pipe (FIFO) and cannot be kept aside (File exists); it is "
                                    "left as it is, not saved over in this run"),
        std::string::npos)
        << log.Lines()[0].message;
    // Other files save as ever.
    EXPECT_TRUE(File::WriteAllBytes("other.sav", "fine", 4));
}

// A save folder its path does not lead to (a folder on the way the player
// cannot enter, a loop of links, a file where a folder belongs) may hide the
// player's saves: a saved file there is not a first run but said once with
// its reason and never saved over in this run, even once the way is open
// again. Data files of the same names still load from the data folder.
TEST_F(FileReadTest, ASavedFileTheSaveFolderPathDoesNotLeadToIsSaidAndNeverSavedOver)
{
    struct Case
    {
        const char* what;
        const char* problem;
        // block makes the save folder unreachable from outer and unblock undoes it; both run
        // outside AsAnOrdinaryUser.
        std::function<void(std::string const&outer)> block, unblock; // outer holds the save folder
    };
    const Case cases[] = {
        {"a folder on the way that cannot be entered",
         "is behind a folder that cannot be entered (Permission denied)",
         [](std::string const& outer) { chmod(outer.c_str(), 0); },
         [](std::string const& outer) { chmod(outer.c_str(), 0755); }},
        {"a save folder that is a link to itself", "cannot be reached (Too many levels of symbolic links)",
         [](std::string const& outer)
         {
             // The real folder moves aside and a link of the same name takes its place; its
             // relative target is its own name, so resolving it loops.
             rename((outer + "/cobalt-keep").c_str(), (outer + "/real").c_str());
             symlink("cobalt-keep", (outer + "/cobalt-keep").c_str());
         },
         [](std::string const& outer)
         {
             // Removes the link, then moves the real folder back under its name.
             unlink((outer + "/cobalt-keep").c_str());
             rename((outer + "/real").c_str(), (outer + "/cobalt-keep").c_str());
         }},
        {"a file where the save folder belongs", "cannot be reached (Not a directory)",
         [](std::string const& outer)
         {
             // The real folder moves aside and a regular file takes its name, so a path through it
             // ends in Not a directory.
             rename((outer + "/cobalt-keep").c_str(), (outer + "/real").c_str());
             WriteText(outer + "/cobalt-keep", "not a folder");
         },
         [](std::string const& outer)
         {
             unlink((outer + "/cobalt-keep").c_str());
             rename((outer + "/real").c_str(), (outer + "/cobalt-keep").c_str());
         }},
    };
    // These data files share names with the saves, so a fallback to them would show.
    WriteText(data.File("prefs.prf"), "shipped");
    WriteText(data.File("font.png"), "glyphs");
    int n = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A separate outer folder for each case, so one case's blocked folder does not affect the
        // next.
        const std::string outer = home.File(std::to_string(n++));
        const std::string saved = outer + "/cobalt-keep/prefs.prf";
        ASSERT_EQ(mkdir(outer.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((outer + "/cobalt-keep").c_str(), 0755), 0);
        WriteText(saved, "the player's prefs");
        // XDG_DATA_HOME points at outer for this case only, overriding the fixture's value until
        // the scope ends.
        ScopedEnvironment saveVariable("XDG_DATA_HOME", outer);
        TestSupport::LogCapture log;
        c.block(outer);
        TestSupport::AsAnOrdinaryUser(
            [&]
            {
                int size = 0;
                // Data files still load while the save folder cannot be reached.
                std::unique_ptr<uint8_t[]> font(
                    File::ReadAllBytes("font.png", Vexel::IO::FileContent::Texture, &size));
                EXPECT_EQ(std::string(reinterpret_cast<char*>(font.get()), size_t(std::max(size, 0))),
                          "glyphs");
                for (int i = 0; i < 2; i++)
                {
                    // The shipped prefs.prf in the data folder must not stand in for the saved
                    // one.
                    EXPECT_EQ(File::ReadSavedFile("prefs.prf", &size), nullptr) << "not the shipped file";
                    EXPECT_EQ(size, -1);
                    EXPECT_FALSE(File::WriteAllBytes("prefs.prf", "over", 4));
                    EXPECT_EQ(File::OpenWrite("prefs.prf"), nullptr);
                }
            });
        c.unblock(outer);
        // The way is open again, yet the refusal from earlier in this run still holds.
        EXPECT_FALSE(File::WriteAllBytes("prefs.prf", "over", 4)) << "not in this run";
        EXPECT_EQ(ReadText(saved), "the player's prefs");
        const std::vector<TestSupport::LogCapture::Line> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << "said once";
        EXPECT_NE(lines[0].message.find("\"" + saved + "\" " + c.problem + " and cannot be kept aside ("),
                  std::string::npos)
            << lines[0].message;
        EXPECT_NE(lines[0].message.find("not saved over in this run"), std::string::npos) << lines[0].message;
        // The refusal covers this one file only; another save in the same folder succeeds.
        EXPECT_TRUE(File::WriteAllBytes("other.prf", "fine", 4)) << "other files save as ever";
    }
}

TEST_F(FileReadTest, NewSavedFilesHaveTheUsualMode)
{
    // A mask of 022 gives 0644, 077 gives 0600 and 0 gives 0666, as the checks below expect.
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(0)})
    {
        // New each time: a file replaced keeps its own mode.
        const std::string whole = "whole" + std::to_string(mask) + ".sav";
        // to_string writes the mask in decimal, so 022 names its files whole18.sav and
        // stream18.sav.
        const std::string streamed = "stream" + std::to_string(mask) + ".sav";
        const mode_t previous = umask(mask);
        EXPECT_TRUE(File::WriteAllBytes(whole, "a", 1));
        std::ofstream* out = File::OpenWrite(streamed);
        ASSERT_NE(out, nullptr);
        *out << "b";
        // Deleting the stream closes the file; the caller owns what OpenWrite returns.
        delete out;
        // Restored before the checks, since the modes were fixed when the files were created.
        umask(previous);
        EXPECT_EQ(ModeOf(SavePath(whole)), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(ModeOf(SavePath(streamed)), 0666 & ~mask) << std::oct << mask;
    }
}

// A file larger than its content can need is refused before any of it is read,
// said with its size and what its content needs; one of exactly that size is
// read. A saved file too large is one that cannot be read: kept aside.
TEST_F(FileReadTest, AFileLargerThanItsContentNeedsIsRefusedUnread)
{
    namespace IO = Vexel::IO;
    struct Case
    {
        IO::FileContent::Enum content;
        const char* name;
        const char* said; // "a music file needs at most 64 MiB"
    };
    const Case cases[] = {
        {IO::FileContent::Texture, "rgb_game.png", "a texture file needs at most 65 MiB"},
        {IO::FileContent::Font, "face.type", "a font file needs at most 32 MiB"},
        {IO::FileContent::Sound, "laserfire.wav", "a sound file needs at most 32 MiB"},
        {IO::FileContent::Music, "Menu.mp3", "a music file needs at most 64 MiB"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint64_t largest = IO::LargestFileOf(c.content);
        const std::string path = data.File(c.name);
        // Sizes just above the limit, the largest int and 3 GiB, which is past the int range that
        // ReadAllBytes reports sizes in.
        for (uint64_t size : {largest + 1, uint64_t(2147483647), uint64_t(3) << 30})
        {
            WriteText(path, "");
            // truncate extends the file with a hole, so the test needs no real disk space even for
            // 3 GiB.
            ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0); // sparse
            File::ReadResult result;
            int read = 0;
            EXPECT_EQ(File::ReadAllBytes(c.name, c.content, &read, &result), nullptr);
            EXPECT_EQ(read, -1);
            EXPECT_EQ(result.outcome, File::ReadOutcome::Unreadable);
            // The size is given in bytes as a decimal number.
            EXPECT_EQ(result.problem,
                      "is too large to read (" + std::to_string(size) + " bytes, where " + c.said + ")");
        }
    }
    // The largest of a content is read whole.
    const std::string menu = data.File("Menu.mp3");
    // Menu.mp3 is still 3 GiB from the loop's last case; truncate shrinks it to exactly the limit.
    ASSERT_EQ(truncate(menu.c_str(), off_t(IO::LargestFileOf(IO::FileContent::Music))), 0);
    int read = 0;
    std::unique_ptr<uint8_t[]> bytes(File::ReadAllBytes("Menu.mp3", IO::FileContent::Music, &read));
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(uint64_t(read), IO::LargestFileOf(IO::FileContent::Music));
    bytes.reset();

    // Saved files: the largest is read, one byte more is kept aside.
    MakeSaveFolder();
    const uint64_t largest = IO::LargestFileOf(IO::FileContent::Saved);
    // 16 MiB is 16777216 bytes, so one byte more is the 16777217 that the message must give.
    EXPECT_EQ(largest, uint64_t(16) << 20);
    WriteText(SavePath("state.sav"), "");
    ASSERT_EQ(truncate(SavePath("state.sav").c_str(), off_t(largest)), 0);
    bytes.reset(File::ReadSavedFile("state.sav", &read));
    EXPECT_EQ(uint64_t(read), largest);
    bytes.reset();
    ASSERT_EQ(truncate(SavePath("state.sav").c_str(), off_t(largest + 1)), 0);
    TestSupport::LogCapture log;
    EXPECT_EQ(File::ReadSavedFile("state.sav", &read), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find("is too large to read (16777217 bytes, where a saved file needs at "
                                          "most 16 MiB); it is kept as"),
              std::string::npos)
        << log.Lines()[0].message;
    // The plain .unreadable name was free here, so the file is kept under it.
    EXPECT_NE(ModeOf(SavePath("state.sav.unreadable")), mode_t(-1)) << "kept aside";
}

} // namespace
