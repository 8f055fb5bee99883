/* Where a chain of symbolic links ends. A saved file the player has made a
 * link to a file elsewhere is replaced there, beside the file the links
 * lead to, so the link stays a link and its target keeps being updated. */
#ifndef COBALT_KEEP_LINK_TARGET_H
#define COBALT_KEEP_LINK_TARGET_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the path itself when it is no link (or nothing is there), else
 * the file its links lead to, found by the walk of WayWalk.h (without its
 * rules): an absolute path with no link on it, a relative link taken from
 * its own folder, and a target that is missing given as it would be made.
 * Past a link of the kernel's process file system the rest is written as
 * it stands: where it leads is the kernel's to find, and while root's game
 * acts as a player the kernel refuses it (FileCalls.h). The walk follows
 * as many links as the kernel will in the calls the file calls make there.
 * Returns 0, or an errno value when the chain cannot be followed (ELOOP for
 * a loop or too many links, EACCES for a folder that cannot be searched,
 * ENAMETOOLONG ...). */
int Platform_FollowLinks(const char* path, char* out, size_t outLength);

#ifdef __cplusplus
}
#endif

#endif
