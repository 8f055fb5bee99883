/*
 * Decides by text alone whether a path is a folder itself or lies beneath it.
 */
#include "engine/platform/PathInside.h"

#include <string.h>

int Platform_IsInside(const char* path, const char* folder)
{
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}
