/*
 * Opens files that are to be read whole, and keeps only regular ones. The open is non-blocking,
 * and the kind is then checked with fstat on the descriptor itself, so what is judged is what was
 * actually opened. On failure a short problem text is written with Platform_FileKind or
 * SayWhyNotOpened, and errno is restored after the cleanup calls that could change it. A missing
 * file leaves the text empty.
 */
#define _GNU_SOURCE
#include "engine/platform/RegularFile.h"

#include "engine/platform/FileCalls.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

const char* Platform_FileKind(unsigned int mode)
{
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    /* Reached only by a mode that none of the tests above matches, such as a symbolic link's. */
    return "not a regular file";
}

/* Whether the file itself or the way to it is at fault. */
static void SayWhyNotOpened(const char* path, int error, char* problem, size_t problemLength)
{
    struct stat named;
    /* When the path itself can be looked at, the file is at fault and its kind or the open's error
       is told; otherwise EACCES or ELOOP point at the way to it. */
    if (Platform_LookAt(path, &named, 1) == 0)
    {
        /* A socket cannot be opened at all: say what it is. */
        if (!S_ISREG(named.st_mode))
            snprintf(problem, problemLength, "is %s", Platform_FileKind(named.st_mode));
        else
            snprintf(problem, problemLength, "cannot be opened (%s)", strerror(error));
    }
    else if (error == EACCES)
        snprintf(problem, problemLength, "is behind a folder that cannot be entered (%s)", strerror(error));
    else if (error == ELOOP && Platform_LookAt(path, &named, 0) == 0 && S_ISLNK(named.st_mode))
        snprintf(problem, problemLength, "is a link that cannot be followed (%s)", strerror(error));
    else
        snprintf(problem, problemLength, "cannot be reached (%s)", strerror(error));
}

int Platform_OpenRegularFile(const char* path, char* problem, size_t problemLength)
{
    /* Emptied first, so a missing file (ENOENT) returns an empty text; a zero length skips this,
       and snprintf then writes nothing. */
    if (problemLength > 0)
        problem[0] = '\0';
    /* Non-blocking: opening a FIFO without a writer would wait for one. The
     * flag means nothing to a regular file, the only kind kept. */
    const int descriptor = Platform_Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (descriptor < 0)
    {
        int error = errno;
        if (error != ENOENT)
            SayWhyNotOpened(path, error, problem, problemLength);
        /* Restored because SayWhyNotOpened's calls may change errno, and callers test it for
           ENOENT. */
        errno = error;
        return -1;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0)
    {
        int error = errno;
        snprintf(problem, problemLength, "cannot be examined (%s)", strerror(error));
        close(descriptor);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode))
    {
        snprintf(problem, problemLength, "is %s", Platform_FileKind(info.st_mode));
        close(descriptor);
        /* Example: a folder gives EISDIR and "is a folder"; a FIFO gives EINVAL and "is a named
           pipe (FIFO)". */
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    return descriptor;
}
