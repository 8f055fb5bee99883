/* A path's folder and its last name, split in one place for every file
 * call that acts by one name in its folder (FileCalls.h), the temporaries
 * beside a saved file and a file kept aside. Plain C, beside the rest of
 * the platform layer. */
#ifndef COBALT_KEEP_PATH_SPLIT_H
#define COBALT_KEEP_PATH_SPLIT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the folder holding the path's last name: the text before its last
 * '/', "/" for a name at the top, or "." for a path of one name. *name is
 * that last name within the path, "" where the path names a folder itself
 * ("/", "a/"). Returns 0, ENOENT for an empty path, or ENAMETOOLONG when
 * the folder does not fit. */
int Platform_SplitPath(const char* path, char* folder, size_t folderLength, const char** name);

#ifdef __cplusplus
}
#endif

#endif
