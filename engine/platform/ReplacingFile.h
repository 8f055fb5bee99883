/* Files replaced whole: the new bytes go to a temporary file beside the
 * target ("<target>.XXXXXX.tmp", unique per writer), are synced to disk and
 * renamed over the target, so a crash or a kill mid-write leaves either the
 * old file or the new one, and two writers of one file cannot tear it. The
 * new file takes the permission bits of the file it replaces (never its
 * set-uid, set-gid or sticky bit), and its owner and group where the saver
 * may give them (root: both; anyone else: a group it belongs to; a group
 * not kept gets no group bits), all before its first byte is written; a
 * file made afresh has the usual mode of a new file: 0666 less the umask,
 * and the saver's owner. Every byte goes through the descriptor the
 * temporary was made with: its name is never opened again. The folder of
 * the two is opened once, when the temporary is made, and every call after
 * names them in it (FileCalls.h): the rename stays in that folder whatever
 * becomes of the way to it.
 *
 * A target that is a symbolic link is replaced where its links lead
 * (LinkTarget.h): the temporary is made beside that file and renamed over
 * it there, so the link stays and its target holds the new bytes. A link
 * that cannot be followed (a loop) is never replaced: ELOOP.
 *
 * A writer holds an exclusive flock on its temporary for as long as it
 * writes, so a temporary nobody holds is a leftover of a writer that died;
 * Platform_RemoveLeftoverTemporaries clears those (one its cleaner may not
 * open, when older than a minute). Plain C, beside the rest
 * of the platform layer: the device identity is stored this way too.
 *
 * Every function returns 0 or an errno value. */
#ifndef COBALT_KEEP_REPLACING_FILE_H
#define COBALT_KEEP_REPLACING_FILE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    int descriptor;    /* -1 when none is open */
    int folder;        /* the folder of both, opened once: each is named there */
    size_t name;       /* where the last name begins, in path and target alike */
    char path[4096];   /* the temporary's path */
    char target[4096]; /* what it replaces: the target, or where its links lead */
} Platform_Temporary;

/* Makes and locks a new temporary beside the target (beside the file its
 * links lead to, for a link). */
int Platform_OpenTemporary(const char* target, Platform_Temporary* temporary);

/* Syncs the temporary and renames it over the file it was made for; the
 * temporary is closed and, on failure, removed. */
int Platform_CommitTemporary(Platform_Temporary* temporary);

/* Closes and removes the temporary. */
void Platform_DiscardTemporary(Platform_Temporary* temporary);

/* Closes the temporary and touches no name: it stays, a leftover for a
 * later start's sweep (for a way no longer trusted, where nothing is to be
 * done by name). */
void Platform_AbandonTemporary(Platform_Temporary* temporary);

/* The whole replacement in one call. */
int Platform_ReplaceFile(const char* target, const void* bytes, size_t size);

/* Removes the temporaries of dead writers beside the target: regular files
 * named exactly "<target name>.XXXXXX.tmp" that no live writer holds (where
 * locks are not available: older than a minute). For a link, the same
 * beside the file its links lead to, where its writers made them. Returns
 * how many went. */
int Platform_RemoveLeftoverTemporaries(const char* target);

/* Every such leftover in the folder, whatever file it was made for; done
 * once at start-up on the save folder, before anything is saved. Links in
 * the folder are not followed: nothing outside it goes. Returns how many
 * went. */
int Platform_RemoveLeftoversInFolder(const char* folder);

/* Whether the name is a temporary's, "<name>.XXXXXX.tmp" exactly: six
 * letters or digits, and a name before them that is not empty, "." or ".."
 * and holds no '/'. When it is, *baseLength (if not null) is the length of
 * that name. */
int Platform_IsLeftoverName(const char* name, size_t* baseLength);

#ifdef __cplusplus
}
#endif

#endif
