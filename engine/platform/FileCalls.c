#define _GNU_SOURCE
#include "engine/platform/FileCalls.h"

#include "engine/platform/PathSplit.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Set while the thread acts as a player. */
static __thread int refusing;

void Platform_RefuseProcessLinks(int refuse)
{
    refusing = refuse;
}

int Platform_CallsByName(void)
{
    return refusing;
}

static int OpenRefusingProcessLinks(int folder, const char* name, int flags, mode_t mode)
{
    struct open_how how;
    memset(&how, 0, sizeof(how));
    how.flags = (unsigned long long)flags;
    /* openat2 takes a mode only for a file it may make. */
    how.mode = (flags & (O_CREAT | __O_TMPFILE)) != 0 ? mode : 0;
    how.resolve = RESOLVE_NO_MAGICLINKS;
    return (int)syscall(SYS_openat2, folder, name, &how, sizeof(how));
}

int Platform_ProcessLinksRefusable(void)
{
    const int descriptor = OpenRefusingProcessLinks(AT_FDCWD, "/", O_PATH | O_CLOEXEC, 0);
    if (descriptor < 0)
        return errno;
    close(descriptor);
    return 0;
}

int Platform_OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    int descriptor;
    do
        descriptor = refusing ? OpenRefusingProcessLinks(folder, name, flags, mode)
                              : openat(folder, name, flags, mode);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

/* The folder holding the path's last name, and that name. A path naming a
 * folder itself is acted on from that folder as ".", unless a file is
 * wanted there. */
static int OpenFolderHolding(const char* path, const char** name, int fileWanted)
{
    char folder[PATH_MAX];
    const int error = Platform_SplitPath(path, folder, sizeof(folder), name);
    if (error != 0 || (**name == '\0' && fileWanted))
    {
        errno = error != 0 ? error : EISDIR;
        return -1;
    }
    if (**name == '\0')
        *name = ".";
    if (*name == path)
        return AT_FDCWD;
    return Platform_OpenAt(AT_FDCWD, folder, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
}

int Platform_OpenFolderOf(const char* path, const char** name)
{
    return OpenFolderHolding(path, name, 1);
}

void Platform_CloseFolder(int folder)
{
    if (folder >= 0)
        close(folder);
}

/* One call by the last name of the path, in its folder opened for it;
 * errno is the call's own. */
typedef long (*NameCall)(int folder, const char* name, void* context);

static long ByName(const char* path, NameCall call, void* context)
{
    if (!refusing)
        return call(AT_FDCWD, path, context); /* the plain call, by the whole path */
    const char* name = NULL;
    const int folder = OpenFolderHolding(path, &name, 0);
    if (folder == -1)
        return -1;
    const long result = call(folder, name, context);
    const int error = errno;
    Platform_CloseFolder(folder);
    errno = error;
    return result;
}

typedef struct
{
    int flags;
    mode_t mode;
} OpenArguments;

static long OpenByName(int folder, const char* name, void* context)
{
    const OpenArguments* arguments = context;
    return Platform_OpenAt(folder, name, arguments->flags, arguments->mode);
}

static long LookByName(int folder, const char* name, void* info)
{
    return fstatat(folder, name, info, AT_SYMLINK_NOFOLLOW);
}

typedef struct
{
    char* text;
    size_t size;
} LinkText;

static long ReadLinkByName(int folder, const char* name, void* context)
{
    LinkText* link = context;
    return readlinkat(folder, name, link->text, link->size);
}

static long MakeFolderByName(int folder, const char* name, void* mode)
{
    return mkdirat(folder, name, *(const mode_t*)mode);
}

/* What follows the name is looked at through a descriptor the kernel gave,
 * since an open is where it refuses. */
static int ThroughDescriptor(const char* path, int (*look)(int descriptor, void* into), void* into)
{
    const int descriptor = Platform_Open(path, O_PATH | O_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    const int result = look(descriptor, into);
    const int error = errno;
    close(descriptor);
    errno = error;
    return result;
}

static int StatDescriptor(int descriptor, void* info)
{
    return fstat(descriptor, info);
}

static int StatFileSystem(int descriptor, void* info)
{
    return fstatfs(descriptor, info);
}

int Platform_Open(const char* path, int flags, mode_t mode)
{
    OpenArguments arguments = {flags, mode};
    return (int)ByName(path, OpenByName, &arguments);
}

int Platform_LookAt(const char* path, struct stat* info, int followLink)
{
    if (!followLink)
        return (int)ByName(path, LookByName, info);
    return refusing ? ThroughDescriptor(path, StatDescriptor, info) : stat(path, info);
}

int Platform_LookAtFileSystem(const char* path, struct statfs* info)
{
    return refusing ? ThroughDescriptor(path, StatFileSystem, info) : statfs(path, info);
}

ssize_t Platform_ReadLink(const char* path, char* text, size_t size)
{
    LinkText link = {text, size};
    return (ssize_t)ByName(path, ReadLinkByName, &link);
}

int Platform_MakeFolder(const char* path, mode_t mode)
{
    return (int)ByName(path, MakeFolderByName, &mode);
}
