#define _GNU_SOURCE
#include "engine/platform/FolderOwner.h"

#include "engine/platform/PlatformReport.h"

#include <errno.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum
{
    MaxLinks = 40,             /* what the kernel follows in one path */
    EndedExitStatus = 1,       /* a failure, as when the display is lost */
    OverflowGroup = 65534,     /* the kernel's "nogroup" */
    PasswordBufferSize = 16384 /* grown when an entry needs more */
};

/* One operation at a time per thread: a nested call (a save that keeps a
 * file aside, say) is already done as the player. */
static __thread int acting;

/* ---- who controls a folder ---- */

/* Drops the last component of an absolute path that holds no link. */
static void DropLastComponent(char* path)
{
    char* slash = strrchr(path, '/');
    if (slash == NULL || slash == path)
        strcpy(path, "/");
    else
        *slash = '\0';
}

/* Says where and why the walk stopped; returns the error for the caller. */
static int Doubt(Platform_WayProblem* problem, int error, const char* place, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

static int Doubt(Platform_WayProblem* problem, int error, const char* place, const char* format, ...)
{
    if (problem == NULL)
        return error;
    snprintf(problem->place, sizeof(problem->place), "%s", place);
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(problem->why, sizeof(problem->why), format, arguments);
    va_end(arguments);
    return error;
}

/* A folder others may write in and rename what is in it: only a sticky one
 * keeps each entry to its own owner. */
static const char* WhoElseMayChange(mode_t mode)
{
    if (!S_ISDIR(mode) || (mode & S_ISVTX) != 0)
        return NULL;
    if ((mode & S_IWOTH) != 0)
        return "others";
    if ((mode & S_IWGRP) != 0)
        return "its group";
    return NULL;
}

static int FollowTheWay(const char* folder, uid_t* controller, gid_t* group, Platform_WayProblem* problem)
{
    char pending[2 * PATH_MAX]; /* what is left to walk */
    char current[PATH_MAX];     /* where the walk is: absolute, no links */
    if (folder == NULL || *folder == '\0')
        return 0;
    if (folder[0] == '/')
    {
        if (snprintf(pending, sizeof(pending), "%s", folder) >= (int)sizeof(pending))
            return Doubt(problem, ENAMETOOLONG, folder, "is longer than a path may be");
    }
    else
    {
        /* A relative folder lies below the working folder, whose owners
         * count too. */
        if (getcwd(current, sizeof(current)) == NULL)
        {
            const int error = errno;
            return Doubt(problem, error, ".", "cannot be named (%s)", strerror(error));
        }
        if (snprintf(pending, sizeof(pending), "%s/%s", current, folder) >= (int)sizeof(pending))
            return Doubt(problem, ENAMETOOLONG, folder, "is longer than a path may be");
    }
    strcpy(current, "/");
    struct stat info;
    if (lstat(current, &info) == 0 && WhoElseMayChange(info.st_mode) != NULL)
        return Doubt(problem, EPERM, current, "may be written by %s and is not sticky (mode %04o)",
                     WhoElseMayChange(info.st_mode), (unsigned)(info.st_mode & 07777));
    int known = 0; /* *controller is the first owner on the way that is not root */
    int links = 0;
    const char* next = pending;
    for (;;)
    {
        while (*next == '/')
            next++;
        if (*next == '\0')
            return 0;
        const char* end = strchr(next, '/');
        const size_t length = end != NULL ? (size_t)(end - next) : strlen(next);
        const char* rest = next + length;
        if (length == 1 && next[0] == '.')
        {
            next = rest;
            continue;
        }
        if (length == 2 && next[0] == '.' && next[1] == '.')
        {
            DropLastComponent(current);
            next = rest;
            continue;
        }
        char candidate[PATH_MAX];
        if (snprintf(candidate, sizeof(candidate), "%s%s%.*s", current, strcmp(current, "/") == 0 ? "" : "/",
                     (int)length, next) >= (int)sizeof(candidate))
            return Doubt(problem, ENAMETOOLONG, folder, "is longer than a path may be");
        if (lstat(candidate, &info) != 0)
        {
            /* Not made yet: whoever controls what is above makes it, unless
             * others may write there and make it first. Any other failure
             * here meets root's own operation the same way, and the file
             * layer names it. */
            struct stat above;
            if (errno == ENOENT && lstat(current, &above) == 0 && (above.st_mode & (S_IWGRP | S_IWOTH)) != 0)
                return Doubt(problem, EPERM, current,
                             "may be written by %s, who may make \"%.*s\" there first (mode %04o)",
                             (above.st_mode & S_IWOTH) != 0 ? "others" : "its group", (int)length, next,
                             (unsigned)(above.st_mode & 07777));
            return 0;
        }
        if (info.st_uid != 0 && !known)
        {
            known = 1;
            *controller = info.st_uid;
            *group = info.st_gid;
        }
        else if (info.st_uid != 0 && info.st_uid != *controller)
            return Doubt(problem, EPERM, candidate, "belongs to user %u, where the way above it is user %u's",
                         (unsigned)info.st_uid, (unsigned)*controller);
        if (!S_ISLNK(info.st_mode))
        {
            /* A link's own mode means nothing: only folders are looked at. */
            if (WhoElseMayChange(info.st_mode) != NULL)
                return Doubt(problem, EPERM, candidate, "may be written by %s and is not sticky (mode %04o)",
                             WhoElseMayChange(info.st_mode), (unsigned)(info.st_mode & 07777));
            strcpy(current, candidate);
            next = rest;
            continue;
        }
        /* A link: the walk goes on where it leads. More than the kernel
         * follows: root's own operation fails there too, and says so. */
        if (++links > MaxLinks)
            return 0;
        char target[PATH_MAX];
        const ssize_t got = readlink(candidate, target, sizeof(target) - 1);
        if (got < 0)
        {
            const int error = errno;
            return Doubt(problem, error, candidate, "is a link that cannot be read (%s)", strerror(error));
        }
        if (got == 0)
            return Doubt(problem, ENOENT, candidate, "is an empty link");
        target[got] = '\0';
        char spliced[2 * PATH_MAX];
        if (snprintf(spliced, sizeof(spliced), "%s%s", target, rest) >= (int)sizeof(spliced))
            return Doubt(problem, ENAMETOOLONG, candidate, "leads further than a path may be long");
        strcpy(pending, spliced);
        next = pending;
        if (target[0] == '/')
            strcpy(current, "/");
    }
}

int Platform_FolderController(const char* folder, uid_t* controller, gid_t* group,
                              Platform_WayProblem* problem)
{
    *controller = 0;
    *group = 0;
    if (problem != NULL)
        problem->place[0] = problem->why[0] = '\0';
    const int error = FollowTheWay(folder, controller, group, problem);
    if (error != 0)
    {
        *controller = 0;
        *group = 0;
    }
    return error;
}

/* ---- the player's identity ---- */

/* The user's group and supplementary groups, as a login of theirs would
 * have them. A user the system does not know gets the group of the folder
 * it controls, never root's group. */
static int GroupsOf(uid_t user, gid_t folderGroup, gid_t* group, gid_t** groups, int* count)
{
    *groups = NULL;
    *count = 0;
    size_t size = PasswordBufferSize;
    char* text = NULL;
    struct passwd entry;
    struct passwd* found = NULL;
    for (;;)
    {
        char* bigger = realloc(text, size);
        if (bigger == NULL)
        {
            free(text);
            return ENOMEM;
        }
        text = bigger;
        const int error = getpwuid_r(user, &entry, text, size, &found);
        if (error != ERANGE)
            break;
        size *= 2;
    }
    if (found == NULL)
    {
        free(text);
        *group = folderGroup != 0 ? folderGroup : OverflowGroup;
        *groups = malloc(sizeof(gid_t));
        if (*groups == NULL)
            return ENOMEM;
        (*groups)[0] = *group;
        *count = 1;
        return 0;
    }
    *group = entry.pw_gid;
    int wanted = 16;
    for (;;)
    {
        gid_t* list = realloc(*groups, (size_t)wanted * sizeof(gid_t));
        if (list == NULL)
        {
            free(*groups);
            *groups = NULL;
            free(text);
            return ENOMEM;
        }
        *groups = list;
        int got = wanted;
        if (getgrouplist(entry.pw_name, entry.pw_gid, list, &got) >= 0)
        {
            *count = got;
            break;
        }
        wanted = got > wanted ? got : wanted * 2;
    }
    free(text);
    return 0;
}

static int IsInside(const char* path, const char* folder)
{
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

/* The calling thread's own groups, to be given back. */
static int SaveGroups(Platform_Acting* saved)
{
    const int count = getgroups(0, NULL);
    if (count < 0)
        return errno;
    saved->previousGroups = malloc((size_t)(count > 0 ? count : 1) * sizeof(gid_t));
    if (saved->previousGroups == NULL)
        return ENOMEM;
    saved->previousGroupCount = getgroups(count, saved->previousGroups);
    if (saved->previousGroupCount < 0)
    {
        const int error = errno;
        free(saved->previousGroups);
        saved->previousGroups = NULL;
        return error;
    }
    return 0;
}

/* glibc's setgroups changes every thread of the process; the system call
 * changes only the caller, which is what is wanted here. */
static int SetThreadGroups(int count, const gid_t* groups)
{
    return syscall(SYS_setgroups, (size_t)count, groups) == 0 ? 0 : errno;
}

/* The process ends here: a thread with part of the player's identity may do
 * nothing more. Its one line goes to the log first, which writes to stderr
 * alone, so nothing the mixed identity could change. */
static void EndForGivingBack(const char* call, int error) __attribute__((noreturn));

static void EndForGivingBack(const char* call, int error)
{
    Platform_Report(
        "the thread that acted as the save folder's owner could not take back its own identity (%s: "
        "%s); the game ends at once",
        call, strerror(error));
    _exit(EndedExitStatus);
}

/* All three, each checked: a thread left with any part of the player's
 * identity would go on with a mix of two, so the process ends instead
 * (FolderOwner.h). setfsuid and setfsgid say nothing of a refusal but what
 * they leave in place, which is asked after. */
static void GiveBack(Platform_Acting* acted)
{
    const int groupsError = SetThreadGroups(acted->previousGroupCount, acted->previousGroups);
    setfsgid(acted->previousGid);
    setfsuid(acted->previousUid);
    if (groupsError != 0)
        EndForGivingBack("setgroups", groupsError);
    if ((gid_t)setfsgid((gid_t)-1) != acted->previousGid)
        EndForGivingBack("setfsgid", EPERM);
    if ((uid_t)setfsuid((uid_t)-1) != acted->previousUid)
        EndForGivingBack("setfsuid", EPERM);
}

int Platform_ActInFolder(const char* folder, const char* path, Platform_Acting* acted)
{
    acted->taken = 0;
    acted->previousGroups = NULL;
    acted->previousGroupCount = 0;
    acted->problem.place[0] = acted->problem.why[0] = '\0';
    if (folder == NULL || path == NULL || acting || geteuid() != 0 || !IsInside(path, folder))
        return 0;
    uid_t owner = 0;
    gid_t folderGroup = 0;
    int error = Platform_FolderController(folder, &owner, &folderGroup, &acted->problem);
    if (error != 0 || owner == 0)
        return error;
    gid_t group = 0;
    gid_t* groups = NULL;
    int count = 0;
    error = GroupsOf(owner, folderGroup, &group, &groups, &count);
    if (error == 0)
        error = SaveGroups(acted);
    if (error != 0)
    {
        free(groups);
        return error;
    }
    /* An invalid id changes nothing and gives the current one. */
    acted->previousUid = (uid_t)setfsuid((uid_t)-1);
    acted->previousGid = (gid_t)setfsgid((gid_t)-1);
    error = SetThreadGroups(count, groups);
    free(groups);
    if (error == 0)
    {
        setfsgid(group);
        setfsuid(owner);
        if ((gid_t)setfsgid((gid_t)-1) != group || (uid_t)setfsuid((uid_t)-1) != owner)
            error = EPERM;
    }
    if (error != 0)
    {
        GiveBack(acted);
        free(acted->previousGroups);
        acted->previousGroups = NULL;
        return error;
    }
    acted->taken = 1;
    acting = 1;
    return 0;
}

void Platform_StopActing(Platform_Acting* acted)
{
    if (!acted->taken)
        return;
    GiveBack(acted);
    free(acted->previousGroups);
    acted->previousGroups = NULL;
    acted->taken = 0;
    acting = 0;
}

void Platform_EndIfActing(const char* what)
{
    if (!acting)
        return;
    Platform_Report(
        "%s was to be started by a thread acting as the save folder's owner, and would have run as "
        "that user; the game ends at once",
        what);
    _exit(EndedExitStatus);
}
