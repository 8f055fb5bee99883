#define _GNU_SOURCE
#include "engine/platform/KeepAside.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

enum
{
    MaxAside = 1000
};

int Platform_KeepAside(const char* path, const char* suffix, char* aside, size_t asideLength)
{
    for (int i = 0; i < MaxAside; i++)
    {
        int length = i == 0 ? snprintf(aside, asideLength, "%s%s", path, suffix)
                            : snprintf(aside, asideLength, "%s%s.%d", path, suffix, i);
        if (length < 0 || (size_t)length >= asideLength)
        {
            errno = ENAMETOOLONG;
            return -1;
        }
        if (renameat2(AT_FDCWD, path, AT_FDCWD, aside, RENAME_NOREPLACE) == 0)
            return 0;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return -1;
        /* No RENAME_NOREPLACE on this file system: a new link never
         * replaces a name either. */
        if (link(path, aside) == 0)
            return unlink(path);
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}
