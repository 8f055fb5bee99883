#define _GNU_SOURCE
#include "engine/platform/LinkTarget.h"

#include "engine/platform/FileCalls.h"
#include "engine/platform/WayWalk.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

static int Copy(const char* path, char* out, size_t outLength)
{
    return snprintf(out, outLength, "%s", path) < (int)outLength ? 0 : ENAMETOOLONG;
}

int Platform_FollowLinks(const char* path, char* out, size_t outLength)
{
    if (path == NULL || *path == '\0')
        return ENOENT;
    struct stat info;
    if (Platform_LookAt(path, &info, 0) != 0)
        return errno == ENOENT ? Copy(path, out, outLength) : errno; /* nothing there: the chain ends */
    if (!S_ISLNK(info.st_mode))
        return Copy(path, out, outLength);
    Platform_Walk walk;
    Platform_StartWalk(&walk, 0, NULL);
    const int error = Platform_WalkTo(&walk, path, Platform_ToAFile);
    if (error != 0)
        return error < 0 ? errno : error;
    return Platform_WalkReached(&walk, out, outLength);
}
