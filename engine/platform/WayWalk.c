#define _GNU_SOURCE
#include "engine/platform/WayWalk.h"

#include "engine/platform/FileCalls.h"
#include "engine/platform/PathSplit.h"
#include "engine/platform/RegularFile.h"

#include <errno.h>
#include <linux/magic.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/vfs.h>
#include <unistd.h>

enum
{
    MaxLinks = 40 /* what the kernel follows in one call */
};

/* What a step is to the walk: a folder passed through, one where the game
 * will make a name not made yet, the save folder itself, or the folder
 * holding a saved file (the game makes names beside it). */
typedef enum
{
    PassingThrough,
    MakingAName,
    HoldingTheSaves,
    HoldingTheFile
} StepRole;

/* Says where and why the walk stopped; returns the error for the caller. */
static int Doubt(Platform_Walk* walk, int error, const char* place, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

static int Doubt(Platform_Walk* walk, int error, const char* place, const char* format, ...)
{
    if (walk->problem == NULL)
        return error;
    snprintf(walk->problem->place, sizeof(walk->problem->place), "%s", place);
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(walk->problem->why, sizeof(walk->problem->why), format, arguments);
    va_end(arguments);
    return error;
}

/* The one rule for every step of the way, "/" included (FolderOwner.h).
 * The owner: root, or whoever controls the way, the first owner met that
 * is not root. A folder's mode: nobody else may write in it, unless it is
 * sticky and only passed through; a sticky folder keeps each entry to its
 * own owner, but leaves a name not made yet to whoever takes it first. A
 * link's own mode means nothing. */
static int CheckStep(Platform_Walk* walk, const char* place, const struct stat* info, StepRole role,
                     const char* newName)
{
    if (!walk->rules)
        return 0;
    if (info->st_uid != 0 && !walk->known)
    {
        walk->known = 1;
        walk->controller = info->st_uid;
        walk->group = info->st_gid;
    }
    else if (info->st_uid != 0 && info->st_uid != walk->controller)
        return Doubt(walk, EPERM, place, "belongs to user %u, where the way above it is user %u's",
                     (unsigned)info->st_uid, (unsigned)walk->controller);
    if (!S_ISDIR(info->st_mode) || (info->st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return 0;
    const char* who = (info->st_mode & S_IWOTH) != 0 ? "others" : "its group";
    const unsigned mode = (unsigned)(info->st_mode & 07777);
    switch (role)
    {
    case PassingThrough:
        return (info->st_mode & S_ISVTX) != 0
                   ? 0
                   : Doubt(walk, EPERM, place, "may be written by %s and is not sticky (mode %04o)", who,
                           mode);
    case HoldingTheSaves:
        return Doubt(walk, EPERM, place,
                     "is the save folder and may be written by %s, who may put their own files in it "
                     "(mode %04o)",
                     who, mode);
    case HoldingTheFile:
        return Doubt(walk, EPERM, place,
                     "holds where a saved file's link leads and may be written by %s, who may put their own "
                     "files in it (mode %04o)",
                     who, mode);
    case MakingAName:
        break;
    }
    return Doubt(walk, EPERM, place, "may be written by %s, who may make \"%s\" there first (mode %04o)", who,
                 newName, mode);
}

/* Where the walk cannot look: it stops there, and says why. */
static int CannotLook(Platform_Walk* walk, int error, const char* place)
{
    return Doubt(walk, error, place, "cannot be looked at (%s)", strerror(error));
}

/* Looks again at where the walk is, a folder it has already checked ("/"
 * or one above), to be checked once more should the way end there. */
static int LookAgain(Platform_Walk* walk)
{
    return Platform_LookAt(walk->current, &walk->currentInfo, 0) == 0
               ? 0
               : CannotLook(walk, errno, walk->current);
}

/* Back to "/", where an absolute link leads. */
static int BackToTheTop(Platform_Walk* walk)
{
    strcpy(walk->current, "/");
    return LookAgain(walk);
}

/* Up to the folder holding where the walk is ("/" stays "/"). */
static int GoUp(Platform_Walk* walk)
{
    char folder[PATH_MAX];
    const char* name = NULL;
    if (Platform_SplitPath(walk->current, folder, sizeof(folder), &name) != 0)
        return BackToTheTop(walk);
    strcpy(walk->current, folder);
    return LookAgain(walk);
}

/* Whether the folder is in the kernel's process file system (*inside);
 * returns 0, or the error that stops the walk. */
static int InProcessFileSystem(Platform_Walk* walk, const char* folder, int* inside)
{
    struct statfs system;
    if (Platform_LookAtFileSystem(folder, &system) != 0)
        return CannotLook(walk, errno, folder);
    *inside = system.f_type == PROC_SUPER_MAGIC;
    return 0;
}

/* Why the next name cannot be looked at from the folder the walk is in:
 * the walk can go no further, whatever the kernel would make of it. */
static int CannotGoOn(Platform_Walk* walk, int error, const char* candidate)
{
    switch (error)
    {
    case EACCES:
    case EPERM:
    {
        /* The folder refuses a search, or only the name in it does: a
         * mount that lets its owner alone look into it (FUSE without
         * allow_root) refuses even root at its mount point. */
        char itself[PATH_MAX + 2];
        struct stat info;
        if (snprintf(itself, sizeof(itself), "%s%s.", walk->current,
                     strcmp(walk->current, "/") == 0 ? "" : "/") < (int)sizeof(itself) &&
            Platform_LookAt(itself, &info, 0) == 0)
            return CannotLook(walk, error, candidate);
        return Doubt(walk, error, walk->current, "cannot be searched (%s)", strerror(error));
    }
    case ENOTDIR:
        return Doubt(walk, error, walk->current, "is not a folder, and the way goes on through it");
    case ENAMETOOLONG:
        return Doubt(walk, error, candidate, "has a name longer than its file system allows");
    default:
        return CannotLook(walk, error, candidate);
    }
}

static int NothingFollows(const char* rest)
{
    while (*rest == '/')
        rest++;
    return *rest == '\0';
}

/* The next component of the way. */
static int TakeStep(Platform_Walk* walk, const char* name, size_t length, const char* rest, char* pending,
                    const char** next, Platform_WayEnd end)
{
    *next = rest;
    if (length == 1 && name[0] == '.')
        return 0;
    const int up = length == 2 && name[0] == '.' && name[1] == '.';
    if (up && walk->making && walk->rules)
        return Doubt(walk, EPERM, walk->current,
                     "is not made yet, and \"..\" after it leads where nobody can tell before it is made");
    if (up && !walk->making)
        return GoUp(walk);
    char candidate[PATH_MAX];
    if (snprintf(candidate, sizeof(candidate), "%s%s%.*s", walk->current,
                 strcmp(walk->current, "/") == 0 ? "" : "/", (int)length, name) >= (int)sizeof(candidate))
        return Doubt(walk, ENAMETOOLONG, walk->asked, "is longer than a path may be");
    if (walk->making)
    {
        strcpy(walk->current, candidate); /* as written: the kernel meets what is not there */
        return 0;
    }
    struct stat info;
    if (Platform_LookAt(candidate, &info, 0) != 0)
    {
        if (errno != ENOENT)
            return CannotGoOn(walk, errno, candidate);
        char newName[NAME_MAX + 1];
        snprintf(newName, sizeof(newName), "%.*s", (int)length, name);
        const int error = CheckStep(walk, walk->current, &walk->currentInfo, MakingAName, newName);
        walk->making = 1;
        strcpy(walk->current, candidate);
        return error;
    }
    if (end == Platform_ToAFile && NothingFollows(rest) && !S_ISLNK(info.st_mode))
    {
        snprintf(walk->file, sizeof(walk->file), "%.*s", (int)length, name);
        return 0;
    }
    const int error = CheckStep(walk, candidate, &info, PassingThrough, NULL);
    if (error != 0 || !S_ISLNK(info.st_mode))
    {
        strcpy(walk->current, candidate);
        walk->currentInfo = info;
        return error;
    }
    /* The process file system's links lead into a process's own folders
     * (its working folder, its root, its open files), and the kernel lets
     * a process follow those into itself whoever it acts as: root's game
     * would reach where the player may not. Nobody can tell where such a
     * link leads by its text. Without the rules, the rest of the way is
     * left to the kernel as it stands: root's game acting as a player has
     * the kernel refuse it there (FileCalls.h). */
    int inProcess = 0;
    const int lookError = InProcessFileSystem(walk, walk->current, &inProcess);
    if (lookError != 0)
        return lookError;
    if (inProcess)
    {
        if (walk->rules)
            return Doubt(
                walk, EPERM, candidate,
                "is a link of the kernel's process file system, which leads into a process's own folders");
        if (snprintf(walk->current, sizeof(walk->current), "%s%s", candidate, rest) >=
            (int)sizeof(walk->current))
            return Doubt(walk, ENAMETOOLONG, walk->asked, "is longer than a path may be");
        walk->unwalked = 1;
        *next = "";
        return 0;
    }
    /* A link: the walk goes on where it leads, as far as the kernel would
     * in the one call the walk stands for. */
    if (++walk->links > MaxLinks)
        return Doubt(walk, ELOOP, candidate, "is one link more than the %d the kernel follows in one call",
                     MaxLinks);
    char target[PATH_MAX];
    const ssize_t got = Platform_ReadLink(candidate, target, sizeof(target) - 1);
    if (got < 0)
    {
        const int readError = errno;
        return Doubt(walk, readError, candidate, "is a link that cannot be read (%s)", strerror(readError));
    }
    if (got == 0)
        return Doubt(walk, ENOENT, candidate, "is an empty link");
    target[got] = '\0';
    char spliced[2 * PATH_MAX];
    if (snprintf(spliced, sizeof(spliced), "%s%s", target, rest) >= (int)sizeof(spliced))
        return Doubt(walk, ENAMETOOLONG, candidate, "leads further than a path may be long");
    strcpy(pending, spliced);
    *next = pending;
    return target[0] == '/' ? BackToTheTop(walk) : 0;
}

/* Walks what is pending from where the walk is, then checks where it
 * ended. */
static int WalkPending(Platform_Walk* walk, char* pending, Platform_WayEnd end)
{
    walk->file[0] = '\0';
    int error = 0;
    const char* next = pending;
    while (error == 0)
    {
        while (*next == '/')
            next++;
        if (*next == '\0')
            break;
        const char* slash = strchr(next, '/');
        const size_t length = slash != NULL ? (size_t)(slash - next) : strlen(next);
        error = TakeStep(walk, next, length, next + length, pending, &next, end);
    }
    if (error != 0 || walk->making || walk->unwalked)
        return error;
    /* Whatever stands where the save folder belongs, when it is not one, is
     * the folder's end: said once, as the folder, and nothing is looked for
     * in it. */
    if (walk->rules && end == Platform_ToAFolder && !S_ISDIR(walk->currentInfo.st_mode))
        return Doubt(walk, ENOTDIR, walk->current, "is %s, where a folder belongs",
                     Platform_FileKind(walk->currentInfo.st_mode));
    return CheckStep(walk, walk->current, &walk->currentInfo,
                     end == Platform_ToAFolder ? HoldingTheSaves : HoldingTheFile, NULL);
}

void Platform_StartWalk(Platform_Walk* walk, int rules, Platform_WayProblem* problem)
{
    memset(walk, 0, sizeof(*walk));
    walk->rules = rules;
    walk->problem = problem;
    walk->asked = "";
}

int Platform_WalkTo(Platform_Walk* walk, const char* path, Platform_WayEnd end)
{
    walk->asked = path;
    char pending[2 * PATH_MAX]; /* what is left to walk */
    if (path[0] == '/')
    {
        if (snprintf(pending, sizeof(pending), "%s", path) >= (int)sizeof(pending))
            return Doubt(walk, ENAMETOOLONG, path, "is longer than a path may be");
    }
    else
    {
        /* A relative path lies below the working folder, whose owners
         * count too. */
        char working[PATH_MAX];
        if (getcwd(working, sizeof(working)) == NULL)
        {
            const int error = errno;
            return Doubt(walk, error, ".", "cannot be named (%s)", strerror(error));
        }
        if (snprintf(pending, sizeof(pending), "%s/%s", working, path) >= (int)sizeof(pending))
            return Doubt(walk, ENAMETOOLONG, path, "is longer than a path may be");
    }
    walk->links = 0;
    int error = BackToTheTop(walk);
    if (error == 0)
        error = CheckStep(walk, "/", &walk->currentInfo, PassingThrough, NULL);
    return error != 0 ? error : WalkPending(walk, pending, end);
}

int Platform_WalkOn(Platform_Walk* walk, const char* rest, Platform_WayEnd end)
{
    if (walk->unwalked)
    {
        /* Past a process's link: the rest is the kernel's too. */
        const size_t length = strlen(walk->current);
        if (snprintf(walk->current + length, sizeof(walk->current) - length, "%s%s", *rest == '/' ? "" : "/",
                     rest) >= (int)(sizeof(walk->current) - length))
            return Doubt(walk, ENAMETOOLONG, walk->asked, "is longer than a path may be");
        return 0;
    }
    char pending[2 * PATH_MAX];
    if (snprintf(pending, sizeof(pending), "%s", rest) >= (int)sizeof(pending))
        return Doubt(walk, ENAMETOOLONG, walk->asked, "is longer than a path may be");
    walk->links = 0; /* another call of the kernel's */
    return WalkPending(walk, pending, end);
}

int Platform_WalkReached(const Platform_Walk* walk, char* out, size_t outLength)
{
    const int written = walk->file[0] == '\0'
                            ? snprintf(out, outLength, "%s", walk->current)
                            : snprintf(out, outLength, "%s%s%s", walk->current,
                                       strcmp(walk->current, "/") == 0 ? "" : "/", walk->file);
    return written >= 0 && (size_t)written < outLength ? 0 : ENAMETOOLONG;
}
