#define _GNU_SOURCE
#include "engine/platform/LinkTarget.h"

#include "engine/platform/FileCalls.h"
#include "engine/platform/PathSplit.h"
#include "engine/platform/WayWalk.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>

static int Copy(const char* path, char* out, size_t outLength)
{
    return snprintf(out, outLength, "%s", path) < (int)outLength ? 0 : ENAMETOOLONG;
}

/* The walk takes the way as the file calls will: the whole path in one
 * call, or, while they act by one name in its folder, the folder in one
 * and the name in another, each following as many links as the kernel
 * would there. */
static int WalkAsTheCallsWill(Platform_Walk* walk, const char* path)
{
    if (!Platform_CallsByName())
        return Platform_WalkTo(walk, path, Platform_ToAFile);
    char folder[PATH_MAX];
    const char* name = NULL;
    int error = Platform_SplitPath(path, folder, sizeof(folder), &name);
    if (error == 0)
        error = Platform_WalkTo(walk, folder, Platform_ToAFolder);
    return error != 0 ? error : Platform_WalkOn(walk, name, Platform_ToAFile);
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
    const int error = WalkAsTheCallsWill(&walk, path);
    return error != 0 ? error : Platform_WalkReached(&walk, out, outLength);
}
