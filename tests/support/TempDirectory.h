// A fresh folder for one test under $TMPDIR (else /tmp), removed with
// everything in it. Its name, "cobalt-keep-<kind>.<pid>.<start>.XXXXXX",
// says which process made it (its id and its start, in clock ticks after
// boot, as /proc/<pid>/stat gives them: an id can be taken again by a later
// process). The first folder a process makes removes those whose maker is
// gone (a test killed mid-run), never one of a live process.
// tests/support/temp_folders.py names and sweeps the Python tests' folders
// alike.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TempFolders
{

inline std::string Parent()
{
    const char* parent = getenv("TMPDIR");
    return parent && *parent ? parent : "/tmp";
}

// The start of the process, field 22 of /proc/<pid>/stat, or "" when there is
// no such process.
inline std::string StartOf(std::string const& pid)
{
    std::FILE* file = std::fopen(("/proc/" + pid + "/stat").c_str(), "r");
    if (!file)
        return std::string();
    char buffer[1024];
    const size_t length = std::fread(buffer, 1, sizeof(buffer) - 1, file);
    std::fclose(file);
    const std::string text(buffer, length);
    // The fields after the command name, which may hold anything, start
    // with field 3.
    size_t at = text.rfind(')');
    for (int field = 3; at != std::string::npos && field <= 22; ++field)
        at = text.find(' ', at + 1);
    if (at == std::string::npos)
        return std::string();
    return text.substr(at + 1, text.find(' ', at + 1) - at - 1);
}

// Whether name is "cobalt-keep-<kind>.<pid>.<start>.<suffix>" (kind: lower-case
// letters, digits and dashes; pid and start: digits; suffix: letters, digits
// and '_') and no process of that id and start is running.
inline bool IsAbandoned(std::string const& name)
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
    return parts.size() == 4 && wellFormed(parts[0], 64, kind) && wellFormed(parts[1], 9, digit) &&
           wellFormed(parts[2], 20, digit) && wellFormed(parts[3], 64, suffix) &&
           StartOf(parts[1]) != parts[2];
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

// Removes the folders in parent whose maker is gone; only this user's own
// folders, the ones it could remove whole.
inline void SweepAbandoned(std::string const& parent)
{
    DIR* listing = opendir(parent.c_str());
    if (!listing)
        return;
    std::vector<std::string> abandoned;
    while (dirent* entry = readdir(listing))
    {
        const std::string path = parent + "/" + entry->d_name;
        struct stat info;
        if (IsAbandoned(entry->d_name) && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == geteuid())
            abandoned.push_back(path);
    }
    closedir(listing);
    for (std::string const& path : abandoned)
        RemoveTree(path);
}

// A new folder "cobalt-keep-<kind>.<pid>.<start>.XXXXXX" of this process in
// parent, or "" when none can be made; a process sweeps each parent before
// its first folder there.
inline std::string Make(std::string const& kind, std::string const& parent = Parent())
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (swept.insert(parent).second)
            SweepAbandoned(parent);
    }
    const std::string pid = std::to_string(getpid());
    std::string pattern = parent + "/cobalt-keep-" + kind + "." + pid + "." + StartOf(pid) + ".XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

} // namespace TempFolders

class TempDirectory
{
public:
    explicit TempDirectory(std::string const& kind = "test") : path(TempFolders::Make(kind)) {}
    ~TempDirectory()
    {
        if (!path.empty())
            TempFolders::RemoveTree(path);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string const& Path() const { return path; }
    std::string File(std::string const& name) const { return path + "/" + name; }

private:
    std::string path;
};

// The folder of a death test, which its child shares. gtest's "threadsafe"
// style runs the whole test again in the child, and the child ends without
// unwinding: the parent makes the folder and names it in the environment,
// where the child's run of the test finds it and makes none of its own.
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
