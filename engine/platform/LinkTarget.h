/* Where a chain of symbolic links ends. A saved file the player has made a
 * link to a file elsewhere is replaced there, beside the file the links
 * lead to, so the link stays a link and its target keeps being updated. */
#ifndef COBALT_KEEP_LINK_TARGET_H
#define COBALT_KEEP_LINK_TARGET_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the path that is no link: the path itself when it is not one, else
 * where its links lead, link by link (a relative link is taken from its own
 * folder). A name with nothing at it ends the chain there, so a link whose
 * target is missing gives that target. Returns 0, or an errno value when
 * the chain cannot be followed (ELOOP for a loop or too many links, EACCES
 * for a folder that cannot be searched, ENAMETOOLONG ...). */
int Platform_FollowLinks(const char* path, char* out, size_t outLength);

#ifdef __cplusplus
}
#endif

#endif
