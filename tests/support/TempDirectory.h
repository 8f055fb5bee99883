// A fresh folder for one test under $TMPDIR (else /tmp), removed with
// everything in it. Its name, "cobalt-keep-<kind>.<pid>.<start>.XXXXXX",
// says which process made it (its id and its start, in clock ticks after
// boot, as /proc/<pid>/stat gives them: an id can be taken again by a later
// process), and its maker holds a lock (flock) on a descriptor of the folder
// for as long as it uses it. The first folder a process makes in a parent
// removes those there whose maker is gone, never one of a live process: a
// folder goes only when its name's process is known to be gone and its lock
// can be taken. Each alone can be wrong: a maker in another PID namespace
// names its folder by an id that means another process here, and the
// folders of older runs, or on a file system without locks, have no lock.
// What cannot be told (/proc unread for want of descriptors, a folder that
// does not open) is kept. As with the save temporaries of
// engine/platform/ReplacingFile.c, a sweep holds the lock while it removes,
// and a maker checks after locking that the name still leads to its folder,
// making another if a sweep took it in between.
// tests/support/temp_folders.py names, holds and sweeps the Python tests'
// folders alike.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TempFolders
{

inline std::string Parent()
{
    const char* parent = getenv("TMPDIR");
    return parent && *parent ? parent : "/tmp";
}

// The start of the process, field 22 of /proc/<pid>/stat; "" when there is no
// such process (ENOENT, ESRCH), and nullopt when /proc cannot say (any other
// failure, such as no descriptor left to read it with).
inline std::optional<std::string> StartOf(std::string const& pid)
{
    auto unread = [](int error)
    { return error == ENOENT || error == ESRCH ? std::optional<std::string>("") : std::nullopt; };
    const int descriptor = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return unread(errno);
    char buffer[1024];
    ssize_t length;
    while ((length = read(descriptor, buffer, sizeof(buffer))) < 0 && errno == EINTR)
    {
    }
    const int error = errno;
    close(descriptor);
    if (length < 0)
        return unread(error);
    const std::string text(buffer, size_t(length));
    // The fields after the command name, which may hold anything, start
    // with field 3.
    size_t at = text.rfind(')');
    for (int field = 3; at != std::string::npos && field <= 22; ++field)
        at = text.find(' ', at + 1);
    if (at == std::string::npos)
        return std::nullopt;
    return text.substr(at + 1, text.find(' ', at + 1) - at - 1);
}

// Whether name is "cobalt-keep-<kind>.<pid>.<start>.<suffix>" (kind: lower-case
// letters, digits and dashes; pid and start: digits; suffix: letters, digits
// and '_') and its process is known to be gone: /proc has no process of that
// id, or one of another start.
inline bool MakerGone(std::string const& name)
{
    const std::string prefix = "cobalt-keep-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::vector<std::string> parts(1);
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] == '.')
            parts.emplace_back();
        else
            parts.back() += name[i];
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto kind = [&](char c) { return (c >= 'a' && c <= 'z') || digit(c) || c == '-'; };
    auto suffix = [&](char c)
    { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || digit(c) || c == '_'; };
    auto wellFormed = [](std::string const& part, size_t longest, auto allowed)
    { return !part.empty() && part.size() <= longest && std::all_of(part.begin(), part.end(), allowed); };
    if (!(parts.size() == 4 && wellFormed(parts[0], 64, kind) && wellFormed(parts[1], 9, digit) &&
          wellFormed(parts[2], 20, digit) && wellFormed(parts[3], 64, suffix)))
        return false;
    const std::optional<std::string> start = StartOf(parts[1]);
    return start && *start != parts[2];
}

// Locks are advisory and a few file systems have none: there the name alone
// tells.
inline bool LocksUnsupported(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

inline bool SameFile(struct stat const& a, struct stat const& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

inline int RemoveEntry(const char* entry, const struct stat*, int, struct FTW*)
{
    remove(entry);
    return 0; // what cannot go is left; the rest still goes
}

inline void RemoveTree(std::string const& path)
{
    nftw(path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Removes the folder at path, this user's own, unless a live maker holds its
// lock; the sweep holds the lock while the folder goes.
inline void RemoveUnlessHeld(std::string const& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return; // not a folder, or not one that can be told
    struct stat opened, named;
    if (fstat(descriptor, &opened) == 0 && opened.st_uid == geteuid() &&
        (flock(descriptor, LOCK_EX | LOCK_NB) == 0 || LocksUnsupported(errno)) &&
        lstat(path.c_str(), &named) == 0 && SameFile(opened, named))
        RemoveTree(path);
    close(descriptor);
}

// Removes the folders in parent whose maker is gone.
inline void SweepAbandoned(std::string const& parent)
{
    DIR* listing = opendir(parent.c_str());
    if (!listing)
        return;
    std::vector<std::string> gone;
    while (dirent* entry = readdir(listing))
        if (MakerGone(entry->d_name))
            gone.push_back(parent + "/" + entry->d_name);
    closedir(listing);
    for (std::string const& path : gone)
        RemoveUnlessHeld(path);
}

// A new folder "cobalt-keep-<kind>.<pid>.<start>.XXXXXX" of this process in
// parent, locked through descriptor, which the caller closes once it has
// removed the folder; "" when none can be made and locked. A process sweeps
// each parent before its first folder there.
inline std::string MakeHeld(std::string const& kind, std::string const& parent, int& descriptor)
{
    descriptor = -1;
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (swept.insert(parent).second)
            SweepAbandoned(parent);
    }
    const std::string pid = std::to_string(getpid());
    // A start that cannot be read is written 0: the name stays well formed,
    // and a sweep then goes by the lock.
    const std::optional<std::string> start = StartOf(pid);
    const std::string stem =
        parent + "/cobalt-keep-" + kind + "." + pid + "." + (start && !start->empty() ? *start : "0") + ".";
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        std::string path = stem + "XXXXXX";
        if (!mkdtemp(&path[0]))
            return std::string();
        // A sweep that reads the name as another process's may take the
        // folder before the lock is ours; then the name leads nowhere.
        const int held = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (held < 0 && errno == ENOENT)
            continue;
        int locked = -1;
        if (held >= 0)
            while ((locked = flock(held, LOCK_EX)) != 0 && errno == EINTR)
            {
            }
        if (held < 0 || (locked != 0 && !LocksUnsupported(errno)))
        {
            if (held >= 0)
                close(held);
            rmdir(path.c_str());
            return std::string();
        }
        struct stat opened, named;
        if (fstat(held, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(opened, named))
        {
            descriptor = held;
            return path;
        }
        close(held);
    }
    return std::string();
}

// As MakeHeld, for a folder that lives as long as its process: the lock is let
// go when the process ends.
inline std::string Make(std::string const& kind, std::string const& parent = Parent())
{
    int descriptor;
    return MakeHeld(kind, parent, descriptor);
}

} // namespace TempFolders

class TempDirectory
{
public:
    explicit TempDirectory(std::string const& kind = "test")
        : path(TempFolders::MakeHeld(kind, TempFolders::Parent(), descriptor))
    {
    }
    ~TempDirectory()
    {
        if (!path.empty())
            TempFolders::RemoveTree(path);
        if (descriptor >= 0)
            close(descriptor); // the lock goes with the folder, not before
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string const& Path() const { return path; }
    std::string File(std::string const& name) const { return path + "/" + name; }

private:
    int descriptor = -1; // before path, whose making sets it
    std::string path;
};

// The folder of a death test, which its child shares. gtest's "threadsafe"
// style runs the whole test again in the child, and the child ends without
// unwinding: the parent makes the folder, holds its lock and names it in the
// environment, where the child's run of the test finds it and makes none of
// its own.
class DeathTestDirectory
{
public:
    DeathTestDirectory()
    {
        const char* parents = getenv(kVariable);
        if (parents && *parents)
            path = parents;
        else
        {
            owned.reset(new TempDirectory());
            path = owned->Path();
            setenv(kVariable, path.c_str(), 1);
        }
    }
    ~DeathTestDirectory()
    {
        if (owned)
            unsetenv(kVariable);
    }
    DeathTestDirectory(const DeathTestDirectory&) = delete;
    DeathTestDirectory& operator=(const DeathTestDirectory&) = delete;

    std::string const& Path() const { return path; }

private:
    static constexpr const char* kVariable = "COBALT_KEEP_DEATH_TEST_FOLDER";
    std::unique_ptr<TempDirectory> owned;
    std::string path;
};

// Sets an environment variable for one scope and restores the old value.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name)
    {
        const char* old = getenv(name);
        hadOld = old != nullptr;
        if (hadOld)
            oldValue = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (hadOld)
            setenv(name, oldValue.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool hadOld = false;
    std::string oldValue;
};
