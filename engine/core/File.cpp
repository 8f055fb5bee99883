#include "engine/core/File.h"

#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/platform/FolderOwner.h"
#include "engine/platform/KeepAside.h"
#include "engine/platform/LinkTarget.h"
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

// Work at a path in the save folder is done, for as long as this lives, as
// whoever controls that folder (FolderOwner.h): root's game in a player's
// folder goes nowhere the player may not. Anywhere else nothing changes.
// When nobody can say who controls the folder (others may change the way to
// it), that is said once for the whole folder, and the work on each file
// says nothing more of it.
class ActingForPath
{
public:
    explicit ActingForPath(std::string const& path)
    {
        char folder[PATH_MAX];
        const bool haveFolder = Platform_GetSaveDirectory(folder, sizeof(folder)) >= 0;
        error = Platform_ActInFolder(haveFolder ? folder : nullptr, path.c_str(), &acting);
        if (error != 0 && acting.problem.place[0] != '\0')
        {
            Platform_ReportWayProblem(folder, &acting.problem); // not acting: the call failed
            said = true;
        }
    }
    ~ActingForPath() { Platform_StopActing(&acting); }
    ActingForPath(ActingForPath const&) = delete;
    ActingForPath& operator=(ActingForPath const&) = delete;

    // 0, or why the folder's owner could not be acted as: then nothing is
    // to be done at the path.
    int Error() const { return error; }
    // Whether that why has been said for the whole save folder.
    bool Said() const { return said; }
    std::string Reason() const
    {
        return std::string("the save folder's owner cannot be acted as (") + std::strerror(error) + ")";
    }

private:
    Platform_Acting acting;
    int error = 0;
    bool said = false;
};

// Where the name is in the save folder (empty without one), and what
// looking there found: 0 when something is at the name, ENOENT when nothing
// is, else why the name cannot be reached (a folder on the way that cannot
// be entered, a loop of links, a file where a folder belongs).
std::string LookInSaveFolder(std::string const& path, int* error)
{
    *error = ENOENT;
    char directory[PATH_MAX];
    if (Platform_GetSaveDirectory(directory, sizeof(directory)) < 0)
        return std::string();
    const std::string saved = Join(directory, path);
    ActingForPath acting(saved);
    struct stat info;
    *error = acting.Error() != 0 ? acting.Error() : stat(saved.c_str(), &info) == 0 ? 0 : errno;
    return saved;
}

// The save folder's file when one is there, else the data folder's. A
// saved file is looked for in the data folder only when nothing at all is
// at its name: one the save folder's path does not lead to may be the
// player's, and reading a shipped one instead would have it saved over.
std::string Resolve(std::string const& path, bool saved)
{
    if (path.empty() || IsAbsolute(path))
        return path;
    int error = ENOENT;
    const std::string inSaveFolder = LookInSaveFolder(path, &error);
    if (!inSaveFolder.empty() && (error == 0 || (saved && error != ENOENT)))
        return inSaveFolder;
    char directory[PATH_MAX];
    if (Platform_GetDataDirectory(directory, sizeof(directory)) >= 0)
        return Join(directory, path);
    return path;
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

std::string FolderOf(std::string const& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A save that failed is said once per file and run: a full disk or a
// read-only folder would otherwise fill the log at every save point. For a
// link it names the folder its links lead into, which is what refused the
// save, and it speaks of a previous file only when there is one.
void ReportFailure(std::string const& target, std::string const& reason)
{
    FileRecords& records = Records();
    {
        Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
        if (!records.failed.insert(target).second)
            return;
    }
    char linked[PATH_MAX];
    bool throughLink = false, previous = false;
    {
        ActingForPath acting(target);
        throughLink = acting.Error() == 0 &&
                      Platform_FollowLinks(target.c_str(), linked, sizeof(linked)) == 0 && target != linked;
        struct stat info;
        previous = acting.Error() == 0 && lstat(throughLink ? linked : target.c_str(), &info) == 0;
    }
    const char* outcome = previous ? "the previous file is kept and the game goes on" : "the game goes on";
    if (throughLink)
        Vexel::Log::Error("file", "\"%s\" could not be saved in \"%s\", where its link leads (%s); %s",
                          target.c_str(), FolderOf(linked).c_str(), reason.c_str(), outcome);
    else
        Vexel::Log::Error("file", "\"%s\" could not be saved (%s); %s", target.c_str(), reason.c_str(),
                          outcome);
}

bool IsSwept(std::string const& folder)
{
    FileRecords& records = Records();
    Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
    return records.sweptFolders.count(folder) > 0;
}

void RemoveLeftoversOnce(std::string const& target)
{
    {
        FileRecords& records = Records();
        Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
        if (!records.cleared.insert(target).second)
            return;
    }
    int removed = 0;
    {
        ActingForPath acting(target);
        char linked[PATH_MAX];
        if (acting.Error() != 0)
            return; // said when the file is read or saved
        if (!IsSwept(FolderOf(target)))
            removed = Platform_RemoveLeftoverTemporaries(target.c_str()); // where its links lead too
        else if (Platform_FollowLinks(target.c_str(), linked, sizeof(linked)) == 0 && target != linked &&
                 !IsSwept(FolderOf(linked)))
            removed =
                Platform_RemoveLeftoverTemporaries(linked); // the sweep follows no link out of its folder
    }
    if (removed > 0)
        Vexel::Log::Info("file", "removed %d unfinished temporary file%s of \"%s\"", removed,
                         removed == 1 ? "" : "s", target.c_str());
}

// Where a write of the path goes, with the save directory made and the
// leftovers of earlier runs cleared; empty when there is nowhere to write.
std::string PrepareWrite(std::string const& path)
{
    const std::string target = ResolveForWrite(path);
    if (target.empty())
    {
        ReportFailure(path, "no save folder");
        return target;
    }
    {
        // Said when it was read, with why it could not be: the player's
        // file stays as it is, and no failure to write it is said again.
        FileRecords& records = Records();
        Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
        if (records.kept.count(target) != 0)
            return std::string();
    }
    {
        // A folder whose way others may change gets nothing, and was said.
        ActingForPath acting(target);
        if (acting.Said())
            return std::string();
    }
    if (!IsAbsolute(path) && Platform_EnsureSaveDirectory() != 0)
    {
        ReportFailure(target, std::string("the save folder cannot be made: ") + std::strerror(errno));
        return std::string();
    }
    RemoveLeftoversOnce(target);
    return target;
}

// The descriptor of the regular file the path resolves to (as a saved file
// or not: Resolve), or -1 with the result saying why.
int OpenChecked(std::string const& path, bool saved, ReadResult* result)
{
    result->outcome = ReadOutcome::Missing;
    result->path = Resolve(path, saved);
    result->problem.clear();
    if (path.empty())
        return -1;
    char problem[256];
    ActingForPath acting(result->path);
    if (acting.Error() != 0)
    {
        result->outcome = ReadOutcome::Unreadable;
        result->problem = "cannot be opened: " + acting.Reason();
        result->said = acting.Said();
        return -1;
    }
    const int descriptor = Platform_OpenRegularFile(result->path.c_str(), problem, sizeof(problem));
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

// The whole file the path resolves to (as a saved file or not).
uint8_t* ReadWhole(std::string const& path, bool saved, FileContent::Enum content, int* size,
                   ReadResult* result)
{
    *size = -1;
    const int descriptor = OpenChecked(path, saved, result);
    if (descriptor < 0)
        return nullptr;
    std::string problem;
    uint8_t* bytes = ReadDescriptor(descriptor, content, size, &problem);
    close(descriptor);
    if (*size < 0)
    {
        result->outcome = ReadOutcome::Unreadable;
        result->problem = problem;
    }
    return bytes;
}

// A file there but refused is said once per file and run by the readers
// that say nothing themselves.
void ReportRefused(ReadResult const& result)
{
    if (result.outcome != ReadOutcome::Unreadable || result.said)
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
// file and removes the temporary.
class ReplacingFileStream : public std::ofstream
{
public:
    explicit ReplacingFileStream(std::string const& target) : target(target)
    {
        temporary.descriptor = -1;
        int error = 0;
        bool said = false;
        {
            ActingForPath acting(target);
            error = acting.Error() != 0 ? acting.Error() : Platform_OpenTemporary(target.c_str(), &temporary);
            said = acting.Said();
        }
        if (error != 0)
        {
            if (!said)
                ReportFailure(target, std::strerror(error));
            return; // not open: OpenWrite gives up
        }
        // The bytes go through a duplicate of the temporary's own
        // descriptor: its name is never opened again, so nothing put at
        // that name since can receive them. The duplicate shares the lock,
        // and closing it leaves the temporary open for the commit.
        const int duplicate = fcntl(temporary.descriptor, F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0 || !AttachDescriptor(rdbuf(), duplicate, std::ios::out | std::ios::binary))
        {
            error = errno;
            ReportFailure(target, std::strerror(error));
            ActingForPath acting(target);
            Platform_DiscardTemporary(&temporary);
        }
    }

    ~ReplacingFileStream() override
    {
        if (temporary.descriptor < 0)
            return;
        if (is_open())
            close();
        std::string failure;
        bool said = false;
        {
            ActingForPath acting(target);
            if (fail() || acting.Error() != 0)
            {
                Platform_DiscardTemporary(&temporary);
                failure = acting.Error() != 0 ? acting.Reason() : "a write failed";
            }
            else if (const int error = Platform_CommitTemporary(&temporary))
                failure = std::strerror(error);
            said = acting.Said();
        }
        if (!failure.empty() && !said)
            ReportFailure(target, failure);
    }

private:
    std::string target;
    Platform_Temporary temporary;
};
} // namespace

std::string ResolveForRead(std::string const& path)
{
    return Resolve(path, false);
}

std::string ResolveForWrite(std::string const& path)
{
    if (path.empty() || IsAbsolute(path))
        return path;
    char directory[PATH_MAX];
    if (Platform_GetSaveDirectory(directory, sizeof(directory)) < 0)
        return std::string();
    return Join(directory, path);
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
    const int descriptor = OpenChecked(path, false, result);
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
    const std::string target = PrepareWrite(path);
    if (target.empty())
        return nullptr;
    std::ofstream* stream = new ReplacingFileStream(target);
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
    const std::string target = PrepareWrite(path);
    if (target.empty())
        return false;
    int error = 0;
    std::string reason;
    bool said = false;
    {
        ActingForPath acting(target);
        error = acting.Error() != 0 ? acting.Error() : Platform_ReplaceFile(target.c_str(), bytes, size);
        reason = acting.Error() != 0 ? acting.Reason() : std::strerror(error);
        said = acting.Said();
    }
    if (error != 0 && !said)
        ReportFailure(target, reason);
    return error == 0;
}

void RemoveLeftovers(std::string const& path)
{
    if (path.empty())
        return;
    const std::string target = ResolveForWrite(path);
    if (!target.empty())
        RemoveLeftoversOnce(target);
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
        ActingForPath acting(folder);
        if (acting.Error() == 0)
            removed = Platform_RemoveLeftoversInFolder(folder);
    }
    if (removed > 0)
        Vexel::Log::Info("file", "removed %d unfinished temporary file%s in \"%s\"", removed,
                         removed == 1 ? "" : "s", folder);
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
    ReadResult result;
    uint8_t* bytes = ReadWhole(path, true, FileContent::Saved, size, &result);
    if (result.outcome != ReadOutcome::Unreadable)
        return bytes;

    FileRecords& records = Records();
    Threading::ScopedLock<Threading::Mutex> lock(records.mutex);
    if (records.kept.count(result.path) != 0)
        return nullptr; // said already, and left as it is
    if (result.said)
    {
        // Its folder is left alone, as said: not saved over in this run
        // either, should the way to it be mended meanwhile.
        records.kept.insert(result.path);
        return nullptr;
    }
    const std::string target = ResolveForWrite(path);
    if (target != result.path)
    {
        // Not in the save folder: no save can replace it.
        Vexel::Log::Error("file", "\"%s\" %s; the game goes on without it", result.path.c_str(),
                          result.problem.c_str());
        records.kept.insert(result.path);
        return nullptr;
    }
    char aside[PATH_MAX + 32];
    int error = 0;
    bool said = false;
    {
        ActingForPath acting(target);
        error = acting.Error() != 0 ? acting.Error()
                : Platform_KeepAside(target.c_str(), ".unreadable", aside, sizeof(aside)) == 0 ? 0
                                                                                               : errno;
        said = acting.Said();
    }
    if (said)
    {
        records.kept.insert(target);
        return nullptr;
    }
    if (error == 0)
    {
        Vexel::Log::Error("file", "\"%s\" %s; it is kept as \"%s\" and the game goes on with defaults",
                          target.c_str(), result.problem.c_str(), aside);
        return nullptr;
    }
    Vexel::Log::Error("file",
                      "\"%s\" %s and cannot be kept aside (%s); it is left as it is, not saved over in this "
                      "run, and the game goes on with defaults",
                      target.c_str(), result.problem.c_str(), std::strerror(error));
    records.kept.insert(target);
    return nullptr;
}

} // namespace File
} // namespace IO
} // namespace Vexel
