/* Keeping a file the program cannot use out of the way without destroying
 * it: renamed to "<path><suffix>", or "<path><suffix>.1", ".2" ... when that
 * is taken, so nothing kept aside before is ever replaced. */
#ifndef COBALT_KEEP_KEEP_ASIDE_H
#define COBALT_KEEP_KEEP_ASIDE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the new name; 0, or -1 with errno when the file stays where it
 * is. */
int Platform_KeepAside(const char* path, const char* suffix, char* aside, size_t asideLength);

#ifdef __cplusplus
}
#endif

#endif
