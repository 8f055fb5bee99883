// What a player's machine can hold where a file belongs other than a
// readable regular file: a folder, a named pipe, a socket, a file the
// program may not read. Made for real; AsAnOrdinaryUser lets a test run as
// root see a mode-000 file refused as an ordinary user does.
#pragma once

#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <ftw.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace TestSupport
{

struct FileKind
{
    enum Enum
    {
        Folder,      // with a file in it
        Pipe,        // a FIFO nobody writes to: a blocking open waits forever
        Socket,      // cannot be opened at all
        NotPermitted // a regular file at mode 000
    };
};

inline const char* FileKindName(FileKind::Enum kind)
{
    switch (kind)
    {
    case FileKind::Folder:
        return "a folder";
    case FileKind::Pipe:
        return "a named pipe";
    case FileKind::Socket:
        return "a socket";
    case FileKind::NotPermitted:
        return "a file at mode 000";
    }
    return "?";
}

// What a report of it must say.
inline const char* FileKindProblem(FileKind::Enum kind)
{
    switch (kind)
    {
    case FileKind::Folder:
        return "is a folder";
    case FileKind::Pipe:
        return "is a named pipe (FIFO)";
    case FileKind::Socket:
        return "is a socket";
    case FileKind::NotPermitted:
        return "cannot be opened (Permission denied)";
    }
    return "?";
}

const FileKind::Enum AllFileKinds[] = {FileKind::Folder, FileKind::Pipe, FileKind::Socket,
                                       FileKind::NotPermitted};

const char* const KeptContent = "the player's own bytes";

inline std::string ReadWhole(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes one at the path (its folder exists); false when it could not.
inline bool MakeFileKind(FileKind::Enum kind, std::string const& path)
{
    switch (kind)
    {
    case FileKind::Folder:
    {
        if (mkdir(path.c_str(), 0755) != 0)
            return false;
        std::ofstream(path + "/inside") << KeptContent;
        return true;
    }
    case FileKind::Pipe:
        return mkfifo(path.c_str(), 0644) == 0;
    case FileKind::Socket:
    {
        // A socket's path holds at most 107 bytes, which a folder under a
        // long TMPDIR can take up: the socket is bound through the
        // descriptor of its folder.
        const size_t slash = path.rfind('/');
        const int folder = open(slash == std::string::npos ? "." : path.substr(0, slash).c_str(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        const std::string shortPath =
            "/proc/self/fd/" + std::to_string(folder) + "/" + path.substr(slash + 1);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const int s = shortPath.size() < sizeof(address.sun_path) ? socket(AF_UNIX, SOCK_STREAM, 0) : -1;
        shortPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
        const bool bound = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (s >= 0)
            close(s);
        close(folder);
        return bound;
    }
    case FileKind::NotPermitted:
    {
        std::ofstream(path) << KeptContent;
        return chmod(path.c_str(), 0) == 0;
    }
    }
    return false;
}

// True when what is at the path is still the one made, whole.
inline bool IsFileKind(FileKind::Enum kind, std::string const& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    switch (kind)
    {
    case FileKind::Folder:
        return S_ISDIR(info.st_mode) && ReadWhole(path + "/inside") == KeptContent;
    case FileKind::Pipe:
        return S_ISFIFO(info.st_mode);
    case FileKind::Socket:
        return S_ISSOCK(info.st_mode);
    case FileKind::NotPermitted:
    {
        if (!S_ISREG(info.st_mode) || (info.st_mode & 07777) != 0 || chmod(path.c_str(), 0600) != 0)
            return false;
        const bool whole = ReadWhole(path) == KeptContent;
        chmod(path.c_str(), 0);
        return whole;
    }
    }
    return false;
}

// Removes the path and everything under it.
inline void RemoveAll(std::string const& path)
{
    nftw(
        path.c_str(), [](const char* entry, const struct stat*, int, struct FTW*) { return remove(entry); },
        16, FTW_DEPTH | FTW_PHYS);
}

// Runs the function on a thread of its own as an ordinary user who owns
// the test's files runs the game: not root (the thread's effective uid is
// another's, so root's game over a player's folder does not come into it),
// with root's file-system uid, so root's files stay its own, and without
// the capabilities letting root read and search any file. Credentials
// belong to a thread (the raw calls change no other), so the rest of the
// process stays root. Run by an ordinary user it changes nothing.
inline void AsAnOrdinaryUser(std::function<void()> const& function)
{
    std::thread thread(
        [&function]
        {
            if (geteuid() == 0)
            {
                // Leaving uid 0 clears the powers in effect; taking back
                // file-system uid 0 raises the file ones again.
                constexpr uid_t Nobody = 65534;
                syscall(SYS_setresuid, uid_t(-1), Nobody, uid_t(-1));
                syscall(SYS_setfsuid, uid_t(0));
            }
            __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2] = {};
            if (syscall(SYS_capget, &header, data) == 0)
            {
                data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
                syscall(SYS_capset, &header, data);
            }
            function();
        });
    thread.join();
}

} // namespace TestSupport
