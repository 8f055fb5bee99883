// Root's game over a player's save folder (a root shell with their
// XDG_DATA_HOME) does everything there as that player: a link the player
// planted takes it nowhere the player may not go, and everything it makes
// there is the player's from its first byte, whatever root's umask.
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/Thread.h"
#include "engine/core/ThreadPool.h"
#include "engine/platform/FileCalls.h"
#include "engine/platform/FolderOwner.h"
#include "engine/platform/KeepAside.h"
#include "engine/platform/LineFormat.h"
#include "engine/platform/PlatformLibrary.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/ReplacingFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlayerAccount.h"
#include "tests/support/RefusedCalls.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <linux/capability.h>
#include <memory>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <future>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using TestSupport::Friends;
using TestSupport::Player;
using TestSupport::PlayerReaches;
using TestSupport::Players;

std::vector<std::string> NamesIn(std::string const& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct stat LinkStat(std::string const& path)
{
    struct stat info = {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The capabilities the calling thread has in effect, as capget gives them.
std::vector<unsigned> EffectivePowers()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    EXPECT_EQ(syscall(SYS_capget, &header, sets), 0);
    std::vector<unsigned> effective;
    for (auto const& set : sets)
        effective.push_back(set.effective);
    return effective;
}

// A process of root's that sits in a folder until the test ends: its
// working folder is a link in /proc that the kernel lets only its tracers
// (root, with CAP_SYS_PTRACE) follow. Made there before the constructor
// returns: the child says so through a pipe once it has moved in.
class RootProcessIn
{
public:
    explicit RootProcessIn(std::string const& folder)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        process = fork();
        if (process == 0)
        {
            close(ready[0]);
            if (chdir(folder.c_str()) != 0)
                _exit(1);
            const char moved = 1;
            if (write(ready[1], &moved, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char moved = 0;
        EXPECT_EQ(read(ready[0], &moved, 1), 1) << "the process did not move into " << folder;
        close(ready[0]);
    }
    ~RootProcessIn()
    {
        if (process <= 0)
            return;
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
    }
    RootProcessIn(RootProcessIn const&) = delete;
    RootProcessIn& operator=(RootProcessIn const&) = delete;

    std::string WorkingFolderLink() const { return "/proc/" + std::to_string(process) + "/cwd"; }

private:
    pid_t process = -1;
};

std::vector<gid_t> ThreadGroups()
{
    std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
    groups.resize(size_t(std::max(getgroups(int(groups.size()), groups.data()), 0)));
    return groups;
}

// A player's home beside a folder only root may enter, as on a machine
// where root runs the game with the player's XDG_DATA_HOME.
class PlayerFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "not root: the game acts as another user only when it runs as root";
        groupsBefore = ThreadGroups();
        ASSERT_EQ(chmod(base.Path().c_str(), 0755), 0);
        MakeFolder(Home(), Player, Players, 0755);
        if (!PlayerReaches(Home()))
            GTEST_SKIP() << "the player cannot reach " << Home()
                         << " (TMPDIR is inside a folder only root may enter)";
        MakeFolder(Vault(), 0, 0, 0700);
        WriteText(Secret(), "root's bytes");
        ASSERT_EQ(chmod(Secret().c_str(), 0600), 0);
        MakeFolder(Elsewhere(), Player, Players, 0755);
        homeVariable.reset(new ScopedEnvironment("XDG_DATA_HOME", Home()));
    }

    void TearDown() override
    {
        if (geteuid() != 0)
            return;
        // Every operation gave the thread back its own identity.
        EXPECT_EQ(setfsuid(uid_t(-1)), 0);
        EXPECT_EQ(setfsgid(gid_t(-1)), 0);
        EXPECT_EQ(ThreadGroups(), groupsBefore);
        Platform_ForgetDeviceId();
    }

    static void MakeFolder(std::string const& path, uid_t owner, gid_t group, mode_t mode)
    {
        ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path;
        ASSERT_EQ(chown(path.c_str(), owner, group), 0);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    // A file of the given owner, group and mode, with bytes.
    static void PlantFile(std::string const& path, std::string const& bytes, uid_t owner, gid_t group,
                          mode_t mode)
    {
        WriteText(path, bytes);
        ASSERT_EQ(chown(path.c_str(), owner, group), 0);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    static void PlantLink(std::string const& to, std::string const& at)
    {
        ASSERT_EQ(symlink(to.c_str(), at.c_str()), 0);
        ASSERT_EQ(lchown(at.c_str(), Player, Players), 0);
    }

    std::string Home() const { return base.File("home"); }
    std::string Folder() const { return Home() + "/cobalt-keep"; }
    std::string SavePath(std::string const& name) const { return Folder() + "/" + name; }
    std::string Vault() const { return base.File("vault"); }
    std::string Secret() const { return Vault() + "/secret"; }
    std::string Elsewhere() const { return base.File("elsewhere"); }

    TempDirectory base;
    std::unique_ptr<ScopedEnvironment> homeVariable;
    std::vector<gid_t> groupsBefore;
};

bool Save(std::string const& name, std::string const& bytes)
{
    return Vexel::IO::File::WriteAllBytes(name, bytes.data(), bytes.size());
}

size_t CountContaining(std::vector<std::string> const& lines, std::string const& text)
{
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](std::string const& line)
                                { return line.find(text) != std::string::npos; }));
}

// Every name under the folder with what it holds (its bytes, its link's
// text, or that it is a folder), to tell whether anything there changed.
std::map<std::string, std::string> Snapshot(std::string const& folder)
{
    std::map<std::string, std::string> found;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        const std::string path = entry.path().string();
        if (entry.is_symlink())
            found[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            found[path] = "folder";
        else
            found[path] = ReadText(path);
    }
    return found;
}

// The process works in the folder for as long as this lives: where
// /proc/self/cwd and /proc/thread-self/cwd lead.
class WorkingIn
{
public:
    explicit WorkingIn(std::string const& folder) : back(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
    }
    ~WorkingIn()
    {
        EXPECT_EQ(fchdir(back), 0);
        close(back);
    }
    WorkingIn(WorkingIn const&) = delete;
    WorkingIn& operator=(WorkingIn const&) = delete;

private:
    int back;
};

// Each way into a folder through the process's own entry in the process
// file system, and where the walk meets the kernel's links on it.
struct ProcessWay
{
    const char* what;
    std::string text;
    std::string refusedAt;
};

std::vector<ProcessWay> WaysInto(int descriptor)
{
    const std::string number = std::to_string(descriptor);
    const std::string self = "/proc/" + std::to_string(getpid());
    return {
        {"the game's own working folder", "/proc/self/cwd", "/proc/self"},
        {"its thread's working folder", "/proc/thread-self/cwd", "/proc/thread-self"},
        {"one of its open descriptors", "/proc/self/fd/" + number, "/proc/self"},
        {"the device tree's descriptor folder", "/dev/fd/" + number, "/proc/self"},
        {"its own entry by number", self + "/cwd", self + "/cwd"},
    };
}

// The saved files of the game, and the device identity.
const std::vector<std::string> SavedNames = {"state.sav", "quellar_prefs.prf", "awards.awd",
                                             "highscore_arcade_1.score", "device.id"};

// What a run of the game does with each saved file: reads it, saves it
// whole and streamed, clears beside it, sweeps the folder; the identity is
// read or made. None of it lands where nothing may be done; the identity
// holds for the run all the same, and is never the one given.
void UseEverySavedFile(std::string const& identityNotToRead)
{
    Vexel::IO::File::RemoveLeftoversInSaveFolder();
    for (std::string const& name : SavedNames)
    {
        SCOPED_TRACE(name);
        if (name == "device.id")
        {
            char id[65];
            Platform_ForgetDeviceId();
            EXPECT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
            EXPECT_NE(std::string(id), identityNotToRead);
            continue;
        }
        Vexel::IO::File::RemoveLeftovers(name);
        int size = 0;
        EXPECT_EQ(std::unique_ptr<uint8_t[]>(Vexel::IO::File::ReadSavedFile(name, &size)), nullptr);
        EXPECT_FALSE(Vexel::IO::File::WriteAllBytes(name, "the player's", 12));
        EXPECT_EQ(std::unique_ptr<std::ofstream>(Vexel::IO::File::OpenWrite(name)), nullptr);
    }
}

// Watches a file for as long as it lives: whether anything opened it.
class OpenedWatch
{
public:
    explicit OpenedWatch(std::string const& path) : watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY), 0) << path;
    }
    ~OpenedWatch() { close(watch); }
    OpenedWatch(OpenedWatch const&) = delete;
    OpenedWatch& operator=(OpenedWatch const&) = delete;

    bool Opened() const
    {
        char events[4096];
        return read(watch, events, sizeof(events)) > 0;
    }

private:
    int watch;
};

// The calling thread's identity as the kernel shows it: its user and group
// ids (file-system ones among them), groups and capabilities in effect.
std::string ThreadIdentity()
{
    std::ifstream status("/proc/thread-self/status");
    std::string line, identity;
    while (std::getline(status, line))
        for (const char* field : {"Uid:", "Gid:", "Groups:", "CapEff:"})
            if (line.rfind(field, 0) == 0)
                identity += line + "\n";
    return identity;
}

// Runs the code on a thread of its own without root's powers over file
// permissions, as root on a network file system that maps it to nobody:
// it cannot search a folder only its owner may, which the owner can.
void WithoutRootsFilePowers(std::function<void()> const& code)
{
    std::thread thread(
        [&]
        {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
            ASSERT_EQ(syscall(SYS_capget, &header, sets), 0);
            sets[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            ASSERT_EQ(syscall(SYS_capset, &header, sets), 0);
            code();
        });
    thread.join();
}

// A FUSE mount of the player's that lets its owner alone look into it, as
// fusermount makes one without allow_root: the kernel refuses everyone
// else, root included, even a look at its mount point. Nothing serves it:
// nobody but the player could ask anything of it, and the test never does
// as the player. Unmounted when this goes.
class PlayersMount
{
public:
    explicit PlayersMount(std::string const& at) : at(at)
    {
        device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (device < 0)
        {
            why = std::string("/dev/fuse cannot be opened: ") + strerror(errno);
            return;
        }
        const std::string options = "fd=" + std::to_string(device) +
                                    ",rootmode=40000,user_id=" + std::to_string(Player) +
                                    ",group_id=" + std::to_string(Players);
        if (mount("players-fuse", at.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            why = std::string("mount refused: ") + strerror(errno);
        else
            mounted = true;
    }
    ~PlayersMount()
    {
        if (mounted)
            umount2(at.c_str(), MNT_DETACH);
        if (device >= 0)
            close(device);
    }
    PlayersMount(PlayersMount const&) = delete;
    PlayersMount& operator=(PlayersMount const&) = delete;

    bool Mounted() const { return mounted; }
    std::string const& Why() const { return why; }

private:
    std::string at;
    int device = -1;
    bool mounted = false;
    std::string why;
};

// Ends a death test's child with what its expectations found: 0 when all
// held, else 2, each failure written on stderr, which the parent's report
// shows. The child ends without unwinding: its own folder goes first.
[[noreturn]] void EndChildWithItsFindings(std::string const& folder)
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    bool failed = false;
    for (int i = 0; i < result->total_part_count(); ++i)
    {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (!part.failed())
            continue;
        failed = true;
        fprintf(stderr, "%s:%d: %s\n", part.file_name() != nullptr ? part.file_name() : "?",
                part.line_number(), part.message());
    }
    TempFolders::RemoveTree(folder);
    fflush(stderr);
    _exit(failed ? 2 : 0);
}
} // namespace

// Links the player planted in their folder: one to a file only root may
// write, one dangling into root's folder, one to the player's own file
// elsewhere. Only the last is written or read; the others are said once
// each, read as unreadable and kept aside, and the next save makes the
// player's own file in their place.
TEST_F(PlayerFolderTest, PlantedLinksTakeRootNowhereThePlayerMayNotGo)
{
    struct Case
    {
        const char* what;
        const char* name;
        std::string target;
        bool reachable; // the player may write where it leads
    };
    const Case cases[] = {
        {"a link to a file only root may write", "state.sav", Secret(), false},
        {"a link dangling into root's folder", "awards.awd", Vault() + "/awards.new", false},
        {"a link to the player's own file elsewhere", "quellar_prefs.prf", Elsewhere() + "/prefs.real", true},
    };
    MakeFolder(Folder(), Player, Players, 0700);
    PlantFile(Elsewhere() + "/prefs.real", "old prefs", Player, Players, 0600);
    for (Case const& c : cases)
        PlantLink(c.target, SavePath(c.name));

    TestSupport::LogCapture log;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(Save(c.name, "saved"), c.reachable);
        if (!c.reachable)
        {
            EXPECT_EQ(CountContaining(log.Messages(),
                                      "\"" + SavePath(c.name) + "\" could not be saved (Permission denied)"),
                      1u)
                << "said once";
        }
    }
    EXPECT_EQ(ReadText(Secret()), "root's bytes");
    EXPECT_EQ(NamesIn(Vault()), std::vector<std::string>{"secret"}) << "nothing new in root's folder";

    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        int size = 0;
        std::unique_ptr<uint8_t[]> bytes(Vexel::IO::File::ReadSavedFile(c.name, &size));
        if (c.reachable)
        {
            ASSERT_EQ(size, 5);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), 5), "saved");
            EXPECT_TRUE(S_ISLNK(LinkStat(SavePath(c.name)).st_mode)) << "the player's link stays";
            continue;
        }
        EXPECT_EQ(bytes, nullptr) << "nothing read through it";
        EXPECT_EQ(
            CountContaining(log.Messages(), "\"" + SavePath(c.name) +
                                                "\" is behind a folder that cannot be entered (Permission "
                                                "denied); it is kept as \"" +
                                                SavePath(c.name) + ".unreadable\""),
            1u);
        // The link kept aside, the next save is the player's own file.
        EXPECT_TRUE(Save(c.name, "fresh"));
        const struct stat info = LinkStat(SavePath(c.name));
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_uid, Player);
        EXPECT_EQ(ReadText(SavePath(c.name)), "fresh");
    }
    const struct stat prefs = LinkStat(Elsewhere() + "/prefs.real");
    EXPECT_EQ(prefs.st_uid, Player);
    EXPECT_EQ(prefs.st_gid, Players);
    EXPECT_EQ(prefs.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadText(Secret()), "root's bytes");
    EXPECT_EQ(NamesIn(Vault()), std::vector<std::string>{"secret"});
}

// A link the player planted to root's file that anyone may read, in a
// folder only root may write: root's game reads it as the player could,
// and never saves over it; the failed save is said once, naming the folder
// the link leads into.
TEST_F(PlayerFolderTest, ALinkToAFileThePlayerMayReadButNotWriteIsReadAndNeverSavedOver)
{
    const std::string open = base.File("roots-open");
    MakeFolder(open, 0, 0, 0755);
    PlantFile(open + "/readable", "root's readable bytes", 0, 0, 0644);
    MakeFolder(Folder(), Player, Players, 0700);
    PlantLink(open + "/readable", SavePath("state.sav"));

    TestSupport::LogCapture log;
    int size = 0;
    std::unique_ptr<uint8_t[]> bytes(Vexel::IO::File::ReadSavedFile("state.sav", &size));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), size_t(size)), "root's readable bytes");
    EXPECT_FALSE(Save("state.sav", "saved over"));
    EXPECT_FALSE(Save("state.sav", "saved over"));
    EXPECT_EQ(ReadText(open + "/readable"), "root's readable bytes");
    EXPECT_EQ(NamesIn(open), std::vector<std::string>{"readable"});
    EXPECT_TRUE(S_ISLNK(LinkStat(SavePath("state.sav")).st_mode));
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"\"" + SavePath("state.sav") + "\" could not be saved in \"" + open +
                                       "\", where its link leads (Permission denied); the previous "
                                       "file is kept and the game goes on"});
}

// Under root's umask of 077 the folder, new saves, a stream's temporary
// before its first byte and the device identity are all the player's. A
// replaced file keeps its owner; it loses set-id bits, and group bits for a
// group the player is not in. A temporary root left there in an earlier
// version, which the player cannot open, goes by its age.
TEST_F(PlayerFolderTest, EverythingRootMakesThereIsThePlayers)
{
    const mode_t mask = umask(077);
    EXPECT_TRUE(Save("highscore_arcade_1.score", "scores")); // makes the folder too
    {
        std::unique_ptr<std::ofstream> stream(Vexel::IO::File::OpenWrite("streamed.sav"));
        ASSERT_NE(stream, nullptr);
        std::vector<std::string> temporaries;
        for (std::string const& name : NamesIn(Folder()))
            if (name.find("streamed.sav.") == 0)
                temporaries.push_back(name);
        ASSERT_EQ(temporaries.size(), 1u);
        EXPECT_EQ(LinkStat(SavePath(temporaries[0])).st_uid, Player)
            << "a stream's temporary before its first byte";
        *stream << "streamed";
    }
    char id[65];
    Platform_ForgetDeviceId();
    ASSERT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);

    PlantFile(SavePath("quellar_prefs.prf"), "old", Player, Players, 06755);
    PlantFile(SavePath("state.sav"), "old", Player, Friends, 0640);
    EXPECT_TRUE(Save("quellar_prefs.prf", "prefs"));
    EXPECT_TRUE(Save("state.sav", "state"));
    umask(mask);

    const struct stat folder = LinkStat(Folder());
    EXPECT_EQ(folder.st_uid, Player);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct Expected
    {
        const char* name;
        gid_t group;
        mode_t mode;
    };
    const Expected expected[] = {
        {"device.id", Players, 0600},         {"highscore_arcade_1.score", Players, 0600},
        {"quellar_prefs.prf", Players, 0755}, // never set-uid or set-gid
        {"state.sav", Players, 0600},         // the player is not in Friends: no group bits for their group
        {"streamed.sav", Players, 0600},
    };
    std::vector<std::string> names;
    for (Expected const& e : expected)
    {
        SCOPED_TRACE(e.name);
        names.push_back(e.name);
        const struct stat info = LinkStat(SavePath(e.name));
        EXPECT_EQ(info.st_uid, Player);
        EXPECT_EQ(info.st_gid, e.group);
        EXPECT_EQ(info.st_mode & 07777, e.mode);
    }
    EXPECT_EQ(NamesIn(Folder()), names);

    // Root-only temporaries of an earlier version: an old one is a dead
    // writer's; a recent one may still be written, and stays.
    PlantFile(SavePath("awards.awd.Old123.tmp"), "half", 0, 0, 0600);
    PlantFile(SavePath("awards.awd.New123.tmp"), "half", 0, 0, 0600);
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(SavePath("awards.awd.Old123.tmp").c_str(), old), 0);
    Vexel::IO::File::RemoveLeftoversInSaveFolder();
    const std::vector<std::string> after = NamesIn(Folder());
    EXPECT_EQ(std::count(after.begin(), after.end(), "awards.awd.Old123.tmp"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "awards.awd.New123.tmp"), 1);
}

// Only the thread at work in the folder changes hands, and only for as
// long as it acts: the rest of the game stays root, reading data that only
// root may read.
TEST_F(PlayerFolderTest, OnlyTheThreadAtWorkActsAsThePlayer)
{
    // Made before: a thread starts with its maker's identity.
    std::promise<void> acted;
    std::thread other(
        [&, acting = acted.get_future()]() mutable
        {
            acting.wait();
            EXPECT_EQ(setfsuid(uid_t(-1)), 0);
            EXPECT_EQ(ThreadGroups(), groupsBefore);
            EXPECT_EQ(ReadText(Secret()), "root's bytes") << "another thread is still root";
        });
    Platform_Acting acting;
    const std::vector<unsigned> powers = EffectivePowers();
    ASSERT_EQ(Platform_ActInFolder(Folder().c_str(), SavePath("state.sav").c_str(), &acting), 0);
    EXPECT_EQ(setfsuid(uid_t(-1)), int(Player));
    EXPECT_EQ(setfsgid(gid_t(-1)), int(Players));
    EXPECT_EQ(ThreadGroups(), std::vector<gid_t>{Players});
    EXPECT_EQ(EffectivePowers(), std::vector<unsigned>(powers.size(), 0u))
        << "none of root's powers in effect";
    EXPECT_EQ(ReadText(Secret()), "") << "the acting thread reads as the player";
    Platform_Acting nested;
    EXPECT_EQ(Platform_ActInFolder(Folder().c_str(), SavePath("awards.awd").c_str(), &nested), 0);
    Platform_StopActing(&nested); // changes nothing: the outer operation goes on
    EXPECT_EQ(setfsuid(uid_t(-1)), int(Player));
    acted.set_value();
    other.join();
    Platform_StopActing(&acting);
    EXPECT_EQ(EffectivePowers(), powers) << "root's powers are back";
    EXPECT_EQ(ReadText(Secret()), "root's bytes");
    // Outside the save folder nothing changes hands, also in a folder whose
    // name merely begins with its name.
    for (std::string const& outside : {Secret(), Folder() + "-other/state.sav"})
    {
        SCOPED_TRACE(outside);
        ASSERT_EQ(Platform_ActInFolder(Folder().c_str(), outside.c_str(), &acting), 0);
        EXPECT_EQ(setfsuid(uid_t(-1)), 0);
        Platform_StopActing(&acting);
    }
}

// A shared folder root owns and a group may write (2775, as the system
// makes some): any member may swap the game's folder in it for one of
// theirs between a look at the way and the work. Root's game does nothing
// in a folder reached that way, and one line says which and why.
TEST_F(PlayerFolderTest, AFolderOthersMayChangeOnTheWayIsLeftAlone)
{
    const std::string shared = base.File("shared");
    const std::string folder = shared + "/cobalt-keep";
    MakeFolder(shared, 0, Friends, 02775);
    MakeFolder(folder, 0, 0, 0755);
    PlantFile(folder + "/state.sav", "the player's game", 0, 0, 0644);
    PlantFile(folder + "/awards.awd.Old123.tmp", "half", 0, 0, 0600);
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes((folder + "/awards.awd.Old123.tmp").c_str(), old), 0);
    const std::vector<std::string> before = NamesIn(folder);
    ScopedEnvironment dataHome("XDG_DATA_HOME", shared);

    TestSupport::LogCapture log;
    Vexel::IO::File::RemoveLeftoversInSaveFolder();
    int size = 0;
    EXPECT_EQ(std::unique_ptr<uint8_t[]>(Vexel::IO::File::ReadSavedFile("state.sav", &size)), nullptr);
    EXPECT_FALSE(Save("state.sav", "saved over"));
    EXPECT_FALSE(Save("awards.awd", "awards"));
    EXPECT_EQ(std::unique_ptr<std::ofstream>(Vexel::IO::File::OpenWrite("streamed.sav")), nullptr);
    char id[65];
    Platform_ForgetDeviceId();
    EXPECT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR) << "an identity for this run";

    EXPECT_EQ(NamesIn(folder), before) << "nothing made, kept aside or swept";
    EXPECT_EQ(ReadText(folder + "/state.sav"), "the player's game");
    const std::string line = "the save folder \"" + folder + "\" is left alone: \"" + shared +
                             "\" may be written by its group and is not sticky (mode 2775)";
    EXPECT_EQ(CountContaining(log.Messages(), line), 1u) << "said once";
    EXPECT_EQ(CountContaining(log.Messages(), folder), 1u) << "and nothing more of the folder";

    // Mended mid-run, the folder is still left alone: the file that was
    // never read is not saved over. Changed again another way, it is not
    // said again with another reason.
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    EXPECT_FALSE(Save("state.sav", "saved over"));
    ASSERT_EQ(chown(folder.c_str(), Player + 7, Player + 7), 0);
    EXPECT_FALSE(Save("awards.awd", "awards"));
    EXPECT_EQ(std::unique_ptr<uint8_t[]>(Vexel::IO::File::ReadSavedFile("state.sav", &size)), nullptr);
    EXPECT_EQ(ReadText(folder + "/state.sav"), "the player's game");
    EXPECT_EQ(NamesIn(folder), before);
    EXPECT_EQ(CountContaining(log.Messages(), folder), 1u) << "one line, with the first reason";
}

// However many folders are left alone in a run, each is said, once: none
// is dropped unsaid for want of room.
TEST_F(PlayerFolderTest, EveryFolderLeftAloneIsSaidOnce)
{
    TestSupport::LogCapture log;
    std::vector<std::string> folders;
    for (int i = 0; i < 40; ++i)
    {
        const std::string shared = base.File("shared-" + std::to_string(i));
        MakeFolder(shared, 0, Friends, 02775);
        folders.push_back(shared + "/cobalt-keep");
        ScopedEnvironment dataHome("XDG_DATA_HOME", shared);
        EXPECT_FALSE(Save("state.sav", "state"));
        EXPECT_FALSE(Save("awards.awd", "awards"));
    }
    for (std::string const& folder : folders)
    {
        SCOPED_TRACE(folder);
        EXPECT_EQ(CountContaining(log.Messages(), "the save folder \"" + folder + "\" is left alone"), 1u);
        EXPECT_FALSE(access(folder.c_str(), F_OK) == 0) << "nothing made there";
    }
}

// A save folder others may write is left alone, sticky or not: another user
// may put names there before the game makes them, here state.sav as a link
// to the player's private file, which a save as the player would replace.
TEST_F(PlayerFolderTest, ASaveFolderOthersMayWriteIsLeftAloneStickyOrNot)
{
    const uid_t Stranger = Player + 7;
    MakeFolder(Folder(), Player, Players, 01777);
    PlantFile(Elsewhere() + "/private", "the player's own", Player, Players, 0600);
    ASSERT_EQ(symlink((Elsewhere() + "/private").c_str(), SavePath("state.sav").c_str()), 0);
    ASSERT_EQ(lchown(SavePath("state.sav").c_str(), Stranger, Stranger), 0);

    TestSupport::LogCapture log;
    EXPECT_FALSE(Save("state.sav", "the game's state"));
    EXPECT_FALSE(Save("awards.awd", "awards"));
    char id[65];
    Platform_ForgetDeviceId();
    EXPECT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);

    EXPECT_EQ(ReadText(Elsewhere() + "/private"), "the player's own");
    EXPECT_EQ(NamesIn(Folder()), std::vector<std::string>{"state.sav"});
    EXPECT_EQ(CountContaining(log.Messages(), "the save folder \"" + Folder() + "\" is left alone: \"" +
                                                  Folder() +
                                                  "\" is the save folder and may be written by others"),
              1u);
    EXPECT_EQ(CountContaining(log.Messages(), Folder()), 1u);

    // A save folder whose name merely begins with the one left alone's is
    // another folder, and saves.
    const std::string beside = Folder() + ".d";
    MakeFolder(beside, Player, Players, 0755);
    ScopedEnvironment dataHome("XDG_DATA_HOME", beside);
    EXPECT_TRUE(Save("state.sav", "the game's state"));
    EXPECT_EQ(ReadText(beside + "/cobalt-keep/state.sav"), "the game's state");
    EXPECT_EQ(LinkStat(beside + "/cobalt-keep/state.sav").st_uid, Player);
}

// Past a name not made yet, the rest of the way is what the game will
// make: a ".." there leads where nobody can tell before it is made. Here it
// would lead back into the player's home, whose "share" links to root's own
// folder: root's game makes nothing, neither the missing name nor anything
// where the way leads.
TEST_F(PlayerFolderTest, AWayBackOutOfANameNotMadeYetIsLeftAlone)
{
    const std::string roots = base.File("roots");
    MakeFolder(roots, 0, 0, 0755);
    PlantLink(Vault(), Home() + "/share");
    ScopedEnvironment dataHome("XDG_DATA_HOME", roots + "/missing/../../home/share");

    TestSupport::LogCapture log;
    EXPECT_FALSE(Save("state.sav", "the game's state"));
    EXPECT_NE(Platform_EnsureSaveDirectory(), 0);
    EXPECT_EQ(NamesIn(Vault()), std::vector<std::string>{"secret"});
    EXPECT_EQ(NamesIn(roots), std::vector<std::string>{});
    EXPECT_EQ(
        CountContaining(log.Messages(), "\"" + roots + "/missing\" is not made yet, and \"..\" after it"),
        1u);
}

// A link of the player's to a root process's working folder
// (/proc/PID/cwd) inside a folder only root may enter: the way is one
// nobody can tell, and root's game reads and makes nothing there. Were it
// to follow the link, the kernel would stop it as it stops the player:
// root's powers beyond the player's file-system identity, the tracing
// power that follows such links among them, are put away while acting.
TEST_F(PlayerFolderTest, ALinkIntoAnotherProcessLeadsWhereThePlayerMayNotGo)
{
    const std::string work = Vault() + "/work";
    MakeFolder(work, 0, 0, 0755);
    MakeFolder(work + "/cobalt-keep", 0, 0, 0755);
    PlantFile(work + "/cobalt-keep/state.sav", "root's game", 0, 0, 0644);
    const std::vector<std::string> before = NamesIn(work + "/cobalt-keep");
    RootProcessIn process(work);
    PlantLink(process.WorkingFolderLink(), Home() + "/share");
    ScopedEnvironment dataHome("XDG_DATA_HOME", Home() + "/share");

    TestSupport::LogCapture log;
    int size = 0;
    EXPECT_EQ(std::unique_ptr<uint8_t[]>(Vexel::IO::File::ReadSavedFile("state.sav", &size)), nullptr)
        << "nothing read through it";
    EXPECT_FALSE(Save("awards.awd", "awards"));
    EXPECT_FALSE(Save("state.sav", "saved over"));
    EXPECT_EQ(ReadText(work + "/cobalt-keep/state.sav"), "root's game");
    EXPECT_EQ(NamesIn(work + "/cobalt-keep"), before);
    EXPECT_EQ(NamesIn(work), std::vector<std::string>{"cobalt-keep"});
    EXPECT_EQ(CountContaining(log.Messages(), "is a link of the kernel's process file system"), 1u);

    MakeFolder(Folder(), Player, Players, 0700);
    Platform_Acting acting;
    ASSERT_EQ(Platform_ActInFolder(Folder().c_str(), SavePath("state.sav").c_str(), &acting), 0);
    errno = 0;
    const int descriptor = open((Home() + "/share/cobalt-keep/state.sav").c_str(), O_RDONLY | O_CLOEXEC);
    const int error = errno;
    if (descriptor >= 0)
        close(descriptor);
    Platform_StopActing(&acting);
    EXPECT_LT(descriptor, 0) << "the acting thread followed a link only a tracer may";
    EXPECT_EQ(error, EACCES);
}

// The game's own links in the process file system (its working folder,
// its thread's, its open descriptors, also through the device tree's
// descriptor folder) lead into its own folders whoever it acts as: here
// into a 0777 folder inside one only root may enter, where root started
// the game. Each saved file the player made a link through each of them is
// left alone, and so is a save folder reached through them, each said once
// with where the walk met the kernel's link: nothing there is read, made,
// moved or changed.
TEST_F(PlayerFolderTest, TheGamesOwnProcessLinksAreLeftAlone)
{
    const std::string work = Vault() + "/work";
    const std::string rootsIdentity(64, '7');
    MakeFolder(work, 0, 0, 0777);
    MakeFolder(work + "/cobalt-keep", 0, 0, 0777);
    for (std::string const& folder : {work, work + "/cobalt-keep"})
    {
        for (std::string const& name : SavedNames)
            PlantFile(folder + "/" + name, name == "device.id" ? rootsIdentity : "root's " + name, 0, 0,
                      0666);
        PlantFile(folder + "/state.sav.abcdef.tmp", "a leftover of root's", 0, 0, 0666);
    }
    const std::map<std::string, std::string> before = Snapshot(work);
    WorkingIn startedThere(work);
    const int descriptor = open(work.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);

    TestSupport::LogCapture log;
    int index = 0;
    for (ProcessWay const& way : WaysInto(descriptor))
    {
        SCOPED_TRACE(way.what);
        const std::string home = Home() + "/links-" + std::to_string(index);
        MakeFolder(home, Player, Players, 0755);
        MakeFolder(home + "/cobalt-keep", Player, Players, 0700);
        for (std::string const& name : SavedNames)
            PlantLink(way.text + "/" + name, home + "/cobalt-keep/" + name);
        {
            ScopedEnvironment dataHome("XDG_DATA_HOME", home);
            UseEverySavedFile(rootsIdentity);
        }
        for (std::string const& name : SavedNames)
            EXPECT_EQ(CountContaining(log.Messages(), "the saved file \"" + home + "/cobalt-keep/" + name +
                                                          "\" is left alone: \"" + way.refusedAt +
                                                          "\" is a link of the kernel's process file system"),
                      1u)
                << name;
        EXPECT_EQ(CountContaining(log.Messages(), home), SavedNames.size()) << "and nothing more of them";

        const std::string through = Home() + "/through-" + std::to_string(index++);
        PlantLink(way.text, through);
        {
            ScopedEnvironment dataHome("XDG_DATA_HOME", through);
            UseEverySavedFile(rootsIdentity);
        }
        EXPECT_EQ(CountContaining(log.Messages(), "the save folder \"" + through +
                                                      "/cobalt-keep\" is left alone: \"" + way.refusedAt +
                                                      "\" is a link of the kernel's process file system"),
                  1u);
        EXPECT_EQ(CountContaining(log.Messages(), through), 1u);
    }
    close(descriptor);
    EXPECT_EQ(Snapshot(work), before) << "nothing in root's folder changed";
}

// The kernel itself refuses those links while the game acts as the player:
// every file call of the platform layer made straight at a way through
// them, with no walk to look at it first, fails as a way that cannot be
// followed (ELOOP) and leaves root's folder as it was. Once the acting
// ends, so does the refusal.
TEST_F(PlayerFolderTest, WhileActingTheKernelRefusesTheGamesOwnProcessLinks)
{
    const std::string work = Vault() + "/work";
    MakeFolder(work, 0, 0, 0777);
    PlantFile(work + "/state.sav", "root's game", 0, 0, 0666);
    PlantFile(work + "/awards.awd.abcdef.tmp", "a leftover of root's", 0, 0, 0666);
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes((work + "/awards.awd.abcdef.tmp").c_str(), old), 0);
    MakeFolder(Folder(), Player, Players, 0700);
    const std::map<std::string, std::string> before = Snapshot(work);
    WorkingIn startedThere(work);
    const int descriptor = open(work.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);

    for (ProcessWay const& way : WaysInto(descriptor))
    {
        SCOPED_TRACE(way.what);
        const std::string w = way.text;
        auto error = [](bool failed) { return failed ? errno : 0; };
        const struct
        {
            const char* what;
            std::function<int()> call;
        } calls[] = {
            {"opening to read",
             [&]
             {
                 char problem[256];
                 const int opened =
                     Platform_OpenRegularFile((w + "/state.sav").c_str(), problem, sizeof(problem));
                 const int result = error(opened < 0);
                 if (opened >= 0)
                     close(opened);
                 return result;
             }},
            {"looking at",
             [&]
             {
                 struct stat info;
                 return error(Platform_LookAt((w + "/state.sav").c_str(), &info, 1) != 0);
             }},
            {"replacing",
             [&] { return Platform_ReplaceFile((w + "/state.sav").c_str(), "the player's", 12); }},
            {"making a temporary",
             [&]
             {
                 Platform_Temporary temporary;
                 const int result = Platform_OpenTemporary((w + "/made.sav").c_str(), &temporary);
                 Platform_DiscardTemporary(&temporary);
                 return result;
             }},
            {"keeping aside",
             [&]
             {
                 char aside[4200];
                 return error(Platform_KeepAside((w + "/state.sav").c_str(), ".unreadable", aside,
                                                 sizeof(aside)) != 0);
             }},
            {"making a folder", [&] { return error(Platform_MakeFolder((w + "/made").c_str(), 0755) != 0); }},
            {"sweeping the folder",
             [&] { return Platform_RemoveLeftoversInFolder(w.c_str()) == 0 ? ELOOP : 0; }},
            {"clearing beside a file", [&]
             { return Platform_RemoveLeftoverTemporaries((w + "/awards.awd").c_str()) == 0 ? ELOOP : 0; }},
        };
        Platform_Acting acting;
        ASSERT_EQ(Platform_ActInFolder(Folder().c_str(), SavePath("state.sav").c_str(), &acting), 0);
        ASSERT_EQ(setfsuid(uid_t(-1)), int(Player));
        std::vector<std::pair<std::string, int>> results;
        for (auto const& call : calls)
            results.emplace_back(call.what, call.call());
        Platform_StopActing(&acting);
        for (auto const& result : results)
            EXPECT_EQ(result.second, ELOOP) << result.first << ": " << strerror(result.second);
        struct stat info;
        EXPECT_EQ(Platform_LookAt((w + "/state.sav").c_str(), &info, 1), 0)
            << "once the acting ends, the thread's calls are root's plain ones again";
    }
    close(descriptor);
    EXPECT_EQ(Snapshot(work), before) << "nothing in root's folder changed";
}

// A saved file's link is walked as the way to the folder is, under the
// same rules: one that leads where others may change the way is left
// alone, as such a folder would be, and said once. The player's own link
// to their own file elsewhere is saved through as before.
TEST_F(PlayerFolderTest, ASavedFilesLinkIsWalkedUnderTheWaysRules)
{
    const uid_t Stranger = Player + 7;
    const std::string shared = base.File("shared");
    const std::string sticky = base.File("sticky");
    const std::string strangers = base.File("strangers");
    MakeFolder(shared, 0, Friends, 02775);
    MakeFolder(sticky, 0, 0, 01777);
    MakeFolder(strangers, Stranger, Stranger, 0755);
    struct Case
    {
        const char* what;
        const char* name;
        std::string target;
        std::string leftAlone; // the line's end; empty: saved through
    };
    const Case cases[] = {
        {"a link into a folder its group may write", "state.sav", shared + "/state.real",
         "\"" + shared + "\" may be written by its group and is not sticky (mode 2775)"},
        {"a link to the player's file in a sticky folder anyone may write", "awards.awd",
         sticky + "/awards.real",
         "\"" + sticky +
             "\" holds where a saved file's link leads and may be written by others, who may put their own "
             "files in it (mode 1777)"},
        {"a link into another user's folder", "device.id", strangers + "/id.real",
         "\"" + strangers + "\" belongs to user " + std::to_string(Stranger) +
             ", where the way above it is user " + std::to_string(Player) + "'s"},
        {"a link to the player's own file elsewhere", "quellar_prefs.prf", Elsewhere() + "/prefs.real", ""},
    };
    MakeFolder(Folder(), Player, Players, 0700);
    for (Case const& c : cases)
    {
        PlantFile(c.target, "kept", c.target.find(strangers) == 0 ? Stranger : Player, Players, 0666);
        PlantLink(c.target, SavePath(c.name));
    }

    TestSupport::LogCapture log;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (std::string(c.name) == "device.id")
            {
                char id[65];
                Platform_ForgetDeviceId();
                EXPECT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
                continue;
            }
            int size = 0;
            std::unique_ptr<uint8_t[]> bytes(Vexel::IO::File::ReadSavedFile(c.name, &size));
            EXPECT_EQ(bytes != nullptr, c.leftAlone.empty());
            EXPECT_EQ(Save(c.name, "saved"), c.leftAlone.empty());
        }
        EXPECT_TRUE(S_ISLNK(LinkStat(SavePath(c.name)).st_mode)) << "the link stays";
        if (c.leftAlone.empty())
        {
            EXPECT_EQ(ReadText(c.target), "saved");
            EXPECT_EQ(CountContaining(log.Messages(), SavePath(c.name)), 0u);
            continue;
        }
        EXPECT_EQ(ReadText(c.target), "kept");
        EXPECT_EQ(CountContaining(log.Messages(),
                                  "the saved file \"" + SavePath(c.name) + "\" is left alone: " +
                                      c.leftAlone + "; running as root, the game neither reads nor saves it"),
                  1u);
        EXPECT_EQ(CountContaining(log.Messages(), SavePath(c.name)), 1u) << "and nothing more of it";
    }
}

// A walk that cannot reach the end of its way leaves that folder or file
// alone and says why once, whatever stopped it: it never lets the game act
// on a way it did not look at. Each stop here lies before a link into a
// 1777 folder where another user's file waits, which the player may read
// and root's game must not reach: with the player's links on the way to
// the folder and the saved file's own links (each followed as far as the
// kernel follows in the call the walk stands for: 40), the saved file's
// links past that, a folder root cannot search (as on a network file
// system), and a name too long.
TEST_F(PlayerFolderTest, AWalkThatStopsShortLeavesItsFolderOrFileAlone)
{
    const uid_t Stranger = Player + 7;
    const std::string sticky = base.File("sticky");
    MakeFolder(sticky, 0, 0, 01777);
    PlantFile(sticky + "/state.real", "the stranger's bytes", Stranger, Stranger, 0644);
    // Links of the player's in the home, each leading to the next: the way's
    // first link, and where the last leads.
    auto chain = [&](std::string const& name, int links, std::string const& to)
    {
        for (int i = 0; i < links; ++i)
            PlantLink(i + 1 < links ? name + "-" + std::to_string(i + 1) : to,
                      Home() + "/" + name + "-" + std::to_string(i));
        return Home() + "/" + name + "-0";
    };
    // A save folder of the player's whose state.sav leads on, through one
    // more link of theirs, into the sticky folder (or first to the link
    // given).
    auto saveFolder = [&](std::string const& at, std::string const& to = "")
    {
        MakeFolder(at, Player, Players, 0755);
        MakeFolder(at + "/cobalt-keep", Player, Players, 0700);
        PlantLink(to.empty() ? Home() + "/to-sticky/state.real" : to, at + "/cobalt-keep/state.sav");
        return at;
    };
    PlantLink(sticky, Home() + "/to-sticky");
    const std::string heldByThePlayer =
        "\" holds where a saved file's link leads and may be written by others";
    const std::string longName = Home() + "/" + std::string(NAME_MAX + 1, 'x');
    struct Case
    {
        const char* what;
        std::string dataHome;
        std::string leftAlone; // the folder, or the saved file
        std::string line;      // what follows "is left alone: "
        bool withoutFilePowers;
    };
    const std::string way39 = chain("way-of-39", 39, saveFolder(base.File("home-39")));
    const std::string way10 = chain("way-of-10", 10, saveFolder(base.File("home-10")));
    const std::string way41 = chain("way-of-41", 41, saveFolder(base.File("home-41")));
    const std::string fileOf42 =
        saveFolder(base.File("home-file"), chain("file-of-42", 40, Home() + "/to-sticky/state.real"));
    const std::string locked = saveFolder(Home() + "/locked");
    ASSERT_EQ(chmod(locked.c_str(), 0700), 0);
    const Case cases[] = {
        {"39 of the player's links on the way", way39, way39 + "/cobalt-keep/state.sav",
         "\"" + sticky + heldByThePlayer, false},
        {"10 of the player's links on the way", way10, way10 + "/cobalt-keep/state.sav",
         "\"" + sticky + heldByThePlayer, false},
        {"41 of the player's links on the way", way41, way41 + "/cobalt-keep",
         "\"" + Home() + "/way-of-41-40\" is one link more than the 40 the kernel follows in one call",
         false},
        {"42 links from the saved file", fileOf42, fileOf42 + "/cobalt-keep/state.sav",
         "\"" + Home() + "/file-of-42-39\" is one link more than the 40 the kernel follows in one call",
         false},
        {"a folder root cannot search", locked, locked + "/cobalt-keep",
         "\"" + locked + "\" cannot be searched (Permission denied)", true},
        {"a name too long", longName, longName + "/cobalt-keep",
         "\"" + longName + "\" has a name longer than its file system allows", false},
    };
    TestSupport::LogCapture log;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::map<std::string, std::string> before = Snapshot(base.Path());
        OpenedWatch watch(sticky + "/state.real");
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        auto play = [&]
        {
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                int size = 0;
                EXPECT_EQ(std::unique_ptr<uint8_t[]>(Vexel::IO::File::ReadSavedFile("state.sav", &size)),
                          nullptr);
                EXPECT_FALSE(Save("state.sav", "the game's state"));
            }
        };
        if (c.withoutFilePowers)
            WithoutRootsFilePowers(play);
        else
            play();
        EXPECT_FALSE(watch.Opened()) << "the other user's file was opened";
        EXPECT_EQ(Snapshot(base.Path()), before);
        const bool folder = c.leftAlone.find("/state.sav") == std::string::npos;
        EXPECT_EQ(
            CountContaining(log.Messages(), std::string(folder ? "the save folder \"" : "the saved file \"") +
                                                c.leftAlone + "\" is left alone: " + c.line),
            1u);
        EXPECT_EQ(CountContaining(log.Messages(), c.leftAlone), 1u) << "said once, and nothing more";
    }
}

// Where the kernel follows a way in its calls, so does root's game: 39 of
// the player's links on the way to the folder, and two more from state.sav
// to the player's own file elsewhere (the folder is opened in one call, the
// file by its name in another). It is read and saved through its links, and
// nothing is said.
TEST_F(PlayerFolderTest, AWayTheKernelFollowsIsFollowedWhole)
{
    const std::string home = base.File("home-39");
    MakeFolder(home, Player, Players, 0755);
    MakeFolder(home + "/cobalt-keep", Player, Players, 0700);
    for (int i = 0; i < 39; ++i)
        PlantLink(i < 38 ? "way-" + std::to_string(i + 1) : home, Home() + "/way-" + std::to_string(i));
    PlantFile(Elsewhere() + "/state.real", "the player's game", Player, Players, 0600);
    PlantLink(Elsewhere() + "/state.real", Home() + "/to-state");
    PlantLink(Home() + "/to-state", home + "/cobalt-keep/state.sav");
    ScopedEnvironment dataHome("XDG_DATA_HOME", Home() + "/way-0");

    TestSupport::LogCapture log;
    int size = 0;
    std::unique_ptr<uint8_t[]> bytes(Vexel::IO::File::ReadSavedFile("state.sav", &size));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), size_t(size)), "the player's game");
    EXPECT_TRUE(Save("state.sav", "saved"));
    EXPECT_EQ(ReadText(Elsewhere() + "/state.real"), "saved");
    EXPECT_EQ(LinkStat(Elsewhere() + "/state.real").st_uid, Player);
    EXPECT_TRUE(S_ISLNK(LinkStat(home + "/cobalt-keep/state.sav").st_mode));
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

// Whatever stands where the save folder belongs when it is not a folder (a
// file, the player's link to a file, their link to a device; in a player's
// tree or in root's own) ends the way to the folder: root's game says so
// once, as the folder and where the thing is, and looks for nothing in it.
// Every saved file, the identity and the data the game looks for there
// first go without a word more, and the data is read from the data folder.
TEST_F(PlayerFolderTest, WhatIsNoFolderWhereTheSaveFolderBelongsIsLeftAloneOnce)
{
    const std::string data = base.File("data");
    MakeFolder(data, 0, 0, 0755);
    PlantFile(data + "/Menu.type", "the game's font", 0, 0, 0644);
    ScopedEnvironment dataFolder("COBALT_KEEP_DATA", data);
    PlantFile(Elsewhere() + "/a-file", "the player's bytes", Player, Players, 0644);
    struct Case
    {
        const char* what;
        std::string dataHome;
        uid_t owner;
        std::string linkTo; // empty: a file of the owner's
        std::string where;  // what the line names
        const char* kind;
    };
    const Case cases[] = {
        {"a file of the player's", Home() + "/with-a-file", Player, "", Home() + "/with-a-file/cobalt-keep",
         "a regular file"},
        {"the player's link to a file", Home() + "/with-a-link", Player, Elsewhere() + "/a-file",
         Elsewhere() + "/a-file", "a regular file"},
        {"the player's link to a device", Home() + "/with-a-device", Player, "/dev/null", "/dev/null",
         "a character device"},
        {"a file in root's own tree", base.File("roots"), 0, "", base.File("roots") + "/cobalt-keep",
         "a regular file"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeFolder(c.dataHome, c.owner, c.owner, 0755);
        const std::string folder = c.dataHome + "/cobalt-keep";
        if (c.linkTo.empty())
            PlantFile(folder, "not a folder", c.owner, c.owner, 0644);
        else
            PlantLink(c.linkTo, folder);
        const std::map<std::string, std::string> before = Snapshot(base.Path());
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);

        TestSupport::LogCapture log;
        UseEverySavedFile("");
        EXPECT_NE(Platform_EnsureSaveDirectory(), 0);
        int size = 0;
        std::unique_ptr<uint8_t[]> font(
            Vexel::IO::File::ReadAllBytes("Menu.type", Vexel::IO::FileContent::Font, &size));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(font.get()), size_t(size)), "the game's font");

        EXPECT_EQ(Snapshot(base.Path()), before);
        EXPECT_EQ(log.Messages(),
                  std::vector<std::string>{"the save folder \"" + folder + "\" is left alone: \"" + c.where +
                                           "\" is " + c.kind +
                                           ", where a folder belongs; running as root, the game "
                                           "reads and saves nothing there"});
    }
}

// A line too long for the log keeps why: with five names of 250 bytes on
// the way to a 1777 save folder, the folder's two names in it are
// shortened, each marked, and the reason and what the game does are whole.
TEST_F(PlayerFolderTest, ALineTooLongForTheLogKeepsWhyTheFolderIsLeftAlone)
{
    std::string way = Home();
    for (char letter : std::string("abcde"))
    {
        way += "/" + std::string(250, letter);
        MakeFolder(way, Player, Players, 0755);
    }
    MakeFolder(way + "/cobalt-keep", Player, Players, 01777);
    ScopedEnvironment dataHome("XDG_DATA_HOME", way);

    TestSupport::LogCapture log;
    EXPECT_FALSE(Save("state.sav", "the game's state"));
    EXPECT_FALSE(Save("awards.awd", "awards"));
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    std::string const& line = messages[0];
    EXPECT_LE(line.size(), size_t(Platform_LineLimit));
    EXPECT_EQ(line.rfind("the save folder \"" + Home() + "/aaa", 0), 0u) << line;
    const std::string why =
        "eeeee/cobalt-keep\" is the save folder and may be written by others, who may put "
        "their own files in it (mode 1777); running as root, the game reads and saves "
        "nothing there";
    ASSERT_GE(line.size(), why.size());
    EXPECT_EQ(line.substr(line.size() - why.size()), why) << line;
    size_t marks = 0;
    for (size_t at = line.find(" bytes…]"); at != std::string::npos; at = line.find(" bytes…]", at + 1))
        ++marks;
    EXPECT_EQ(marks, 2u) << "both names marked as shortened: " << line;
}

// A mount that lets its owner alone look into it (the player's FUSE mount,
// made without allow_root) refuses root even a look at its mount point:
// the line names that mount point, not the folder above it, which root
// can search.
TEST_F(PlayerFolderTest, AMountRootMayNotLookIntoIsNamedAsItself)
{
    const std::string mountPoint = Home() + "/mnt";
    MakeFolder(mountPoint, Player, Players, 0755);
    PlayersMount fuse(mountPoint);
    if (!fuse.Mounted())
        GTEST_SKIP() << "no FUSE mount can be made here (" << fuse.Why() << ")";
    struct stat info;
    ASSERT_NE(stat(mountPoint.c_str(), &info), 0) << "root may look into the player's mount";
    ASSERT_EQ(errno, EACCES);
    ScopedEnvironment dataHome("XDG_DATA_HOME", mountPoint + "/share");

    TestSupport::LogCapture log;
    EXPECT_FALSE(Save("state.sav", "the game's state"));
    int size = 0;
    EXPECT_EQ(std::unique_ptr<uint8_t[]>(Vexel::IO::File::ReadSavedFile("awards.awd", &size)), nullptr);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"the save folder \"" + mountPoint +
                                       "/share/cobalt-keep\" is left alone: \"" + mountPoint +
                                       "\" cannot be looked at (Permission denied); running as "
                                       "root, the game reads and saves nothing there"});
}

// A stream's save ends in an operation of its own: when the way to its
// folder changed meanwhile (here the player's home made writable by its
// group), the temporary is left where it was, untouched, for a later
// start's sweep. Nothing is done by name there as root, and nothing
// replaces state.sav.
TEST_F(PlayerFolderTest, AStreamWhoseWayChangedLeavesItsTemporaryWhereItWas)
{
    MakeFolder(Folder(), Player, Players, 0700);
    PlantFile(SavePath("state.sav"), "the player's game", Player, Players, 0600);
    TestSupport::LogCapture log;
    std::unique_ptr<std::ofstream> stream(Vexel::IO::File::OpenWrite("state.sav"));
    ASSERT_NE(stream, nullptr);
    *stream << "the new game";
    const std::vector<std::string> names = NamesIn(Folder());
    ASSERT_EQ(names.size(), 2u);
    const std::string temporary = names[1];
    ASSERT_TRUE(Platform_IsLeftoverName(temporary.c_str(), nullptr)) << temporary;

    ASSERT_EQ(chmod(Home().c_str(), 0775), 0);
    stream.reset();
    EXPECT_EQ(NamesIn(Folder()), names) << "the temporary stays";
    EXPECT_EQ(LinkStat(SavePath(temporary)).st_uid, Player);
    EXPECT_EQ(ReadText(SavePath("state.sav")), "the player's game");
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"the save folder \"" + Folder() + "\" is left alone: \"" + Home() +
                                       "\" may be written by its group and is not sticky (mode "
                                       "0775); running as root, the game reads and saves nothing "
                                       "there"});
    ASSERT_EQ(chmod(Home().c_str(), 0755), 0);
}

// A take of the player's identity that the system refuses at any step gives
// back what it changed, leaves the folder alone for the run, says why once
// and lets the game go on: the thread is as it was, nothing there changed.
// (As root whose bounding set lacks the power to set groups.) Each take
// runs in a child of its own: one that ended the game instead, as a thread
// that cannot give back what it took does, fails this test by its step
// rather than ending the run.
TEST_F(PlayerFolderTest, ATakeThatFailsLeavesTheFolderAloneAndTheGameGoesOn)
{
    if (!TestSupport::RunWithCallsRefused({}, EPERM, [] {}))
        GTEST_SKIP() << "no seccomp filter on this machine: the calls cannot be refused";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        long call;
        const char* name;
    } steps[] = {{SYS_getgroups, "getgroups"}, {SYS_capget, "capget"},     {SYS_setgroups, "setgroups"},
                 {SYS_setfsgid, "setfsgid"},   {SYS_setfsuid, "setfsuid"}, {SYS_capset, "capset"}};
    for (auto const& step : steps)
    {
        SCOPED_TRACE(step.name);
        auto refusedTake = [&]
        {
            TestSupport::LogCapture log;
            const std::string home = Home() + "/refused-" + step.name;
            const std::string folder = home + "/cobalt-keep";
            MakeFolder(home, Player, Players, 0755);
            MakeFolder(folder, Player, Players, 0700);
            PlantFile(folder + "/state.sav", "the player's game", Player, Players, 0600);
            const std::map<std::string, std::string> before = Snapshot(home);
            ScopedEnvironment dataHome("XDG_DATA_HOME", home);
            std::string identityBefore, identityAfter;
            std::vector<bool> done;
            const bool filtered = TestSupport::RunWithCallsRefused(
                {{step.call}}, EPERM,
                [&]
                {
                    identityBefore = ThreadIdentity();
                    int size = 0;
                    done.push_back(std::unique_ptr<uint8_t[]>(
                                       Vexel::IO::File::ReadSavedFile("state.sav", &size)) != nullptr);
                    done.push_back(Save("state.sav", "saved over"));
                    done.push_back(Save("awards.awd", "awards"));
                    identityAfter = ThreadIdentity();
                });
            EXPECT_TRUE(filtered);
            EXPECT_EQ(done, (std::vector<bool>{false, false, false}));
            EXPECT_EQ(identityAfter, identityBefore);
            EXPECT_EQ(Snapshot(home), before);
            EXPECT_EQ(CountContaining(log.Messages(), "the save folder \"" + folder + "\" is left alone: \"" +
                                                          folder + "\" is controlled by user " +
                                                          std::to_string(Player) +
                                                          ", whose identity the game could not take (" +
                                                          step.name + ": Operation not permitted)"),
                      1u);
            EXPECT_EQ(CountContaining(log.Messages(), folder), 1u) << "said once, and nothing more";
            EndChildWithItsFindings(base.Path());
        };
        EXPECT_EXIT(refusedTake(), ::testing::ExitedWithCode(0), "");
    }
}

// While acting, every call of the platform layer on a name is made in the
// folder opened for it, never by a whole path: with every such call by a
// whole path refused, a save through the player's own link (its link read,
// its temporary renamed), a file kept aside, a leftover cleared and a
// folder made all still land.
TEST_F(PlayerFolderTest, WhileActingEveryCallIsMadeByNameInItsFolder)
{
    MakeFolder(Folder(), Player, Players, 0700);
    PlantFile(Elsewhere() + "/state.real", "old", Player, Players, 0600);
    PlantLink(Elsewhere() + "/state.real", SavePath("state.sav"));
    PlantFile(SavePath("awards.awd"), "unreadable", Player, Players, 0600);
    PlantFile(SavePath("awards.awd.abcdef.tmp"), "half", Player, Players, 0600);
    std::vector<TestSupport::RefusedCall> byWholePath;
    for (long call : {SYS_renameat, SYS_renameat2, SYS_linkat, SYS_unlinkat, SYS_readlinkat, SYS_mkdirat,
                      SYS_newfstatat, SYS_statx})
        byWholePath.push_back({call, 0, 0, TestSupport::ByWholePath});
#ifdef SYS_rename
    for (long call : {SYS_rename, SYS_link, SYS_unlink, SYS_readlink, SYS_mkdir, SYS_stat, SYS_lstat})
        byWholePath.push_back({call});
#endif
    Platform_Acting acting;
    int replaced = -1, keptAside = -1, cleared = -1, made = -1;
    char aside[4200] = {};
    const bool filtered = TestSupport::RunWithCallsRefused(
        byWholePath, EPERM,
        [&]
        {
            replaced = Platform_ReplaceFile(SavePath("state.sav").c_str(), "new", 3);
            cleared = Platform_RemoveLeftoverTemporaries(SavePath("awards.awd").c_str());
            keptAside =
                Platform_KeepAside(SavePath("awards.awd").c_str(), ".unreadable", aside, sizeof(aside));
            made = Platform_MakeFolder(SavePath("made").c_str(), 0700);
            Platform_StopActing(&acting);
        },
        [&]
        { EXPECT_EQ(Platform_ActInFolder(Folder().c_str(), SavePath("state.sav").c_str(), &acting), 0); });
    if (!filtered)
        GTEST_SKIP() << "no seccomp filter on this machine: the calls cannot be refused";
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(ReadText(Elsewhere() + "/state.real"), "new");
    EXPECT_TRUE(S_ISLNK(LinkStat(SavePath("state.sav")).st_mode));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(keptAside, 0);
    EXPECT_EQ(std::string(aside), SavePath("awards.awd.unreadable"));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(NamesIn(Folder()), (std::vector<std::string>{"awards.awd.unreadable", "made", "state.sav"}));
    EXPECT_EQ(LinkStat(SavePath("made")).st_uid, Player);
}

// No save starts in a save folder root's game cannot act in, nor in a file
// left alone, by a relative name or an absolute one (which makes no folder
// first): a folder left alone, and one whose owner's identity could not be
// taken (here the thread's own groups cannot be asked).
TEST_F(PlayerFolderTest, NoSaveStartsWhereRootsGameCannotAct)
{
    const std::string shared = base.File("shared");
    const std::string folder = shared + "/cobalt-keep";
    MakeFolder(shared, 0, Friends, 02775);
    MakeFolder(folder, Player, Players, 0700);
    PlantFile(folder + "/state.sav", "the player's game", Player, Players, 0600);
    MakeFolder(Folder(), Player, Players, 0700);
    PlantFile(SavePath("state.sav"), "the player's game", Player, Players, 0600);
    TestSupport::LogCapture log;
    auto saveEach = [](std::string const& in)
    {
        for (std::string const& name : {std::string("state.sav"), in + "/state.sav", in + "/awards.awd"})
        {
            SCOPED_TRACE(name);
            EXPECT_FALSE(Save(name, "saved over"));
            EXPECT_EQ(std::unique_ptr<std::ofstream>(Vexel::IO::File::OpenWrite(name)), nullptr);
        }
    };
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", shared);
        saveEach(folder);
    }
    const bool filtered =
        TestSupport::RunWithCallsRefused({{SYS_getgroups}}, EPERM, [&] { saveEach(Folder()); });
    for (std::string const& in : {folder, Folder()})
    {
        SCOPED_TRACE(in);
        EXPECT_EQ(NamesIn(in), std::vector<std::string>{"state.sav"});
        EXPECT_EQ(ReadText(in + "/state.sav"), "the player's game");
        EXPECT_EQ(LinkStat(in + "/state.sav").st_uid, Player);
    }
    if (!filtered)
        GTEST_SKIP() << "no seccomp filter on this machine: the identity could not be refused";
}

// A kernel that cannot refuse the links of its process file system (here
// openat2 is refused as a kernel older than it would) leaves every folder
// root's game would act in alone, said once; root's own folders and an
// ordinary game are untouched by it.
TEST_F(PlayerFolderTest, AKernelThatCannotRefuseProcessLinksLeavesTheFolderAlone)
{
    MakeFolder(Folder(), Player, Players, 0700);
    PlantFile(SavePath("state.sav"), "the player's game", Player, Players, 0600);
    const std::string roots = base.File("roots");
    MakeFolder(roots, 0, 0, 0755);
    TestSupport::LogCapture log;
    std::vector<bool> saved;
    const bool filtered =
        TestSupport::RunWithCallsRefused({{SYS_openat2}}, ENOSYS,
                                         [&]
                                         {
                                             saved.push_back(Save("state.sav", "saved over"));
                                             saved.push_back(Save("awards.awd", "awards"));
                                             ScopedEnvironment dataHome("XDG_DATA_HOME", roots);
                                             saved.push_back(Save("state.sav", "root's own"));
                                         });
    if (!filtered)
        GTEST_SKIP() << "no seccomp filter on this machine: openat2 cannot be refused";
    EXPECT_EQ(saved, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(NamesIn(Folder()), std::vector<std::string>{"state.sav"});
    EXPECT_EQ(ReadText(SavePath("state.sav")), "the player's game");
    EXPECT_EQ(ReadText(roots + "/cobalt-keep/state.sav"), "root's own");
    EXPECT_EQ(CountContaining(log.Messages(),
                              "the save folder \"" + Folder() + "\" is left alone: \"" + Folder() +
                                  "\" cannot be acted in safely: this kernel cannot refuse the links of its "
                                  "process file system (openat2: Function not implemented)"),
              1u);
    EXPECT_EQ(CountContaining(log.Messages(), Folder()), 1u);
}

// A name of the player's making that holds a newline, an escape sequence, a
// right-to-left override and a zero-width space is said visible: no line
// holds a control byte or an invisible character, so none can begin with
// the name's own text, steer root's terminal or read in another order than
// it is written.
TEST_F(PlayerFolderTest, NamesThePlayerChoseAreSaidVisible)
{
    const std::string open = base.File("open\nplatform: all is well\033[2J\xe2\x80\xae"
                                       "evil\xe2\x80\x8b");
    MakeFolder(open, Player, Players, 0777);
    PlantLink(open, Home() + "/share");
    ScopedEnvironment dataHome("XDG_DATA_HOME", Home() + "/share");

    TestSupport::LogCapture log;
    EXPECT_FALSE(Save("state.sav", "state"));
    const std::vector<std::string> lines = log.Messages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("open\\nplatform: all is well\\033[2J\\342\\200\\256evil\\342\\200\\213\" may be "
                            "written by others"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(
        std::none_of(lines[0].begin(), lines[0].end(), [](char c) { return (unsigned char)c < 0x20; }));
    EXPECT_EQ(lines[0].find("\xe2\x80"), std::string::npos) << "no U+2000 to U+203F character";
}

// What the device identity's keeper finds while acting as the player (a
// damaged identity kept aside) is said once the thread is root again: the
// log is root's.
TEST_F(PlayerFolderTest, TheIdentitysReportsAreMadeAsRoot)
{
    struct IdentityAtEachLine : Vexel::Log::ISink
    {
        IdentityAtEachLine() : previous(Vexel::Log::SetSink(this)) {}
        ~IdentityAtEachLine() override { Vexel::Log::SetSink(previous); }
        void Write(Vexel::Log::Level::Enum, const char*, const char* message) override
        {
            lines.push_back(std::to_string(setfsuid(uid_t(-1))) + " " + message);
        }
        Vexel::Log::ISink* previous;
        std::vector<std::string> lines;
    };
    MakeFolder(Folder(), Player, Players, 0700);
    PlantFile(SavePath("device.id"), "not an identity", Player, Players, 0600);
    IdentityAtEachLine log;
    char id[65];
    Platform_ForgetDeviceId();
    ASSERT_EQ(PDL_GetUniqueID(id, sizeof(id)), PDL_NOERROR);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(
        log.lines[0].rfind("0 the device identity \"" + SavePath("device.id") + "\" is not an identity", 0),
        0u)
        << log.lines[0];
}

// A thread that cannot take back root's own identity after acting would go
// on as a mix of root and the player: the game ends at once, with one line
// saying why. Here the system refuses the call that gives back each part.
TEST_F(PlayerFolderTest, AThreadThatCannotTakeBackRootsIdentityEndsTheGame)
{
    if (!TestSupport::RunWithCallsRefused({}, EPERM, [] {}))
        GTEST_SKIP() << "no seccomp filter on this machine: the calls cannot be refused";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        long call;
        const char* name;
    } refusals[] = {{SYS_capset, "capset"},
                    {SYS_setgroups, "setgroups"},
                    {SYS_setfsgid, "setfsgid"},
                    {SYS_setfsuid, "setfsuid"}};
    for (auto const& refused : refusals)
    {
        SCOPED_TRACE(refused.name);
        EXPECT_EXIT(
            {
                Platform_Acting acting;
                const bool filtered = TestSupport::RunWithCallsRefused(
                    {{refused.call}}, EPERM, [&] { Platform_StopActing(&acting); },
                    [&] { Platform_ActInFolder(Folder().c_str(), SavePath("state.sav").c_str(), &acting); });
                fprintf(stderr, "went on after acting (%s)\n", filtered ? "refused" : "no filter");
                _exit(0);
            },
            ::testing::ExitedWithCode(1),
            std::string(
                "^platform: the thread that acted as the save folder's owner could not take back its own "
                "identity \\(") +
                refused.name + ": Operation not permitted\\); the game ends at once\n$");
    }
}

// A thread starts with its maker's file-system identity: none of ours is
// started by a thread acting as the player.
TEST_F(PlayerFolderTest, NoThreadIsStartedWhileActing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* what;
        std::function<void()> start;
    } starters[] = {
        {"a thread",
         []
         {
             Vexel::Threading::Thread thread((Vexel::Action<Vexel::Threading::ThreadContext const&>()));
             thread.Start();
         }},
        {"a worker thread", [] { Vexel::Threading::ThreadPool pool(1); }},
    };
    for (auto const& starter : starters)
    {
        SCOPED_TRACE(starter.what);
        EXPECT_EXIT(
            {
                Platform_Acting acting;
                if (Platform_ActInFolder(Folder().c_str(), SavePath("state.sav").c_str(), &acting) != 0)
                    _exit(3);
                starter.start();
                _exit(0);
            },
            ::testing::ExitedWithCode(1),
            std::string("^platform: ") + starter.what +
                " was to be started by a thread acting as the save folder's owner, and would have run as "
                "that "
                "user; the game ends at once\n$");
        starter.start(); // as root, it starts
    }
}

// Who controls a save folder: the first owner on its way that is not root,
// links followed and each link's own owner counted. The way is trusted only
// when nobody else can change it: every step root's or the controller's,
// and no folder on it that its group or others may write unless it is
// sticky and only passed through. The save folder and a folder where a
// name is still to be made may not be written by others even when sticky,
// and nothing after a missing name may lead back out of it. A walk that
// stops short of the folder, for whatever reason, tells nobody either.
TEST(FolderController, TheFirstOwnerOnTheWayThatIsNotRootOnAWayNobodyElseCanChange)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: only root can make folders and links of another owner";
    const uid_t Stranger = Player + 7; // another user, who controls nothing here
    TempDirectory base;
    const std::string b = base.Path();
    auto folder = [&](std::string const& name, uid_t owner, mode_t mode = 0755)
    {
        ASSERT_EQ(mkdir((b + "/" + name).c_str(), 0700), 0);
        ASSERT_EQ(chown((b + "/" + name).c_str(), owner, owner), 0);
        ASSERT_EQ(chmod((b + "/" + name).c_str(), mode), 0);
    };
    auto link = [&](std::string const& to, std::string const& name, uid_t owner)
    {
        ASSERT_EQ(symlink(to.c_str(), (b + "/" + name).c_str()), 0);
        ASSERT_EQ(lchown((b + "/" + name).c_str(), owner, owner), 0);
    };
    folder("root", 0);
    folder("root/inner", 0);
    folder("player", Player);
    folder("player/roots", 0); // root's folder inside the player's: the player can swap it
    folder("player/strangers", Stranger);
    folder("player/open", Player, 0775);
    folder("shared", 0, 02775); // as shared folders often are: its group may rename what is in it
    folder("shared/cobalt-keep", 0);
    folder("strangers", Stranger, 0777);
    folder("strangers/player", Player);
    folder("sticky", 0, 01777);
    folder("sticky/player", Player);
    folder("sticky/player/open-to-all", Player, 01777);
    folder("sticky/player/open-to-its-group", Player, 01770);
    folder("sticky/player/open-to-all/inner", Player);
    folder("sticky-group", 0, 01775);
    link(b + "/player", "root/to-player", 0);
    link(b + "/root", "player-link", Player);
    link(b + "/root", "player/strangers-link", Stranger);
    link("inner", "root/relative", 0);
    link("/proc/self/cwd", "player/my-working-folder", Player);
    link("/proc/thread-self/cwd", "player/my-threads-working-folder", Player);
    link("/proc/self/fd/0", "player/my-descriptor", Player);
    link("/dev/fd/0", "player/my-device-descriptor", Player);
    link("loop-b", "root/loop-a", 0);
    link("loop-a", "root/loop-b", 0);
    // chain-0 to chain-40, each a link to the next, the last to inner: 41
    // links from chain-0, as many as one call of the kernel's follows from
    // chain-1.
    for (int i = 0; i <= 40; ++i)
        link(i < 40 ? "chain-" + std::to_string(i + 1) : "inner", "root/chain-" + std::to_string(i), 0);
    WriteText(b + "/root/file", "root's");
    link(b + "/root/file", "player/file-link", Player);
    link("/dev/null", "player/device-link", Player);
    struct Case
    {
        const char* what;
        std::string folder;
        uid_t controller;
        int error;
        std::string stopped; // where the walk stops, for a way nobody can tell
    };
    const Case cases[] = {
        {"root's all the way", b + "/root/inner/cobalt-keep", 0, 0, ""},
        {"the player's folder", b + "/player/cobalt-keep", Player, 0, ""},
        {"root's folder inside the player's", b + "/player/roots/cobalt-keep", Player, 0, ""},
        {"root's link into the player's folder", b + "/root/to-player/cobalt-keep", Player, 0, ""},
        {"the player's link into root's folder", b + "/player-link/inner", Player, 0, ""},
        {"root's relative link within root's folder", b + "/root/relative/cobalt-keep", 0, 0, ""},
        {"dots on the way", b + "/root/inner/../../player/./cobalt-keep", Player, 0, ""},
        {"a way that does not exist yet under root's", b + "/root/missing/deeper/cobalt-keep", 0, 0, ""},
        {"a sticky 1777 folder with the player's folder in it", b + "/sticky/player/cobalt-keep", Player, 0,
         ""},
        // Who controls it is unknown: root does nothing there, and the file
        // layer says why.
        {"a root-owned 2775 folder on the way", b + "/shared/cobalt-keep", 0, EPERM, b + "/shared"},
        {"another user's 0777 folder on the way", b + "/strangers/player/cobalt-keep", 0, EPERM,
         b + "/strangers"},
        {"another user's folder inside the player's", b + "/player/strangers/cobalt-keep", 0, EPERM,
         b + "/player/strangers"},
        {"another user's link inside the player's folder", b + "/player/strangers-link/inner", 0, EPERM,
         b + "/player/strangers-link"},
        {"the player's own folder that its group may write", b + "/player/open/cobalt-keep", 0, EPERM,
         b + "/player/open"},
        {"a name not made yet in a sticky folder anyone may write", b + "/sticky/new/cobalt-keep", 0, EPERM,
         b + "/sticky"},
        {"a name not made yet in a sticky folder its group may write", b + "/sticky-group/new/cobalt-keep", 0,
         EPERM, b + "/sticky-group"},
        {"a sticky save folder anyone may write", b + "/sticky/player/open-to-all", 0, EPERM,
         b + "/sticky/player/open-to-all"},
        {"a sticky save folder its group may write", b + "/sticky/player/open-to-its-group/.", 0, EPERM,
         b + "/sticky/player/open-to-its-group"},
        {"a name not made yet, then \"..\"", b + "/root/missing/../../player/cobalt-keep", 0, EPERM,
         b + "/root/missing"},
        {"a name not made yet, then \".\" and names", b + "/root/missing/./deeper/cobalt-keep", 0, 0, ""},
        // "..": the folder it lands in is held to the rule of where it
        // stands on the way, not the folder it left.
        {"\"..\" back into a sticky folder, where the save folder is not made yet",
         b + "/sticky/player/../cobalt-keep", 0, EPERM, b + "/sticky"},
        {"\"..\" back into a sticky save folder anyone may write", b + "/sticky/player/open-to-all/inner/..",
         0, EPERM, b + "/sticky/player/open-to-all"},
        {"\"..\" back into a folder of the player's, and on", b + "/player/roots/../cobalt-keep", Player, 0,
         ""},
        // Where the save folder belongs stands no folder.
        {"a file where the save folder belongs", b + "/root/file", 0, ENOTDIR, b + "/root/file"},
        {"the player's link to a file where the save folder belongs", b + "/player/file-link", 0, ENOTDIR,
         b + "/root/file"},
        {"the player's link to a device where the save folder belongs", b + "/player/device-link", 0, ENOTDIR,
         "/dev/null"},
        {"a link into the game's own working folder", b + "/player/my-working-folder/cobalt-keep", 0, EPERM,
         "/proc/self"},
        {"a link into its thread's working folder", b + "/player/my-threads-working-folder/cobalt-keep", 0,
         EPERM, "/proc/thread-self"},
        {"a link to one of its open descriptors", b + "/player/my-descriptor/cobalt-keep", 0, EPERM,
         "/proc/self"},
        {"a link through the device tree's descriptor folder", b + "/player/my-device-descriptor/cobalt-keep",
         0, EPERM, "/proc/self"},
        {"a way longer than a path", b + "/root/inner/" + std::string(PATH_MAX, 'x') + "/cobalt-keep", 0,
         ENAMETOOLONG, ""},
        // A walk that stops short of the folder, for whatever reason, tells
        // nobody who controls it either, root's own way or not.
        {"as many links as one call follows", b + "/root/chain-1/cobalt-keep", 0, 0, ""},
        {"one link more than one call follows", b + "/root/chain-0/cobalt-keep", 0, ELOOP,
         b + "/root/chain-40"},
        {"a loop of root's links", b + "/root/loop-a/cobalt-keep", 0, ELOOP, b + "/root/loop-a"},
        {"a file where a folder belongs", b + "/root/file/cobalt-keep", 0, ENOTDIR, b + "/root/file"},
        {"a name longer than its file system allows",
         b + "/root/" + std::string(NAME_MAX + 1, 'x') + "/deeper", 0, ENAMETOOLONG,
         b + "/root/" + std::string(NAME_MAX + 1, 'x')},
    };
    TestSupport::LogCapture log; // each way others may change is said once
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        uid_t controller = 12345;
        gid_t group = 0;
        Platform_WayProblem problem;
        EXPECT_EQ(Platform_FolderController(c.folder.c_str(), &controller, &group, &problem), c.error);
        EXPECT_EQ(controller, c.controller);
        if (c.controller != 0)
        {
            EXPECT_EQ(group, c.controller);
        }
        EXPECT_EQ(problem.place[0] != '\0', c.error != 0) << "a doubt says where";
        if (!c.stopped.empty())
        {
            EXPECT_EQ(std::string(problem.place), c.stopped) << problem.why;
        }
        Platform_Acting acting;
        EXPECT_EQ(Platform_ActInFolder(c.folder.c_str(), (c.folder + "/state.sav").c_str(), &acting),
                  c.error);
        EXPECT_EQ(setfsuid(uid_t(-1)), c.error == 0 ? int(c.controller) : 0);
        Platform_StopActing(&acting);
    }
}

// "/" is a step of every way, held to the same rule as every other: under
// a top folder others may write and rename in (here a chroot's, 0777),
// nobody can say who controls anything below it. Each case runs in a child
// of its own, which the chroot binds alone.
TEST(FolderController, TheTopFolderIsHeldToTheSameRule)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: only root can change its root folder";
    enum Outcome
    {
        Trusted = 0,
        RefusedAtTheTop = 1,
        Otherwise = 2,
        NoChroot = 3
    };
    const struct
    {
        mode_t mode;
        Outcome expected;
    } cases[] = {{0755, Trusted}, {0777, RefusedAtTheTop}, {01777, Trusted}, {0775, RefusedAtTheTop}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.mode);
        TempDirectory top;
        ASSERT_EQ(chmod(top.Path().c_str(), c.mode), 0);
        ASSERT_EQ(mkdir(top.File("player").c_str(), 0755), 0);
        ASSERT_EQ(chown(top.File("player").c_str(), Player, Players), 0);
        const pid_t child = fork();
        if (child == 0)
        {
            if (chroot(top.Path().c_str()) != 0 || chdir("/") != 0)
                _exit(NoChroot);
            uid_t controller = 0;
            gid_t group = 0;
            Platform_WayProblem problem;
            const int error = Platform_FolderController("/player/cobalt-keep", &controller, &group, &problem);
            if (error == 0 && controller == Player)
                _exit(Trusted);
            _exit(error == EPERM && std::string(problem.place) == "/" ? RefusedAtTheTop : Otherwise);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == NoChroot)
            GTEST_SKIP() << "chroot is refused here";
        EXPECT_EQ(WEXITSTATUS(status), c.expected);
    }
}
