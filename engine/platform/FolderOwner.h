/* Root's game over a player's save folder (a root shell with their
 * XDG_DATA_HOME, or `sudo -E make run`) does everything there as that
 * player: reads, temporaries, saves, keeping a file aside, the start-up
 * sweep and making the folder. The kernel then decides where a planted link
 * may lead exactly as it would for the player, so a link to a file only
 * root may write gets nothing written into it and nothing read from it, and
 * every file made there is the player's from its first byte, whatever
 * root's umask.
 *
 * The thread doing the work takes the player's file-system uid, gid and
 * groups for the length of one operation and gives them back after it
 * (setfsuid, setfsgid and the raw setgroups call are per thread on Linux).
 * The process keeps root otherwise: its data files may sit in a tree only
 * root can read, and nothing but the save folder's files need change hands.
 * A thread made meanwhile would start as the player: nothing done while
 * acting starts one.
 *
 * Nothing changes when the program is not root, or when whoever controls
 * the folder is root. Plain C, beside the rest of the platform layer. */
#ifndef COBALT_KEEP_FOLDER_OWNER_H
#define COBALT_KEEP_FOLDER_OWNER_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    int taken; /* this call changed the thread's identity: Platform_StopActing gives it back */
    uid_t previousUid;
    gid_t previousGid;
    int previousGroupCount;
    gid_t* previousGroups;
} Platform_Acting;

/* Who controls the folder: the owner of the first component on its way
 * (links followed, each link's own owner counted) that is not root's, since
 * that user can replace everything below it; 0 when every one is root's.
 * Components that do not exist yet end the walk: they will be made by
 * whoever controls what is above them. *group is that component's group.
 * Returns 0, or an errno value when the way cannot be walked (longer than
 * a path, a link that cannot be read): then who controls the folder is
 * unknown, and nothing is to be done there as root. A way the kernel
 * refuses root too (a loop of links, a file where a folder belongs) is left
 * to root's own operation to meet and name. */
int Platform_FolderController(const char* folder, uid_t* controller, gid_t* group);

/* For a path in the folder (the folder itself or anything under it), when
 * the program is root and another user controls that folder: the calling
 * thread takes that user's file-system identity. Anything else changes
 * nothing. Nested calls on one thread change nothing more. Returns 0, or an
 * errno value when who controls the folder is unknown or their identity
 * could not be taken; then nothing may be done at the path, and the thread
 * is as it was. */
int Platform_ActInFolder(const char* folder, const char* path, Platform_Acting* acting);

/* Gives the thread back the identity it had; harmless when nothing was
 * taken. */
void Platform_StopActing(Platform_Acting* acting);

#ifdef __cplusplus
}
#endif

#endif
