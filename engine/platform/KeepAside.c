/*
 * Moves a file out of the way inside its own folder without ever replacing a name.
 * Platform_KeepAside opens the folder holding the path and gets its last name, then KeepAsideIn
 * tries "<path><suffix>", then ".1" up to ".999", on that one folder descriptor.
 */
#define _GNU_SOURCE
#include "engine/platform/KeepAside.h"

#include "engine/platform/FileCalls.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum
{
    MaxAside = 1000
};

/* Within the one folder opened for it, by names. */
static int KeepAsideIn(int folder, const char* name, const char* path, const char* suffix, char* aside,
                       size_t asideLength)
{
    for (int i = 0; i < MaxAside; i++)
    {
        /* Each name is written whole into aside, so the caller gets the full path that was used. */
        int length = i == 0 ? snprintf(aside, asideLength, "%s%s", path, suffix)
                            : snprintf(aside, asideLength, "%s%s.%d", path, suffix, i);
        if (length < 0 || (size_t)length >= asideLength)
        {
            errno = ENAMETOOLONG;
            return -1;
        }
        /* aside begins with path, so the last name sits at the same offset: path "saves/a.sav"
           with suffix ".old" gives "a.sav.old". */
        const char* asideName = aside + (name - path);
        if (renameat2(folder, name, folder, asideName, RENAME_NOREPLACE) == 0)
            return 0;
        if (errno == EEXIST)
            continue;
        /* EINVAL or ENOSYS means the flag is not supported here; any other error stops the search. */
        if (errno != EINVAL && errno != ENOSYS)
            return -1;
        /* No RENAME_NOREPLACE on this file system: a new link never
         * replaces a name either. */
        if (linkat(folder, name, folder, asideName, 0) == 0)
            return unlinkat(folder, name, 0);
        if (errno != EEXIST)
            return -1;
    }
    /* Every one of the MaxAside names was taken. */
    errno = EEXIST;
    return -1;
}

int Platform_KeepAside(const char* path, const char* suffix, char* aside, size_t asideLength)
{
    const char* name = NULL; /* within the path, as its last name */
    const int folder = Platform_OpenFolderOf(path, &name);
    if (folder == -1)
        return -1;
    const int result = KeepAsideIn(folder, name, path, suffix, aside, asideLength);
    /* Closing the folder could change errno, so the rename's errno is kept for the caller. */
    const int error = errno;
    Platform_CloseFolder(folder);
    errno = error;
    return result;
}
