/* Root's game over a player's save folder (root given their
 * XDG_DATA_HOME and nothing else of theirs) does everything there as that
 * player: reads, temporaries, saves, keeping a file aside, the start-up
 * sweep and making the folder. The kernel then decides where a planted link
 * may lead exactly as it would for the player: a link to a file the player
 * may not read gets nothing read from it, one to a file in a folder they
 * may not write gets nothing saved over it (a file they may read is read,
 * as they could read it themselves), and every file made there is the
 * player's from its first byte, whatever root's umask.
 *
 * The thread doing the work takes the player's file-system uid, gid and
 * groups for the length of one operation, and holds no capability in
 * effect meanwhile: a file-system uid alone keeps root's other powers, and
 * CAP_SYS_PTRACE, say, would let a link into another process's folders
 * (/proc/PID/cwd) lead where the player may not go. It gives them all back
 * after the operation (setfsuid, setfsgid, the raw setgroups and capset
 * calls are per thread on Linux). The process keeps root otherwise: its
 * data files may sit in a tree only root can read, and nothing but the save
 * folder's files need change hands. A thread made meanwhile would start as
 * the player: nothing done while acting starts one, and the engine's thread
 * starters end the game rather than start one then. Nothing is reported
 * while acting either: what is found is said once the thread is itself
 * again.
 *
 * While acting, every file call of the platform layer has the kernel refuse
 * the links of its process file system (FileCalls.h): those lead into a
 * process's own folders and open files, the game's own included, and no
 * power of root's is needed to follow one's own. A kernel that cannot
 * refuse them leaves every folder root's game would act in alone.
 *
 * Nothing changes when the program is not root, or when whoever controls
 * the folder is root. Plain C, beside the rest of the platform layer. */
#ifndef COBALT_KEEP_FOLDER_OWNER_H
#define COBALT_KEEP_FOLDER_OWNER_H

#include "engine/platform/WayProblem.h"

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    int taken;     /* this call changed the thread's identity: Platform_StopActing gives it back */
    int outermost; /* this call began the thread's operation: nested calls change nothing */
    uid_t previousUid;
    gid_t previousGid;
    int previousGroupCount;
    gid_t* previousGroups;
    unsigned int previousPowers[6]; /* the thread's capability sets, as capget gives them */
    Platform_WayProblem problem;    /* filled when the call fails because of the way */
} Platform_Acting;

/* Who controls the folder: the owner of the first component on its way
 * (links followed, each link's own owner counted) that is not root's, since
 * that user can replace everything below it; 0 when every one is root's.
 * *group is that component's group.
 *
 * The way is trusted only when nobody else can change it (the rule of
 * OpenSSH's path check), and every step of it, "/" included, is held to the
 * same rule: it belongs to root or to the controller, and a folder on it
 * may be written by neither its group nor others unless it is sticky (as
 * /tmp is), where nobody can rename what another put there. A folder where
 * the game will make names (the save folder itself, and the folder holding
 * a name not made yet) may not be written by its group or others at all,
 * sticky or not: they could make those names first, or plant links in them.
 *
 * Past a name not made yet, the rest of the way is what the game will make:
 * plain names only. A ".." there would lead where nobody can tell before
 * the names are made (nothing after a missing name can be a link yet). Nor
 * can anybody tell where a link of the kernel's process file system leads
 * (/proc/self/cwd, /proc/PID/root, /dev/fd through /proc/self/fd): into
 * some process's own folders, which the kernel lets the game follow into
 * itself whoever it acts as.
 *
 * Returns 0, or an errno value when who controls the folder is unknown:
 * EPERM for a way others may change or one that cannot be told,
 * ENAMETOOLONG for one longer than a path, or why a link on it cannot be
 * read. A walk that stops short of the folder for any other reason is one
 * nobody can tell either, with its own error: more links than one call of
 * the kernel's follows (ELOOP), a folder it cannot search or a name in it
 * that cannot be looked at (EACCES), a name too long, a file where a
 * folder belongs, the save folder's own place included (ENOTDIR). Then
 * nothing is to be done there as root, and *problem (when not null) says
 * where and why. */
int Platform_FolderController(const char* folder, uid_t* controller, gid_t* group,
                              Platform_WayProblem* problem);

/* For a path in the folder (the folder itself or anything under it), when
 * the program is root and another user controls that folder: the calling
 * thread takes that user's file-system identity, with no capability in
 * effect. Anything else changes nothing. The way is walked once, at the
 * outermost call of the thread's operation: nested calls change and ask
 * nothing more. A path that is another name than the folder is walked on
 * by the same walk under the same rules, a saved file's links to wherever
 * they lead, the folder holding the file they end at being one where the
 * game makes names (WayWalk.h). Returns 0, or an errno value when who
 * controls the folder is unknown, the way on to the path cannot be
 * trusted, or their identity could not be taken; then nothing may be done
 * at the path, and the thread is as it was. A folder whose way is unknown
 * or whose owner's identity could not be taken, and a saved file whose
 * links lead where others may change the way, are left alone for the rest
 * of the run, each said once (LeftAlone.h): later calls for them fail at
 * once with the same error, and acting->problem gives the reason. A take
 * that fails gives back what it changed, and ends the game only where
 * that cannot be (Platform_StopActing). */
int Platform_ActInFolder(const char* folder, const char* path, Platform_Acting* acting);

/* Gives the thread back the identity and powers it had; harmless when
 * nothing was taken. A thread that cannot be given back root's own would go
 * on as a mix of root and the player: the process ends at once instead,
 * with one line saying why. */
void Platform_StopActing(Platform_Acting* acting);

/* No thread is to be started while acting: it would start with the
 * player's identity and keep it. Every place that starts one calls this
 * first; a call while acting ends the process at once with one line naming
 * what (a fault of ours, never of the player's). */
void Platform_EndIfActing(const char* what);

#ifdef __cplusplus
}
#endif

#endif
