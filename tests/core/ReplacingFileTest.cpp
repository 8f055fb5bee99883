// Saved files replaced whole: a write that did not land says so (once per
// file, with the reason) and keeps the old file, a saved file that is a link
// is replaced where the link leads, and the temporaries of writers that died
// are cleared at the next start.
#include "engine/core/File.h"
#include "engine/platform/ReplacingFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusedCalls.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <grp.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// A save folder of its own, through the platform layer's environment.
struct SaveFolder
{
    TempDirectory home;
    ScopedEnvironment homeVariable{"XDG_DATA_HOME", home.Path()};

    std::string Folder() const { return home.Path() + "/cobalt-keep"; }
    std::string SavePath(std::string const& name) const { return Folder() + "/" + name; }
    void MakeFolder() const { mkdir(Folder().c_str(), 0700); }

    // The names in the save folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* folder = opendir(Folder().c_str()))
        {
            while (dirent* entry = readdir(folder))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.push_back(entry->d_name);
            closedir(folder);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static bool Write(std::string const& name, std::string const& bytes)
    {
        return Vexel::IO::File::WriteAllBytes(name, bytes.data(), bytes.size());
    }
};

class ReplacingFileTest : public ::testing::Test, public SaveFolder
{
protected:
    // Every temporary's name under the home folder, whatever its folder.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> found;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(home.Path()))
            if (entry.path().filename().string().find(".tmp") != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }

    // Where a saved file's bytes go: its name in the save folder, or, with
    // a target, that file under the home folder, which a link of that name
    // leads to.
    std::string PlantLinkOrName(const char* name, const char* target) const
    {
        if (!target)
            return SavePath(name);
        MakeFolder();
        mkdir(home.File(target).substr(0, home.File(target).rfind('/')).c_str(), 0700);
        EXPECT_EQ(symlink(home.File(target).c_str(), SavePath(name).c_str()), 0);
        return home.File(target);
    }

    // The one temporary open under the home folder, as it is: a stream's,
    // looked at before its first byte.
    struct stat OpenTemporary() const
    {
        struct stat info = {};
        const std::vector<std::string> open = Temporaries();
        EXPECT_EQ(open.size(), 1u);
        if (open.size() == 1)
        {
            EXPECT_EQ(stat(open[0].c_str(), &info), 0);
        }
        return info;
    }

    static std::string LinkText(std::string const& path)
    {
        char text[4096];
        const ssize_t length = readlink(path.c_str(), text, sizeof(text));
        return length < 0 ? std::string("(no link)") : std::string(text, size_t(length));
    }
};

// Puts a file size limit in place for one scope; a write past it fails with
// EFBIG instead of killing the process.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit old;
    void (*previousHandler)(int);
};
} // namespace

TEST_F(ReplacingFileTest, AWriteReplacesTheFileWholeAndSaysTrue)
{
    TestSupport::LogCapture log;
    ASSERT_TRUE(Write("prefs.prf", "first"));
    EXPECT_EQ(ReadText(SavePath("prefs.prf")), "first");
    ASSERT_TRUE(Write("prefs.prf", std::string(100000, 'x')));
    EXPECT_EQ(ReadText(SavePath("prefs.prf")), std::string(100000, 'x'));
    ASSERT_TRUE(Write("prefs.prf", ""));
    EXPECT_EQ(ReadText(SavePath("prefs.prf")), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.prf"});
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Vexel::IO::File::WriteAllBytes("", "x", 1));
}

// Each way a save folder can refuse a write, as root too: the write says
// false, the old file (if any) stays, no temporary is left, and the failure
// is said once with its reason, however often it is tried. Once the cause
// is gone the next save lands. Root's game, its own tree or not, leaves a
// save folder that is a file alone for the run instead, said once as the
// folder: nothing is looked for in it, and a folder made there meanwhile
// is not saved into before the next start.
TEST(ReplacingFile, AFailedWriteIsSaidOnceWithItsReasonAndKeepsTheOldFile)
{
    struct Case
    {
        const char* what;
        const char* reason;                           // in the message
        std::function<void(SaveFolder const&)> block; // null: a file size limit
        std::function<void(SaveFolder const&)> unblock;
        bool oldFile;                 // a previous "state.sav" is there to keep
        bool leftAloneAsRoot = false; // root's game leaves the folder alone for the run
    };
    const Case cases[] = {
        {"a file where the save folder should be", "Not a directory",
         [](SaveFolder const& t) { WriteText(t.Folder(), "not a folder"); },
         [](SaveFolder const& t) { unlink(t.Folder().c_str()); }, false, true},
        {"a folder with files in it at the file's name", "Is a directory",
         [](SaveFolder const& t)
         {
             t.MakeFolder();
             mkdir(t.SavePath("state.sav").c_str(), 0700);
             WriteText(t.SavePath("state.sav/inside"), "x");
         },
         [](SaveFolder const& t)
         {
             unlink(t.SavePath("state.sav/inside").c_str());
             rmdir(t.SavePath("state.sav").c_str());
         },
         false},
        {"a save folder on a file system that takes no files", "",
         [](SaveFolder const& t) { symlink("/sys/kernel", t.Folder().c_str()); },
         [](SaveFolder const& t) { unlink(t.Folder().c_str()); }, false},
        {"a full disk (a file size limit)", "File too large", nullptr, nullptr, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFolder folder; // a new save folder, so that each case is said
        const std::string old = "the previous save";
        if (c.oldFile)
        {
            ASSERT_TRUE(SaveFolder::Write("state.sav", old));
        }
        TestSupport::LogCapture log;
        const std::string bigger(4096, 's');
        {
            std::unique_ptr<ScopedFileSizeLimit> limit;
            if (c.block)
                c.block(folder);
            else
                limit.reset(new ScopedFileSizeLimit(1024));
            EXPECT_FALSE(SaveFolder::Write("state.sav", bigger));
            EXPECT_FALSE(SaveFolder::Write("state.sav", bigger)) << "tried again at the next save point";
            if (std::ofstream* stream = Vexel::IO::File::OpenWrite("state.sav"))
            {
                *stream << bigger;
                delete stream;
            }
            if (c.unblock)
                c.unblock(folder);
        }
        const std::vector<TestSupport::LogCapture::Line> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        if (c.leftAloneAsRoot && geteuid() == 0)
        {
            EXPECT_EQ(lines[0].tag, "platform");
            EXPECT_EQ(lines[0].message,
                      "the save folder \"" + folder.Folder() + "\" is left alone: \"" + folder.Folder() +
                          "\" is a regular file, where a folder belongs; running as root, the game "
                          "reads and saves nothing there");
            EXPECT_FALSE(SaveFolder::Write("state.sav", bigger)) << "left alone for the run";
            EXPECT_EQ(log.Lines().size(), 1u);
            continue;
        }
        EXPECT_EQ(lines[0].tag, "file");
        EXPECT_NE(lines[0].message.find(folder.SavePath("state.sav")), std::string::npos) << lines[0].message;
        EXPECT_NE(lines[0].message.find(c.reason), std::string::npos) << lines[0].message;
        if (c.oldFile)
        {
            EXPECT_EQ(ReadText(folder.SavePath("state.sav")), old);
        }
        for (std::string const& name : folder.Names())
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

        EXPECT_TRUE(SaveFolder::Write("state.sav", bigger)) << "the cause gone, the next save lands";
        EXPECT_EQ(ReadText(folder.SavePath("state.sav")), bigger);
    }
}

// Only "<name>.XXXXXX.tmp" that no live writer holds goes; everything else
// beside the file stays, and it is done once per file and run.
TEST_F(ReplacingFileTest, LeftoversOfDeadWritersGoAtTheFirstLoad)
{
    MakeFolder();
    WriteText(SavePath("awards.awd"), "saved");
    const std::vector<std::string> dead = {"awards.awd.a1B2c3.tmp", "awards.awd.ZZZZZZ.tmp"};
    for (std::string const& name : dead)
        WriteText(SavePath(name), "half");
    const std::vector<std::string> kept = {
        "awards.awd.Q9w8E7.tmp.bak", "awards.awd.abcde.tmp",
        "awards.awd.abcdefg.tmp",    "awards.awd.ab-def.tmp",
        "awards.awd.abcdef.TMP",     "awards.awdx.abcdef.tmp",
        "other.awd.abcdef.tmp",      "awards.awd",
        "awards.awd.live01.tmp", // held by a writer at work
        "awards.awd.folder.tmp", // a folder, not a file of ours
        "awards.awd.linked.tmp", // a link, never followed
    };
    for (std::string const& name : kept)
        if (name != "awards.awd" && name != "awards.awd.folder.tmp" && name != "awards.awd.linked.tmp")
            WriteText(SavePath(name), "not ours to remove");
    mkdir(SavePath("awards.awd.folder.tmp").c_str(), 0700);
    ASSERT_EQ(symlink(SavePath("other.awd.abcdef.tmp").c_str(), SavePath("awards.awd.linked.tmp").c_str()),
              0);
    const int live = open(SavePath("awards.awd.live01.tmp").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    TestSupport::LogCapture log;
    Vexel::IO::File::RemoveLeftovers("awards.awd");
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_TRUE(log.Contains("removed 2 unfinished temporary files")) << "said, as information";
    close(live);

    // Done once: a leftover made later in this run is not looked for again
    // (a writer of this run may own it), neither by a load nor by a save.
    WriteText(SavePath("awards.awd.later1.tmp"), "half");
    Vexel::IO::File::RemoveLeftovers("awards.awd");
    ASSERT_TRUE(Write("awards.awd", "new"));
    EXPECT_EQ(ReadText(SavePath("awards.awd.later1.tmp")), "half");

    // A file first written without a load is cleared before that write.
    WriteText(SavePath("state.sav.dead99.tmp"), "half");
    ASSERT_TRUE(Write("state.sav", "new"));
    struct stat info;
    EXPECT_NE(lstat(SavePath("state.sav.dead99.tmp").c_str(), &info), 0);
}

// A writer holds its temporary locked from its making to its rename, so a
// cleaner running beside it never takes it for a leftover.
TEST_F(ReplacingFileTest, ACleanerLeavesATemporaryInTheWritingAlone)
{
    MakeFolder();
    const std::string target = SavePath("highscore_level_1005.score");
    Platform_Temporary temporary;
    ASSERT_EQ(Platform_OpenTemporary(target.c_str(), &temporary), 0);
    ASSERT_EQ(write(temporary.descriptor, "whole", 5), 5);
    EXPECT_EQ(Platform_RemoveLeftoverTemporaries(target.c_str()), 0);
    ASSERT_EQ(Platform_CommitTemporary(&temporary), 0);
    EXPECT_EQ(ReadText(target), "whole");
    EXPECT_EQ(Names(), std::vector<std::string>{"highscore_level_1005.score"});
}

// Where the file system has no locks (flock says ENOLCK), nobody can tell a
// live writer's temporary from a dead one's by its lock: one older than a
// minute goes, a fresh one stays, its writer may be at work. Saves there
// still land.
TEST_F(ReplacingFileTest, WithoutLocksALeftoverGoesByItsAge)
{
    MakeFolder();
    WriteText(SavePath("awards.awd.Old123.tmp"), "half");
    WriteText(SavePath("awards.awd.New123.tmp"), "half");
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(SavePath("awards.awd.Old123.tmp").c_str(), old), 0);
    int removed = -1;
    int saved = -1;
    const bool filtered = TestSupport::RunWithCallsRefused(
        {{SYS_flock}}, ENOLCK,
        [&]
        {
            removed = Platform_RemoveLeftoversInFolder(Folder().c_str());
            saved = Platform_ReplaceFile(SavePath("awards.awd").c_str(), "saved", 5);
        });
    if (!filtered)
        GTEST_SKIP() << "no seccomp filter on this machine: flock cannot be refused";
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"awards.awd", "awards.awd.New123.tmp"}));
    EXPECT_EQ(ReadText(SavePath("awards.awd")), "saved");
}

// The start-up sweep of the whole save folder: every name shaped exactly as
// a temporary of ours goes, whatever file it was made for, when it is a
// regular file no live writer holds; every other name stays. Each name is
// planted as a file, so the matcher and the sweep are held to one table.
TEST_F(ReplacingFileTest, TheStartUpSweepTakesExactlyTheLeftoversOfAnyFile)
{
    struct Case
    {
        const char* name;
        const char* base; // null: not a temporary's name, kept
    };
    const Case cases[] = {
        {"quellar_prefs.prf.a1B2c3.tmp", "quellar_prefs.prf"},
        {"awards.awd.ZZZZZZ.tmp", "awards.awd"},
        {"highscore_level_1005.score.000000.tmp", "highscore_level_1005.score"},
        {"state.sav.abcdef.tmp", "state.sav"},
        {"device.id.Q9w8E7.tmp", "device.id"},
        {"x.abcdef.tmp", "x"},
        {".hidden.abcdef.tmp", ".hidden"},
        {"state.sav.abcdef.tmp.abcdef.tmp", "state.sav.abcdef.tmp"}, // a leftover's own temporary
        {"prefs.XXXXXX.tmpx", nullptr},
        {"prefs.ab.tmp", nullptr},
        {".XXXXXX.tmp", nullptr},   // no name before it
        {"..abcdef.tmp", nullptr},  // "." is no file
        {"...abcdef.tmp", nullptr}, // nor ".."
        {"prefs.abcde.tmp", nullptr},
        {"prefs.abcdefg.tmp", nullptr},
        {"prefs.ab-def.tmp", nullptr},
        {"prefs.ab def.tmp", nullptr},
        {"prefs.ab\xc3\xa9"
         "ef.tmp",
         nullptr},
        {"prefs.abcdef.TMP", nullptr},
        {"prefs.abcdef.tmp.bak", nullptr},
        {"prefs.abcdef.tmp~", nullptr},
        {"prefs.abcdeftmp", nullptr},
        {"prefs.abcdef_tmp", nullptr},
        {"quellar_prefs.prf", nullptr},
    };
    MakeFolder();
    std::vector<std::string> kept;
    for (Case const& c : cases)
    {
        size_t baseLength = 12345;
        const bool matched = Platform_IsLeftoverName(c.name, &baseLength) != 0;
        EXPECT_EQ(matched, c.base != nullptr) << c.name;
        if (matched && c.base)
        {
            EXPECT_EQ(std::string(c.name, baseLength), c.base) << c.name;
        }
        WriteText(SavePath(c.name), "half");
        if (!c.base)
            kept.push_back(c.name);
    }
    for (const char* name : {"", "/", "a/b.abcdef.tmp", "/abcdef.tmp", ".abcdef.tmp"})
        EXPECT_EQ(Platform_IsLeftoverName(name, nullptr), 0) << name;
    EXPECT_EQ(Platform_IsLeftoverName(nullptr, nullptr), 0);

    // Named like a leftover but not one: a link (never followed), a folder,
    // and the temporary of a writer at work.
    ASSERT_EQ(symlink(SavePath("quellar_prefs.prf").c_str(), SavePath("awards.awd.linked.tmp").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere", SavePath("state.sav.dangle.tmp").c_str()), 0);
    ASSERT_EQ(mkdir(SavePath("state.sav.folder.tmp").c_str(), 0700), 0);
    WriteText(SavePath("device.id.live01.tmp"), "being written");
    const int live = open(SavePath("device.id.live01.tmp").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    for (const char* name :
         {"awards.awd.linked.tmp", "state.sav.dangle.tmp", "state.sav.folder.tmp", "device.id.live01.tmp"})
    {
        EXPECT_NE(Platform_IsLeftoverName(name, nullptr), 0) << name;
        kept.push_back(name);
    }
    std::sort(kept.begin(), kept.end());

    TestSupport::LogCapture log;
    Vexel::IO::File::RemoveLeftoversInSaveFolder();
    EXPECT_EQ(Names(), kept);
    EXPECT_EQ(ReadText(SavePath("quellar_prefs.prf")), "half") << "a link's target untouched";
    EXPECT_TRUE(log.Contains("removed 8 unfinished temporary files in")) << "said, as information";
    close(live);

    // Once per run: the folder is not swept again, and a load of one of its
    // files does not look again (a writer of this run may own what is new).
    WriteText(SavePath("state.sav.later1.tmp"), "half");
    Vexel::IO::File::RemoveLeftoversInSaveFolder();
    Vexel::IO::File::RemoveLeftovers("state.sav");
    EXPECT_EQ(ReadText(SavePath("state.sav.later1.tmp")), "half");
}

// A saved file the player made a link to a file elsewhere is read through
// the link and saved where it leads, whole or streamed: every link stays as
// it was, the file it leads to holds the new bytes, and no temporary is left
// on either side. A chain is followed link by link, a relative link from its
// own folder; a link whose target is missing gets it made.
TEST_F(ReplacingFileTest, ASaveThroughALinkReplacesTheFileItLeadsTo)
{
    struct Link
    {
        std::string at;   // under the home folder
        std::string text; // a leading '~' stands for the home folder
    };
    struct Case
    {
        const char* what;
        std::vector<Link> links; // the first is the saved file's
        std::string target;      // under the home folder
        bool targetThere;
    };
    const Case cases[] = {
        {"an absolute link", {{"cobalt-keep/a.prf", "~/elsewhere/a.real"}}, "elsewhere/a.real", true},
        {"a relative link", {{"cobalt-keep/b.prf", "../elsewhere/b.real"}}, "elsewhere/b.real", true},
        {"a chain of links",
         {{"cobalt-keep/c.prf", "c.hop"},
          {"cobalt-keep/c.hop", "~/elsewhere/c.hop"},
          {"elsewhere/c.hop", "deeper/c.real"}},
         "elsewhere/deeper/c.real",
         true},
        {"a link whose target is missing",
         {{"cobalt-keep/d.prf", "../elsewhere/d.real"}},
         "elsewhere/d.real",
         false},
    };
    MakeFolder();
    mkdir((home.Path() + "/elsewhere").c_str(), 0700);
    mkdir((home.Path() + "/elsewhere/deeper").c_str(), 0700);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (Link const& link : c.links)
        {
            const std::string text = link.text[0] == '~' ? home.Path() + link.text.substr(1) : link.text;
            ASSERT_EQ(symlink(text.c_str(), home.File(link.at).c_str()), 0) << link.at;
        }
        const std::string target = home.File(c.target);
        if (c.targetThere)
            WriteText(target, "old");
        const std::string name = c.links[0].at.substr(std::string("cobalt-keep/").size());
        TestSupport::LogCapture log;

        int size = 0;
        std::unique_ptr<uint8_t[]> bytes(Vexel::IO::File::ReadSavedFile(name, &size));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), size_t(std::max(size, 0))),
                  c.targetThere ? "old" : "");
        EXPECT_EQ(size, c.targetThere ? 3 : -1);
        ASSERT_TRUE(Write(name, "whole"));
        EXPECT_EQ(ReadText(target), "whole");
        std::unique_ptr<std::ofstream> stream(Vexel::IO::File::OpenWrite(name));
        ASSERT_NE(stream, nullptr);
        *stream << "streamed";
        stream.reset();
        EXPECT_EQ(ReadText(target), "streamed");

        for (Link const& link : c.links)
        {
            const std::string text = link.text[0] == '~' ? home.Path() + link.text.substr(1) : link.text;
            EXPECT_EQ(LinkText(home.File(link.at)), text) << link.at << " stays a link";
        }
        struct stat info;
        EXPECT_TRUE(lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode));
        EXPECT_EQ(Temporaries(), std::vector<std::string>());
        EXPECT_TRUE(log.Lines().empty());
    }
}

// A save keeps the mode of the file it replaces, whole or streamed, and
// through a link that of the file the link leads to: a player's private
// file stays private. A file made afresh gets the usual mode of a new file.
TEST_F(ReplacingFileTest, ASaveKeepsTheModeOfTheFileItReplaces)
{
    struct Case
    {
        const char* what;
        const char* name;   // in the save folder
        const char* target; // under the home folder: a link leads there; null: no link
        mode_t mode;        // the old file's; 0: there is none
        mode_t expected;    // the saved file's
        mode_t refusing;    // the temporary's where the system refuses chmod and chown
    };
    const Case cases[] = {
        {"a private file", "private.prf", nullptr, 0600, 0600, 0600},
        {"a file shared with the group, through a link", "shared.prf", "elsewhere/shared.real", 0640, 0640,
         0600},
        {"a file made read-only", "frozen.prf", nullptr, 0444, 0444, 0600},
        {"an unusual mode, kept as it is", "odd.prf", nullptr, 0604, 0604, 0600},
        {"set-uid and set-gid bits, never carried", "setid.prf", nullptr, 06755, 0755, 0600},
        {"the sticky bit, never carried", "sticky.prf", nullptr, 01644, 0644, 0600},
        {"a new file", "new.prf", nullptr, 0, 0644, 0644},
        {"a new file where a link leads", "fresh.prf", "elsewhere/fresh.real", 0, 0644, 0644},
    };
    // Where chmod and chown are refused (a FAT card), the mode a temporary
    // is made with is the mode it keeps: a replacement's must be private.
    std::vector<TestSupport::RefusedCall> attributesRefused = {
        {SYS_fchmod}, {SYS_fchmodat}, {SYS_fchown}, {SYS_fchownat}};
#ifdef SYS_chmod // not on ARM64, where the *at calls do it all
    attributesRefused.insert(attributesRefused.end(), {{SYS_chmod}, {SYS_chown}, {SYS_lchown}});
#endif
    const mode_t mask = umask(022);
    MakeFolder();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = PlantLinkOrName(c.name, c.target);
        if (c.mode != 0)
        {
            WriteText(file, "old");
            ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        }
        // The temporary has the saved file's mode before its first byte:
        // what a private file holds is never open to others while it is
        // written.
        auto modeOfANewTemporary = [&]
        {
            Platform_Temporary temporary;
            EXPECT_EQ(Platform_OpenTemporary(SavePath(c.name).c_str(), &temporary), 0);
            struct stat opened = {};
            EXPECT_EQ(fstat(temporary.descriptor, &opened), 0);
            Platform_DiscardTemporary(&temporary);
            return opened.st_mode & 07777;
        };
        EXPECT_EQ(modeOfANewTemporary(), c.expected) << "a temporary just opened";
        mode_t refusedMode = 0;
        if (TestSupport::RunWithCallsRefused(attributesRefused, EPERM,
                                             [&] { refusedMode = modeOfANewTemporary(); }))
            EXPECT_EQ(refusedMode, c.refusing) << "a temporary made where chmod is refused";
        else
            std::cout << "[   NOTE   ] no seccomp filter here: temporaries not made where chmod is refused\n";
        for (int streamed = 0; streamed < 2; ++streamed)
        {
            if (streamed)
            {
                std::unique_ptr<std::ofstream> stream(Vexel::IO::File::OpenWrite(c.name));
                ASSERT_NE(stream, nullptr);
                EXPECT_EQ(OpenTemporary().st_mode & 07777, c.expected)
                    << "a stream's temporary before its first byte";
                *stream << "streamed";
            }
            else
            {
                ASSERT_TRUE(Write(c.name, "whole"));
            }
            EXPECT_EQ(ReadText(file), streamed ? "streamed" : "whole");
            struct stat info;
            ASSERT_EQ(lstat(file.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, c.expected) << (streamed ? "streamed" : "whole");
        }
        if (c.target)
        {
            EXPECT_EQ(LinkText(SavePath(c.name)), file);
        }
    }
    umask(mask);
    EXPECT_EQ(Temporaries(), std::vector<std::string>());
}

// A stream writes through the descriptor its temporary was made with and
// never opens that name again: in a folder another user may write, the name
// could lead elsewhere by then. With every open refused but one that makes
// a file afresh (and the folder's own, which only names it), a streamed
// save still lands.
TEST_F(ReplacingFileTest, AStreamWritesThroughTheTemporaryItMade)
{
    MakeFolder();
    WriteText(SavePath("stream.prf"), "old");
    Vexel::IO::File::RemoveLeftovers("stream.prf"); // its one sweep of the run, done here
    TestSupport::LogCapture log;
    std::vector<TestSupport::RefusedCall> opensRefused = {{SYS_openat, 2, O_EXCL | O_PATH}};
#ifdef SYS_open
    opensRefused.push_back({SYS_open, 1, O_EXCL | O_PATH});
#endif
#ifdef SYS_openat2
    opensRefused.push_back({SYS_openat2});
#endif
    const bool filtered = TestSupport::RunWithCallsRefused(opensRefused, EACCES,
                                                           [&]
                                                           {
                                                               std::unique_ptr<std::ofstream> stream(
                                                                   Vexel::IO::File::OpenWrite("stream.prf"));
                                                               ASSERT_NE(stream, nullptr);
                                                               *stream << "streamed";
                                                           });
    if (!filtered)
        GTEST_SKIP() << "no seccomp filter on this machine: opens cannot be refused";
    EXPECT_EQ(ReadText(SavePath("stream.prf")), "streamed");
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
    EXPECT_EQ(Temporaries(), std::vector<std::string>());
}

// A temporary is renamed over its file, or removed, in the folder it was
// made in, whatever becomes of the way to that folder meanwhile: here the
// folder is moved away and another made at its name before each ends.
TEST_F(ReplacingFileTest, ATemporaryEndsInTheFolderItWasMadeIn)
{
    MakeFolder();
    WriteText(SavePath("state.sav"), "old");
    const std::string moved = home.File("moved");
    for (bool commit : {true, false})
    {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        Platform_Temporary temporary;
        ASSERT_EQ(Platform_OpenTemporary(SavePath("state.sav").c_str(), &temporary), 0);
        ASSERT_EQ(rename(Folder().c_str(), moved.c_str()), 0);
        MakeFolder();
        const std::string bytes = commit ? "new" : "never kept";
        ASSERT_EQ(write(temporary.descriptor, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        if (commit)
        {
            EXPECT_EQ(Platform_CommitTemporary(&temporary), 0);
        }
        else
        {
            Platform_DiscardTemporary(&temporary);
        }
        EXPECT_EQ(ReadText(moved + "/state.sav"), "new");
        EXPECT_EQ(Names(), std::vector<std::string>()) << "nothing at the way's new folder";
        EXPECT_EQ(Temporaries(), std::vector<std::string>());
        ASSERT_EQ(rmdir(Folder().c_str()), 0);
        ASSERT_EQ(rename(moved.c_str(), Folder().c_str()), 0);
    }
}

// A save keeps the owner and group of the file it replaces where the saver
// may give them: root saving in a player's folder (a root shell with their
// XDG_DATA_HOME) hands no file of theirs to root, so the player's next start
// reads every one, private ones too; any saver keeps a group it belongs to.
// The temporary has them before its first byte.
TEST_F(ReplacingFileTest, ASaveKeepsTheOwnerAndGroupOfTheFileItReplaces)
{
    struct Case
    {
        const char* what;
        const char* name;   // in the save folder
        const char* target; // under the home folder: a link leads there; null: no link
        uid_t owner;
        gid_t group;
        mode_t mode;
    };
    // Ids that no account of the machine need have: root can give them.
    const uid_t player = 54321;
    const gid_t players = 54321, friends = 54322;
    std::vector<Case> cases;
    if (geteuid() == 0)
    {
        cases = {
            {"the player's private preferences", "prefs.prf", nullptr, player, players, 0600},
            {"the player's game in progress", "state.sav", nullptr, player, players, 0644},
            {"the player's file shared with a group, through a link", "scores.dat", "elsewhere/scores.real",
             player, friends, 0640},
        };
    }
    else
    {
        // One of the saver's own groups other than its first, if it has one.
        std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
        groups.resize(size_t(std::max(getgroups(int(groups.size()), groups.data()), 0)));
        for (gid_t group : groups)
            if (group != getegid())
            {
                cases.push_back({"a file of another of the saver's groups", "group.prf", nullptr, geteuid(),
                                 group, 0640});
                break;
            }
    }
    if (cases.empty())
        GTEST_SKIP() << "neither root nor in a second group: no owner or group to keep";

    const mode_t mask = umask(022);
    MakeFolder();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = PlantLinkOrName(c.name, c.target);
        WriteText(file, "old");
        ASSERT_EQ(chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        for (int streamed = 0; streamed < 2; ++streamed)
        {
            struct stat info;
            if (streamed)
            {
                std::unique_ptr<std::ofstream> stream(Vexel::IO::File::OpenWrite(c.name));
                ASSERT_NE(stream, nullptr);
                info = OpenTemporary();
                EXPECT_EQ(info.st_uid, c.owner) << "a stream's temporary before its first byte";
                EXPECT_EQ(info.st_gid, c.group) << "a stream's temporary before its first byte";
                EXPECT_EQ(info.st_mode & 07777, c.mode) << "a stream's temporary before its first byte";
                *stream << "streamed";
            }
            else
            {
                ASSERT_TRUE(Write(c.name, "whole"));
            }
            const std::string expected = streamed ? "streamed" : "whole";
            EXPECT_EQ(ReadText(file), expected);
            ASSERT_EQ(stat(file.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, c.owner) << expected;
            EXPECT_EQ(info.st_gid, c.group) << expected;
            EXPECT_EQ(info.st_mode & 07777, c.mode) << expected;
        }
    }
    umask(mask);
    EXPECT_EQ(Temporaries(), std::vector<std::string>());

    if (geteuid() != 0)
        return;
    // The player reads every file root saved. The folders are theirs, as
    // at home; the child does nothing but system calls (this process may
    // have threads).
    for (std::string const& folder : {home.Path(), Folder(), home.File("elsewhere")})
        ASSERT_EQ(chown(folder.c_str(), player, players), 0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = SavePath(c.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            char bytes[16];
            int descriptor = -1;
            if (setgroups(0, nullptr) == 0 && setgid(players) == 0 && setuid(player) == 0)
                descriptor = open(path.c_str(), O_RDONLY);
            _exit(descriptor >= 0 && read(descriptor, bytes, sizeof(bytes)) == 8 &&
                          std::memcmp(bytes, "streamed", 8) == 0
                      ? 0
                      : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player cannot read " << path;
    }
}

// A save through a link that fails names the folder the link leads into,
// which is what refused it, and speaks of a previous file only when there
// is one to keep.
TEST_F(ReplacingFileTest, AFailedSaveThroughALinkNamesWhereItLeads)
{
    struct Case
    {
        const char* what;
        std::string leadsTo; // the link's text
        bool previous;       // a file is there to keep
        const char* reason;
    };
    const std::string missing = home.Path() + "/gone/deeper";
    const Case cases[] = {
        {"a dangling link into a missing folder", missing + "/a.real", false, "No such file or directory"},
        {"a link into a folder that takes no files", "/sys/kernel/b.real", false, ""},
        {"a link to a file whose save runs into a size limit", home.Path() + "/elsewhere/c.real", true,
         "File too large"},
    };
    MakeFolder();
    mkdir((home.Path() + "/elsewhere").c_str(), 0700);
    WriteText(home.Path() + "/elsewhere/c.real", "kept");
    int index = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "link" + std::to_string(index++) + ".sav";
        ASSERT_EQ(symlink(c.leadsTo.c_str(), SavePath(name).c_str()), 0);
        TestSupport::LogCapture log;
        {
            std::unique_ptr<ScopedFileSizeLimit> limit(c.previous ? new ScopedFileSizeLimit(2) : nullptr);
            EXPECT_FALSE(Write(name, std::string(100, 'x')));
        }
        const std::vector<TestSupport::LogCapture::Line> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string& message = lines[0].message;
        const std::string folder = c.leadsTo.substr(0, c.leadsTo.rfind('/'));
        EXPECT_EQ(message.find("\"" + SavePath(name) + "\" could not be saved in \"" + folder +
                               "\", where its link leads ("),
                  0u)
            << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find("the previous file is kept") != std::string::npos, c.previous) << message;
        EXPECT_NE(message.find("the game goes on"), std::string::npos) << message;
        if (c.previous)
        {
            EXPECT_EQ(ReadText(c.leadsTo), "kept");
        }
    }
    EXPECT_EQ(Temporaries(), std::vector<std::string>());
}

// A link that cannot be followed is never saved over: where no read kept it
// aside first, its save fails, said once with why.
TEST_F(ReplacingFileTest, ALinkThatCannotBeFollowedIsNeverSavedOver)
{
    MakeFolder();
    ASSERT_EQ(symlink("loop.b", SavePath("loop.sav").c_str()), 0);
    ASSERT_EQ(symlink("loop.sav", SavePath("loop.b").c_str()), 0);
    TestSupport::LogCapture log;
    EXPECT_FALSE(Write("loop.sav", "over"));
    EXPECT_FALSE(Write("loop.sav", "over"));
    EXPECT_EQ(Vexel::IO::File::OpenWrite("loop.sav"), nullptr);
    EXPECT_EQ(LinkText(SavePath("loop.sav")), "loop.b");
    EXPECT_EQ(LinkText(SavePath("loop.b")), "loop.sav");
    EXPECT_EQ(Names(), (std::vector<std::string>{"loop.b", "loop.sav"}));
    const std::vector<TestSupport::LogCapture::Line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("\"" + SavePath("loop.sav") +
                                    "\" could not be saved (Too many levels of "
                                    "symbolic links)"),
              std::string::npos)
        << lines[0].message;
}

// Writers through a link make their temporaries beside the file it leads
// to, and one killed mid-way leaves its temporary there: the first load of
// the file clears it, after the start-up sweep too, which follows no link
// out of the save folder. Only that file's temporaries go.
TEST_F(ReplacingFileTest, LeftoversBesideTheFileALinkLeadsToGoAtTheFirstLoad)
{
    MakeFolder();
    const std::string elsewhere = home.Path() + "/elsewhere";
    mkdir(elsewhere.c_str(), 0700);
    ASSERT_EQ(symlink("../elsewhere/awards.real", SavePath("awards.awd").c_str()), 0);
    WriteText(elsewhere + "/awards.real", "saved");
    const std::string dead = elsewhere + "/awards.real.dead01.tmp";
    WriteText(dead, "half");
    const std::vector<std::string> kept = {"awards.real", "awards.real.live01.tmp", "other.real.abcdef.tmp"};
    for (std::string const& name : kept)
        if (name != "awards.real")
            WriteText(elsewhere + "/" + name, "not ours to remove");
    const int live = open((elsewhere + "/awards.real.live01.tmp").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    TestSupport::LogCapture log;
    Vexel::IO::File::RemoveLeftoversInSaveFolder();
    EXPECT_EQ(ReadText(dead), "half") << "the sweep stays in the save folder";
    Vexel::IO::File::RemoveLeftovers("awards.awd");
    struct stat info;
    EXPECT_NE(lstat(dead.c_str(), &info), 0);
    for (std::string const& name : kept)
        EXPECT_EQ(lstat((elsewhere + "/" + name).c_str(), &info), 0) << name;
    EXPECT_TRUE(log.Contains("removed 1 unfinished temporary file of \"" + SavePath("awards.awd") + "\""));
    close(live);
}
