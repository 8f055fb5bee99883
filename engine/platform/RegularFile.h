/* Opening a file to read it whole, without ever waiting on it: a named pipe,
 * a socket or a device put where a saved or data file belongs would block a
 * plain open or read forever, and a folder reads as an error. Only regular
 * files are opened; anything else is refused with what it is. */
#ifndef COBALT_KEEP_REGULAR_FILE_H
#define COBALT_KEEP_REGULAR_FILE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A read-only descriptor of the regular file at the path, or -1. With -1,
 * errno is ENOENT for a missing file (the problem text is then empty);
 * otherwise the problem holds what is wrong in a few words, of the file
 * ("is a folder", "is a named pipe (FIFO)", "cannot be opened (Permission
 * denied)", "is a link that cannot be followed (...)") or of the way to it
 * ("is behind a folder that cannot be entered (Permission denied)",
 * "cannot be reached (Not a directory)" ...). */
int Platform_OpenRegularFile(const char* path, char* problem, size_t problemLength);

/* What a file of this st_mode is, after "is": "a folder", "a socket" ... */
const char* Platform_FileKind(unsigned int mode);

#ifdef __cplusplus
}
#endif

#endif
