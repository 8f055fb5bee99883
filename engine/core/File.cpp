#include "engine/core/File.h"

#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/platform/FileCalls.h"
#include "engine/platform/FolderOwner.h"
#include "engine/platform/KeepAside.h"
#include "engine/platform/LeftAlone.h"
#include "engine/platform/LinkTarget.h"
#include "engine/platform/PathSplit.h"
#include "engine/platform/PlatformLibrary.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/ReplacingFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace Vexel
{
namespace IO
{
namespace File
{

namespace
{
bool IsAbsolute(std::string const& path)
{
    return !path.empty() && path[0] == '/';
}

std::string Join(const char* directory, std::string const& name)
{
    return std::string(directory) + "/" + name;
}

// The name in the save folder; empty without one.
std::string InSaveFolder(std::string const& name)
{
    char directory[PATH_MAX];
    return Platform_GetSaveDirectory(directory, sizeof(directory)) >= 0 ? Join(directory, name)
                                                                        : std::string();
}

// The name in the data folder; the name itself without one.
std::string InDataFolder(std::string const& name)
{
    char directory[PATH_MAX];
    return Platform_GetDataDirectory(directory, sizeof(directory)) >= 0 ? Join(directory, name) : name;
}

// One operation at a path in the save folder (a read, a save, a stream's
// start or its commit, a sweep) is done, for as long as this lives, as
// whoever controls that folder (FolderOwner.h): root's game in a player's
// folder goes nowhere the player may not. Anywhere else nothing changes.
// The way is walked once, here: everything the operation does happens
// inside, and nothing is said inside, since the log is root's; what the
// operation found is said after it.
class ActingScope
{
public:
    explicit ActingScope(std::string const& path)
    {
        char folder[PATH_MAX];
        const bool haveFolder = Platform_GetSaveDirectory(folder, sizeof(folder)) >= 0;
        error = Platform_ActInFolder(haveFolder ? folder : nullptr, path.c_str(), &acting);
    }
    ~ActingScope() { Platform_StopActing(&acting); }
    ActingScope(ActingScope const&) = delete;
    ActingScope& operator=(ActingScope const&) = delete;

    // 0, or why the folder's owner could not be acted as: then nothing is
    // to be done at the path.
    int Error() const { return error; }
    std::string Reason() const
    {
        return std::string("the save folder's owner cannot be acted as (") + std::strerror(error) + ")";
    }

private:
    Platform_Acting acting;
    int error = 0;
};

// Whether the path lies in a save folder root's game leaves alone: the
// platform said so once for the whole folder, and nothing of its files is
// said after. Asks nothing of the file system, and does not act.
bool LeftAlone(std::string const& path)
{
    return Platform_LeftAlone(path.c_str(), nullptr) != 0;
}

// Targets whose failure has been said, targets already cleared of
// leftovers, files refused on reading and said, and saved files that could
// not be read nor moved aside (never saved over), in this run.
struct FileRecords
{
    Threading::Mutex mutex;
    std::set<std::string> failed;
    std::set<std::string> cleared;
    std::set<std::string> refused;
    std::set<std::string> kept;
    std::set<std::string> sweptFolders; // save folders swept whole
};

FileRecords& Records()
{
    static FileRecords* records = new FileRecords(); // outlives saves made by static destructors
    return *records;
}

bool IsKept(std::string const& path)
{
    FileRecords& records = Records();
    Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
    return records.kept.count(path) != 0;
}

bool IsSwept(std::string const& folder)
{
    FileRecords& records = Records();
    Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
    return records.sweptFolders.count(folder) > 0;
}

// The folder holding the path's last name, split as every file call splits
// it; empty for a path that has none.
std::string FolderOf(std::string const& path)
{
    char folder[PATH_MAX];
    const char* name = nullptr;
    return Platform_SplitPath(path.c_str(), folder, sizeof(folder), &name) == 0 ? std::string(folder)
                                                                                : std::string();
}

// A save that failed: why, and what its operation saw of the target (where
// its links lead, whether a previous file is there), to be said after it.
struct SaveFailure
{
    std::string target;
    std::string reason; // empty: nothing failed
    std::string linkedFolder;
    bool previous = false;
};

// A save's failure, looked at inside its operation as the folder's owner
// sees the target (when the operation could act at all); none for an empty
// reason.
SaveFailure FailureIn(ActingScope const& acting, std::string const& target, std::string const& reason)
{
    SaveFailure failure{target, reason, std::string(), false};
    if (reason.empty() || acting.Error() != 0)
        return failure;
    char linked[PATH_MAX];
    const bool throughLink =
        Platform_FollowLinks(target.c_str(), linked, sizeof(linked)) == 0 && target != linked;
    if (throughLink)
        failure.linkedFolder = FolderOf(linked);
    struct stat info;
    failure.previous = Platform_LookAt(throughLink ? linked : target.c_str(), &info, 0) == 0;
    return failure;
}

// A save that failed is said once per file and run: a full disk or a
// read-only folder would otherwise fill the log at every save point. For a
// link it names the folder its links lead into, which is what refused the
// save, and it speaks of a previous file only when there is one. A file in
// a folder left alone is not said: the folder was.
void SayFailure(SaveFailure const& failure)
{
    if (failure.reason.empty() || LeftAlone(failure.target))
        return;
    FileRecords& records = Records();
    {
        Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
        if (!records.failed.insert(failure.target).second)
            return;
    }
    const char* outcome =
        failure.previous ? "the previous file is kept and the game goes on" : "the game goes on";
    if (!failure.linkedFolder.empty())
        Vexel::Log::Error("file", "\"%s\" could not be saved in \"%s\", where its link leads (%s); %s",
                          failure.target.c_str(), failure.linkedFolder.c_str(), failure.reason.c_str(),
                          outcome);
    else
        Vexel::Log::Error("file", "\"%s\" could not be saved (%s); %s", failure.target.c_str(),
                          failure.reason.c_str(), outcome);
}

// The leftovers of earlier runs beside the target, once per target and
// run, inside the operation at it; how many went.
int ClearLeftoversOnce(std::string const& target)
{
    {
        FileRecords& records = Records();
        Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
        if (!records.cleared.insert(target).second)
            return 0;
    }
    if (!IsSwept(FolderOf(target)))
        return Platform_RemoveLeftoverTemporaries(target.c_str()); // where its links lead too
    char linked[PATH_MAX];
    if (Platform_FollowLinks(target.c_str(), linked, sizeof(linked)) == 0 && target != linked &&
        !IsSwept(FolderOf(linked)))
        return Platform_RemoveLeftoverTemporaries(linked); // the sweep follows no link out of its folder
    return 0;
}

void SayLeftoversRemoved(int removed, const char* where, std::string const& of)
{
    if (removed > 0)
        Vexel::Log::Info("file", "removed %d unfinished temporary file%s %s \"%s\"", removed,
                         removed == 1 ? "" : "s", where, of.c_str());
}

// What a save does first, inside its operation: the save folder made (for
// a name in it) and the leftovers of earlier runs cleared beside the
// target. The reason it cannot go on, or empty.
std::string StartSave(ActingScope const& acting, bool inSaveFolder, std::string const& target, int* removed)
{
    if (acting.Error() != 0)
        return acting.Reason();
    if (inSaveFolder && Platform_EnsureSaveDirectory() != 0)
        return std::string("the save folder cannot be made: ") + std::strerror(errno);
    *removed = ClearLeftoversOnce(target);
    return std::string();
}

// What a save of the path may replace: empty when there is nowhere to
// write (said) or the file is one kept as it is this run.
std::string SaveTarget(std::string const& path)
{
    const std::string target = ResolveForWrite(path);
    if (target.empty())
    {
        SayFailure(SaveFailure{path, "no save folder", std::string(), false});
        return target;
    }
    // Said when it was read, with why it could not be: the player's file
    // stays as it is, and no failure to write it is said again.
    return IsKept(target) ? std::string() : target;
}

// Where a name is read from, and the read itself, as one operation: the
// save folder's file when one is there (an absolute path as it is), looked
// at and used as whoever controls that folder; else the data folder's, as
// root, since game data may sit where only root can read. A saved file is
// looked for in the data folder only when nothing at all is at its name:
// one the save folder's path does not lead to may be the player's, and
// reading a shipped one instead would have it saved over. read(at, result)
// opens and uses the file at the path it is given and says in the result
// what became of it.
template <typename Read>
void ReadAtResolvedName(std::string const& path, bool saved, ReadResult* result, Read read)
{
    *result = ReadResult();
    result->path = path;
    if (path.empty())
        return;
    const std::string first = IsAbsolute(path) ? path : InSaveFolder(path);
    if (!first.empty())
    {
        ActingScope acting(first);
        struct stat info;
        int error = acting.Error();
        if (error == 0 && Platform_LookAt(first.c_str(), &info, 1) != 0)
            error = errno;
        if (IsAbsolute(path) || error == 0 || (saved && error != ENOENT))
        {
            result->path = first;
            if (acting.Error() == 0)
                read(first, result);
            else
            {
                result->outcome = ReadOutcome::Unreadable;
                result->problem = "cannot be opened: " + acting.Reason();
            }
            return;
        }
    }
    result->path = InDataFolder(path);
    ActingScope acting(result->path); // changes nothing unless the data folder lies in the save folder
    read(result->path, result);
}

// The descriptor of the regular file at the path, or -1 with the result
// saying why.
int OpenAt(std::string const& at, ReadResult* result)
{
    char problem[256];
    const int descriptor = Platform_OpenRegularFile(at.c_str(), problem, sizeof(problem));
    if (descriptor >= 0)
        result->outcome = ReadOutcome::Opened;
    else if (errno != ENOENT)
    {
        result->outcome = ReadOutcome::Unreadable;
        result->problem = problem;
    }
    return descriptor;
}

// The whole of an open file; null with *size 0 for an empty one, -1 with
// the problem on a read error or when it is larger than its content needs.
uint8_t* ReadDescriptor(int descriptor, FileContent::Enum content, int* size, std::string* problem)
{
    *size = -1;
    struct stat info;
    if (fstat(descriptor, &info) != 0)
    {
        *problem = std::string("cannot be examined (") + std::strerror(errno) + ")";
        return nullptr;
    }
    const size_t largest = LargestFileOf(content);
    if (uint64_t(info.st_size) > largest || info.st_size > INT_MAX)
    {
        *problem = "is too large to read (" + std::to_string(uint64_t(info.st_size)) + " bytes, where " +
                   FileContentName(content) + " needs at most " + std::to_string(largest >> 20) + " MiB)";
        return nullptr;
    }
    // A file that grows while it is read is read as far as it was.
    const size_t length = size_t(info.st_size);
    uint8_t* bytes = length > 0 ? new uint8_t[length] : nullptr;
    size_t got = 0;
    while (got < length)
    {
        const ssize_t count = read(descriptor, bytes + got, length - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            *problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            delete[] bytes;
            return nullptr;
        }
        if (count == 0)
            break; // cut short while being read: what is there
        got += size_t(count);
    }
    *size = int(got);
    if (got == 0)
    {
        delete[] bytes;
        return nullptr;
    }
    return bytes;
}

// A saved file that cannot be read, moved out of the way inside the read's
// operation: tried only for the target named, the file's place in the save
// folder.
struct SetAside
{
    std::string target; // empty: nothing is to be moved
    bool tried = false;
    int error = 0;
    char name[PATH_MAX + 32] = {};
};

// The whole file the path resolves to (as a saved file or not), and, when
// it is there but cannot be read, that file set aside.
uint8_t* ReadWhole(std::string const& path, bool saved, FileContent::Enum content, int* size,
                   ReadResult* result, SetAside* aside = nullptr)
{
    *size = -1;
    uint8_t* bytes = nullptr;
    ReadAtResolvedName(
        path, saved, result,
        [&](std::string const& at, ReadResult* found)
        {
            const int descriptor = OpenAt(at, found);
            if (descriptor >= 0)
            {
                std::string problem;
                bytes = ReadDescriptor(descriptor, content, size, &problem);
                close(descriptor);
                if (*size < 0)
                {
                    found->outcome = ReadOutcome::Unreadable;
                    found->problem = problem;
                }
            }
            if (aside != nullptr && found->outcome == ReadOutcome::Unreadable && at == aside->target)
            {
                aside->tried = true;
                aside->error =
                    Platform_KeepAside(at.c_str(), ".unreadable", aside->name, sizeof(aside->name)) == 0
                        ? 0
                        : errno;
            }
        });
    return bytes;
}

// A file there but refused is said once per file and run by the readers
// that say nothing themselves; not one in a folder left alone, which was
// said.
void ReportRefused(ReadResult const& result)
{
    if (result.outcome != ReadOutcome::Unreadable || LeftAlone(result.path))
        return;
    FileRecords& records = Records();
    {
        Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
        if (!records.refused.insert(result.path).second)
            return;
    }
    Vexel::Log::Error("file", "\"%s\" %s; it is not read", result.path.c_str(), result.problem.c_str());
}

// Gives the file buffer an open descriptor, which it owns from then on and
// closes with itself; false, with the descriptor closed, when it cannot.
bool AttachDescriptor(std::filebuf* into, int descriptor, std::ios::openmode mode)
{
    __gnu_cxx::stdio_filebuf<char> buffer(descriptor, mode);
    if (!buffer.is_open())
    {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return false;
    }
    into->swap(buffer);
    return true;
}

// Writes into a locked temporary of its own beside the target (beside the
// file a link leads to) and, when deleted after a clean write, syncs it and
// renames it over that file (ReplacingFile.h). A failed write keeps the old
// file and removes the temporary. Its start (the folder made, leftovers
// cleared, the temporary made) is one operation, its end another.
class ReplacingFileStream : public std::ofstream
{
public:
    ReplacingFileStream(std::string const& target, bool inSaveFolder) : target(target)
    {
        temporary.descriptor = -1;
        int removed = 0;
        SaveFailure failure;
        {
            ActingScope acting(target);
            std::string reason = StartSave(acting, inSaveFolder, target, &removed);
            if (reason.empty())
            {
                if (const int error = Platform_OpenTemporary(target.c_str(), &temporary))
                    reason = std::strerror(error);
                else if (!AttachDuplicate())
                {
                    reason = std::strerror(errno);
                    Platform_DiscardTemporary(&temporary);
                }
            }
            failure = FailureIn(acting, target, reason);
        }
        SayLeftoversRemoved(removed, "of", target);
        SayFailure(failure); // not open: OpenWrite gives up
    }

    ~ReplacingFileStream() override
    {
        if (temporary.descriptor < 0)
            return;
        if (is_open())
            close();
        SaveFailure failure;
        {
            ActingScope acting(target);
            std::string reason;
            if (acting.Error() != 0)
            {
                // The way changed meanwhile: the temporary's name is not
                // touched there as root. It stays a leftover, which a later
                // start clears.
                Platform_AbandonTemporary(&temporary);
                reason = acting.Reason();
            }
            else if (fail())
            {
                Platform_DiscardTemporary(&temporary);
                reason = "a write failed";
            }
            else if (const int error = Platform_CommitTemporary(&temporary))
                reason = std::strerror(error);
            failure = FailureIn(acting, target, reason);
        }
        SayFailure(failure);
    }

private:
    // The bytes go through a duplicate of the temporary's own descriptor:
    // its name is never opened again, so nothing put at that name since can
    // receive them. The duplicate shares the lock, and closing it leaves the
    // temporary open for the commit.
    bool AttachDuplicate()
    {
        const int duplicate = fcntl(temporary.descriptor, F_DUPFD_CLOEXEC, 0);
        return duplicate >= 0 && AttachDescriptor(rdbuf(), duplicate, std::ios::out | std::ios::binary);
    }

    std::string target;
    Platform_Temporary temporary;
};
} // namespace

std::string ResolveForRead(std::string const& path)
{
    ReadResult result;
    ReadAtResolvedName(path, false, &result, [](std::string const&, ReadResult*) {});
    return result.path;
}

std::string ResolveForWrite(std::string const& path)
{
    if (path.empty() || IsAbsolute(path))
        return path;
    return InSaveFolder(path);
}

std::ifstream* OpenRead(std::string const& path, bool)
{
    ReadResult result;
    std::ifstream* stream = OpenRead(path, &result);
    ReportRefused(result);
    return stream;
}

std::ifstream* OpenRead(std::string const& path, ReadResult* result)
{
    int descriptor = -1;
    ReadAtResolvedName(path, false, result,
                       [&](std::string const& at, ReadResult* found) { descriptor = OpenAt(at, found); });
    if (descriptor < 0)
        return nullptr;
    // The stream reads the very file checked, through its descriptor: the
    // name is not opened again, so nothing put in its place since can make
    // it wait or be read instead.
    std::ifstream* stream = new std::ifstream();
    if (!AttachDescriptor(stream->rdbuf(), descriptor, std::ios::in | std::ios::binary))
    {
        const int error = errno;
        delete stream;
        result->outcome = ReadOutcome::Unreadable;
        result->problem = std::string("cannot be opened (") + std::strerror(error) + ")";
        return nullptr;
    }
    return stream;
}

std::ofstream* OpenWrite(std::string const& path)
{
    if (path.empty())
        return nullptr;
    const std::string target = SaveTarget(path);
    if (target.empty())
        return nullptr;
    std::ofstream* stream = new ReplacingFileStream(target, !IsAbsolute(path));
    if (!stream->is_open())
    {
        delete stream;
        return nullptr;
    }
    return stream;
}

bool WriteAllBytes(std::string const& path, const void* bytes, size_t size)
{
    if (path.empty())
        return false;
    const std::string target = SaveTarget(path);
    if (target.empty())
        return false;
    int removed = 0;
    SaveFailure failure;
    {
        ActingScope acting(target);
        std::string reason = StartSave(acting, !IsAbsolute(path), target, &removed);
        if (reason.empty())
        {
            if (const int error = Platform_ReplaceFile(target.c_str(), bytes, size))
                reason = std::strerror(error);
        }
        failure = FailureIn(acting, target, reason);
    }
    SayLeftoversRemoved(removed, "of", target);
    SayFailure(failure);
    return failure.reason.empty();
}

void RemoveLeftovers(std::string const& path)
{
    if (path.empty())
        return;
    const std::string target = ResolveForWrite(path);
    if (target.empty())
        return;
    int removed = 0;
    {
        ActingScope acting(target);
        if (acting.Error() == 0)
            removed = ClearLeftoversOnce(target); // else said when the file is read or saved
    }
    SayLeftoversRemoved(removed, "of", target);
}

void RemoveLeftoversInSaveFolder()
{
    char folder[PATH_MAX];
    if (Platform_GetSaveDirectory(folder, sizeof(folder)) < 0)
        return;
    FileRecords& records = Records();
    {
        Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
        if (!records.sweptFolders.insert(folder).second)
            return;
    }
    int removed = 0;
    {
        ActingScope acting(folder);
        if (acting.Error() == 0)
            removed = Platform_RemoveLeftoversInFolder(folder);
    }
    SayLeftoversRemoved(removed, "in", folder);
}

uint8_t* ReadStreamToEnd(std::istream* stream, int* size)
{
    *size = -1;
    if (stream == nullptr || !*stream)
        return nullptr;
    std::ifstream* file = dynamic_cast<std::ifstream*>(stream);
    if (file != nullptr && !file->is_open())
        return nullptr;

    const std::streampos remembered = stream->tellg();
    stream->seekg(0, std::ios::end);
    const std::streamoff length = stream->tellg();
    stream->seekg(0, std::ios::beg);
    if (length < 0 || length > INT_MAX)
    {
        stream->clear();
        stream->seekg(remembered);
        return nullptr; // unseekable, or too large for an int size
    }
    *size = int(length);
    if (*size < 1)
        return nullptr;

    uint8_t* bytes = new uint8_t[*size];
    stream->read(reinterpret_cast<char*>(bytes), *size);
    if (stream->gcount() != *size)
    {
        delete[] bytes;
        *size = -1;
        stream->clear();
        stream->seekg(remembered);
        return nullptr;
    }
    stream->seekg(remembered);
    return bytes;
}

uint8_t* ReadAllBytes(std::string const& path, FileContent::Enum content, int* size)
{
    ReadResult result;
    uint8_t* bytes = ReadAllBytes(path, content, size, &result);
    ReportRefused(result);
    return bytes;
}

uint8_t* ReadAllBytes(std::string const& path, FileContent::Enum content, int* size, ReadResult* result)
{
    return ReadWhole(path, false, content, size, result);
}

uint8_t* ReadSavedFile(std::string const& path, int* size)
{
    const std::string target = ResolveForWrite(path);
    SetAside aside;
    if (!IsKept(target))
        aside.target = target; // one left as it is stays so
    ReadResult result;
    uint8_t* bytes = ReadWhole(path, true, FileContent::Saved, size, &result, &aside);
    if (result.outcome != ReadOutcome::Unreadable || LeftAlone(result.path))
        return bytes; // a folder left alone was said, and nothing there is saved over this run

    FileRecords& records = Records();
    Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
    if (records.kept.count(result.path) != 0)
        return nullptr; // said already, and left as it is
    if (target != result.path)
    {
        // Not in the save folder: no save can replace it.
        Vexel::Log::Error("file", "\"%s\" %s; the game goes on without it", result.path.c_str(),
                          result.problem.c_str());
        records.kept.insert(result.path);
        return nullptr;
    }
    if (aside.tried && aside.error == 0)
    {
        Vexel::Log::Error("file", "\"%s\" %s; it is kept as \"%s\" and the game goes on with defaults",
                          target.c_str(), result.problem.c_str(), aside.name);
        return nullptr;
    }
    if (aside.tried)
        Vexel::Log::Error(
            "file",
            "\"%s\" %s and cannot be kept aside (%s); it is left as it is, not saved over in this "
            "run, and the game goes on with defaults",
            target.c_str(), result.problem.c_str(), std::strerror(aside.error));
    else
        Vexel::Log::Error("file",
                          "\"%s\" %s; it is left as it is, not saved over in this run, and the game goes on "
                          "with defaults",
                          target.c_str(), result.problem.c_str());
    records.kept.insert(target);
    return nullptr;
}

} // namespace File
} // namespace IO
} // namespace Vexel
