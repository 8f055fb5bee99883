/*
 * Splits a path at its last slash into a copied folder and a pointer to the name that follows,
 * inside the caller's path.
 */
#include "engine/platform/PathSplit.h"

#include <errno.h>
#include <string.h>

int Platform_SplitPath(const char* path, char* folder, size_t folderLength, const char** name)
{
    if (*path == '\0')
        return ENOENT;
    const char* slash = strrchr(path, '/');
    const char* folderText = slash == NULL ? "." : path;
    /* For "/a" the slash is the first byte, so the folder is "/"; for "a/b" it is "a". */
    const size_t length = slash == NULL ? 1 : slash == path ? 1 : (size_t)(slash - path);
    if (length >= folderLength)
        return ENAMETOOLONG;
    memcpy(folder, folderText, length);
    folder[length] = '\0';
    *name = slash == NULL ? path : slash + 1;
    return 0;
}
