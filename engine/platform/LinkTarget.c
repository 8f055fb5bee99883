#define _GNU_SOURCE
#include "engine/platform/LinkTarget.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum
{
    MaxLinks = 40, /* what the kernel follows in one path */
    MaxPath = 4096
};

int Platform_FollowLinks(const char* path, char* out, size_t outLength)
{
    char current[MaxPath];
    if (path == NULL || *path == '\0')
        return ENOENT;
    if (snprintf(current, sizeof(current), "%s", path) >= (int)sizeof(current))
        return ENAMETOOLONG;
    for (int hops = 0;; hops++)
    {
        char link[MaxPath];
        ssize_t length = readlink(current, link, sizeof(link));
        if (length < 0)
        {
            /* Not a link, or nothing there: the chain ends at this name. */
            if (errno != EINVAL && errno != ENOENT)
                return errno;
            if (snprintf(out, outLength, "%s", current) >= (int)outLength)
                return ENAMETOOLONG;
            return 0;
        }
        if (hops == MaxLinks)
            return ELOOP;
        if ((size_t)length == sizeof(link))
            return ENAMETOOLONG;
        link[length] = '\0';
        char next[MaxPath];
        const char* slash = strrchr(current, '/');
        int written;
        if (link[0] == '/' || slash == NULL)
            written = snprintf(next, sizeof(next), "%s", link);
        else
            written = snprintf(next, sizeof(next), "%.*s/%s", (int)(slash - current), current, link);
        if (written < 0 || (size_t)written >= sizeof(next))
            return ENAMETOOLONG;
        memcpy(current, next, (size_t)written + 1);
    }
}
