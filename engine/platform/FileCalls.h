/* Every call the platform layer makes on a file by its path goes through
 * here. While the thread acts as a player (FolderOwner.h), each acts by one
 * name: the folder holding the path's last name is opened first with
 * openat2 and RESOLVE_NO_MAGICLINKS, the call is made relative to it, and a
 * last name the call follows is opened the same way. The kernel itself
 * then refuses every link of its process file system on the way
 * (/proc/self/cwd, /proc/thread-self/cwd, /proc/self/fd/N and /dev/fd/N
 * through it, /proc/PID/root ...), and such a way fails with ELOOP. Those
 * links lead into a process's own folders and open files, and the kernel
 * lets a process follow its own whoever it acts as: through one, root's
 * game would reach what the player may not. A kernel without openat2
 * cannot refuse them, and then no call is made while acting (the error is
 * the kernel's): root's game asks Platform_ProcessLinksRefusable before it
 * acts at all. Anywhere else the calls are the plain ones, by the whole
 * path, as they always were.
 *
 * Each returns as the system call it stands for does: -1 with errno on
 * failure. Plain C, beside the rest of the platform layer. */
#ifndef COBALT_KEEP_FILE_CALLS_H
#define COBALT_KEEP_FILE_CALLS_H

#include <stddef.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>

#ifdef __cplusplus
extern "C" {
#endif

/* For the calling thread: whether the kernel is to refuse the links of its
 * process file system (set for as long as the thread acts as a player). */
void Platform_RefuseProcessLinks(int refuse);

/* Whether the calling thread's calls act by one name in the folder opened
 * for it (while it acts as a player), rather than by the whole path: then
 * the kernel follows the links of the folder's way in one call and those
 * of the last name in another, each with a budget of its own. */
int Platform_CallsByName(void);

/* 0 when the kernel can refuse those links, else why not (an errno value:
 * ENOSYS on a kernel older than openat2, or what a filter answers). */
int Platform_ProcessLinksRefusable(void);

/* The folder holding the file the path names, opened to act in (an O_PATH
 * descriptor; AT_FDCWD for a path of one name), and *name the file's last
 * name within the path (PathSplit.h). A path naming a folder itself ("/",
 * "a/") names no file: EISDIR. -1 with errno. */
int Platform_OpenFolderOf(const char* path, const char** name);

/* Closes what Platform_OpenFolderOf gave; harmless for AT_FDCWD and -1. */
void Platform_CloseFolder(int folder);

/* openat: the name is followed unless the flags hold O_NOFOLLOW. */
int Platform_OpenAt(int folder, const char* name, int flags, mode_t mode);

/* open, stat or lstat, statfs, readlink and mkdir by path. */
int Platform_Open(const char* path, int flags, mode_t mode);
int Platform_LookAt(const char* path, struct stat* info, int followLink);
int Platform_LookAtFileSystem(const char* path, struct statfs* info);
ssize_t Platform_ReadLink(const char* path, char* text, size_t size);
int Platform_MakeFolder(const char* path, mode_t mode);

#ifdef __cplusplus
}
#endif

#endif
