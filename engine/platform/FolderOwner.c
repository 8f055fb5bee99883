#define _GNU_SOURCE
#include "engine/platform/FolderOwner.h"

#include "engine/platform/LeftAloneFolders.h"
#include "engine/platform/PlatformReport.h"

#include <errno.h>
#include <grp.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

enum
{
    MaxLinks = 40,             /* what the kernel follows in one path */
    EndedExitStatus = 1,       /* a failure, as when the display is lost */
    OverflowGroup = 65534,     /* the kernel's "nogroup" */
    PasswordBufferSize = 16384 /* grown when an entry needs more */
};

/* One operation at a time per thread: a nested call (a save that makes
 * its folder, say) is part of it, its way already walked. */
static __thread int inOperation;
/* The thread has the player's identity: it may start no thread. */
static __thread int identityTaken;

/* ---- who controls a folder ---- */

/* The walk along the way to a folder. */
typedef struct
{
    const char* folder;      /* as asked: named when the way is too long */
    char current[PATH_MAX];  /* where the walk is: absolute, no links, every step checked */
    struct stat currentInfo; /* of current, unless making */
    int making;              /* a name on the way is not made yet: the rest is the game's to make */
    int known;               /* controller is the first owner on the way that is not root */
    uid_t controller;
    gid_t group;
    Platform_WayProblem* problem;
} Walk;

/* Says where and why the walk stopped; returns the error for the caller. */
static int Doubt(Walk* walk, int error, const char* place, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

static int Doubt(Walk* walk, int error, const char* place, const char* format, ...)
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

/* What a step is to the walk: a folder passed through, or one where the
 * game will make names (newName: the name not made yet; "" for the save
 * folder itself, where it makes its files). */
static const char* const PassingThrough = NULL;
static const char* const TheSaveFolder = "";

/* The one rule for every step of the way, "/" included (FolderOwner.h).
 * The owner: root, or whoever controls the way, the first owner met that
 * is not root. A folder's mode: nobody else may write in it, unless it is
 * sticky and only passed through; a sticky folder keeps each entry to its
 * own owner, but leaves a name not made yet to whoever takes it first. A
 * link's own mode means nothing. */
static int CheckStep(Walk* walk, const char* place, const struct stat* info, const char* newName)
{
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
    if (newName == PassingThrough)
        return (info->st_mode & S_ISVTX) != 0
                   ? 0
                   : Doubt(walk, EPERM, place, "may be written by %s and is not sticky (mode %04o)", who,
                           mode);
    if (*newName == '\0')
        return Doubt(walk, EPERM, place,
                     "is the save folder and may be written by %s, who may put their own files in it "
                     "(mode %04o)",
                     who, mode);
    return Doubt(walk, EPERM, place, "may be written by %s, who may make \"%s\" there first (mode %04o)", who,
                 newName, mode);
}

/* Looks again at where the walk is, a folder it has already checked ("/"
 * or one above), to be checked once more should the way end there. */
static void LookAgain(Walk* walk)
{
    if (lstat(walk->current, &walk->currentInfo) != 0)
        memset(&walk->currentInfo, 0, sizeof(walk->currentInfo)); /* gone: the operation meets it */
}

/* Back to "/", where an absolute link leads. */
static void BackToTheTop(Walk* walk)
{
    strcpy(walk->current, "/");
    LookAgain(walk);
}

/* Drops the last component of the walk's absolute path. */
static void DropLastComponent(Walk* walk)
{
    char* slash = strrchr(walk->current, '/');
    if (slash == NULL || slash == walk->current)
        BackToTheTop(walk);
    else
    {
        *slash = '\0';
        LookAgain(walk);
    }
}

static int InProcessFileSystem(const char* folder)
{
    struct statfs system;
    return statfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

/* The next component of the way. */
static int TakeStep(Walk* walk, const char* name, size_t length, const char* rest, char* pending,
                    const char** next, int* links)
{
    *next = rest;
    if (length == 1 && name[0] == '.')
        return 0;
    if (length == 2 && name[0] == '.' && name[1] == '.')
    {
        if (walk->making)
            return Doubt(
                walk, EPERM, walk->current,
                "is not made yet, and \"..\" after it leads where nobody can tell before it is made");
        DropLastComponent(walk);
        return 0;
    }
    char candidate[PATH_MAX];
    if (snprintf(candidate, sizeof(candidate), "%s%s%.*s", walk->current,
                 strcmp(walk->current, "/") == 0 ? "" : "/", (int)length, name) >= (int)sizeof(candidate))
        return Doubt(walk, ENAMETOOLONG, walk->folder, "is longer than a path may be");
    if (walk->making)
    {
        strcpy(walk->current, candidate);
        return 0;
    }
    struct stat info;
    if (lstat(candidate, &info) != 0)
    {
        /* Any failure but a missing name meets root's own operation the
         * same way, and the file layer names it. */
        if (errno != ENOENT)
            return -1;
        char newName[NAME_MAX + 1];
        snprintf(newName, sizeof(newName), "%.*s", (int)length, name);
        const int error = CheckStep(walk, walk->current, &walk->currentInfo, newName);
        walk->making = 1;
        strcpy(walk->current, candidate);
        return error;
    }
    const int error = CheckStep(walk, candidate, &info, PassingThrough);
    if (error != 0 || !S_ISLNK(info.st_mode))
    {
        strcpy(walk->current, candidate);
        walk->currentInfo = info;
        return error;
    }
    /* The process file system's links lead into a process's own folders
     * (its working folder, its root, its open files), and the kernel lets
     * a process follow those into itself whoever it acts as: root's game
     * would reach where the player may not. */
    if (InProcessFileSystem(walk->current))
        return Doubt(
            walk, EPERM, candidate,
            "is a link of the kernel's process file system, which leads into a process's own folders");
    /* A link: the walk goes on where it leads. More than the kernel
     * follows: root's own operation fails there too, and says so. */
    if (++*links > MaxLinks)
        return -1;
    char target[PATH_MAX];
    const ssize_t got = readlink(candidate, target, sizeof(target) - 1);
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
    if (target[0] == '/')
        BackToTheTop(walk);
    return 0;
}

/* 0 when the way is trusted, -1 when root's own operation is left to meet
 * what ends it, else the error with the walk's problem filled. */
static int FollowTheWay(Walk* walk)
{
    char pending[2 * PATH_MAX]; /* what is left to walk */
    if (walk->folder[0] == '/')
    {
        if (snprintf(pending, sizeof(pending), "%s", walk->folder) >= (int)sizeof(pending))
            return Doubt(walk, ENAMETOOLONG, walk->folder, "is longer than a path may be");
    }
    else
    {
        /* A relative folder lies below the working folder, whose owners
         * count too. */
        char working[PATH_MAX];
        if (getcwd(working, sizeof(working)) == NULL)
        {
            const int error = errno;
            return Doubt(walk, error, ".", "cannot be named (%s)", strerror(error));
        }
        if (snprintf(pending, sizeof(pending), "%s/%s", working, walk->folder) >= (int)sizeof(pending))
            return Doubt(walk, ENAMETOOLONG, walk->folder, "is longer than a path may be");
    }
    BackToTheTop(walk);
    int error = CheckStep(walk, "/", &walk->currentInfo, PassingThrough);
    int links = 0;
    const char* next = pending;
    while (error == 0)
    {
        while (*next == '/')
            next++;
        if (*next == '\0')
            break;
        const char* end = strchr(next, '/');
        const size_t length = end != NULL ? (size_t)(end - next) : strlen(next);
        error = TakeStep(walk, next, length, next + length, pending, &next, &links);
    }
    if (error != 0 || walk->making)
        return error;
    return CheckStep(walk, walk->current, &walk->currentInfo, TheSaveFolder);
}

int Platform_FolderController(const char* folder, uid_t* controller, gid_t* group,
                              Platform_WayProblem* problem)
{
    *controller = 0;
    *group = 0;
    if (problem != NULL)
        problem->place[0] = problem->why[0] = '\0';
    if (folder == NULL || *folder == '\0')
        return 0;
    Walk walk;
    memset(&walk, 0, sizeof(walk));
    walk.folder = folder;
    walk.problem = problem;
    const int error = FollowTheWay(&walk);
    if (error > 0)
        return error;
    *controller = walk.controller;
    *group = walk.group;
    return 0;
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

/* The thread's capability sets (per thread, as setfsuid is). */
typedef struct
{
    struct __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3];
} Powers;

_Static_assert(sizeof(Powers) == sizeof(((Platform_Acting*)0)->previousPowers),
               "Platform_Acting keeps the capability sets whole");

static int GetPowers(Powers* powers)
{
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, powers->sets) == 0 ? 0 : errno;
}

static int SetPowers(const Powers* powers)
{
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, powers->sets) == 0 ? 0 : errno;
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

/* Everything, each checked: a thread left with any part of the player's
 * identity, or without root's powers, would go on as a mix of two, so the
 * process ends instead (FolderOwner.h). Root's powers come first, since
 * giving back the groups needs CAP_SETGID, and once more after the uid:
 * taking back fs uid 0 raises the file powers the permitted set holds,
 * and the thread is to have exactly what it had. setfsuid and setfsgid say
 * nothing of a refusal but what they leave in place, which is asked after. */
static void GiveBack(Platform_Acting* acted)
{
    Powers previous;
    memcpy(&previous, acted->previousPowers, sizeof(previous));
    const int powersError = SetPowers(&previous);
    const int groupsError = SetThreadGroups(acted->previousGroupCount, acted->previousGroups);
    setfsgid(acted->previousGid);
    setfsuid(acted->previousUid);
    const int againError = SetPowers(&previous);
    if (powersError != 0)
        EndForGivingBack("capset", powersError);
    if (groupsError != 0)
        EndForGivingBack("setgroups", groupsError);
    if ((gid_t)setfsgid((gid_t)-1) != acted->previousGid)
        EndForGivingBack("setfsgid", EPERM);
    if ((uid_t)setfsuid((uid_t)-1) != acted->previousUid)
        EndForGivingBack("setfsuid", EPERM);
    Powers now;
    const int askError = againError != 0 ? againError : GetPowers(&now);
    if (askError != 0)
        EndForGivingBack("capset", askError);
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; i++)
        if (now.sets[i].effective != previous.sets[i].effective)
            EndForGivingBack("capset", EPERM);
}

/* The player's file-system identity, with no power in effect: from here
 * the kernel judges every step as it would the player's. The caller gives
 * back whatever this leaves taken when it fails. */
static int TakeIdentity(uid_t owner, gid_t group, int count, const gid_t* groups)
{
    int error = SetThreadGroups(count, groups);
    if (error != 0)
        return error;
    setfsgid(group);
    setfsuid(owner);
    if ((gid_t)setfsgid((gid_t)-1) != group || (uid_t)setfsuid((uid_t)-1) != owner)
        return EPERM;
    Powers powers;
    if ((error = GetPowers(&powers)) != 0)
        return error;
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; i++)
        powers.sets[i].effective = 0;
    if ((error = SetPowers(&powers)) != 0 || (error = GetPowers(&powers)) != 0)
        return error;
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; i++)
        if (powers.sets[i].effective != 0)
            return EPERM;
    return 0;
}

int Platform_ActInFolder(const char* folder, const char* path, Platform_Acting* acted)
{
    memset(acted, 0, sizeof(*acted));
    if (folder == NULL || path == NULL || inOperation || geteuid() != 0 || !IsInside(path, folder))
        return 0;
    int error = Platform_LeftAlone(folder, &acted->problem);
    if (error != 0)
        return error;
    uid_t owner = 0;
    gid_t folderGroup = 0;
    error = Platform_FolderController(folder, &owner, &folderGroup, &acted->problem);
    if (error != 0)
    {
        Platform_LeaveFolderAlone(folder, error, &acted->problem); /* not acting: said as root */
        return error;
    }
    if (owner != 0)
    {
        gid_t group = 0;
        gid_t* groups = NULL;
        int count = 0;
        error = GroupsOf(owner, folderGroup, &group, &groups, &count);
        if (error == 0)
            error = SaveGroups(acted);
        Powers powers;
        if (error == 0)
            error = GetPowers(&powers);
        if (error != 0)
        {
            free(groups);
            free(acted->previousGroups);
            acted->previousGroups = NULL;
            return error;
        }
        memcpy(acted->previousPowers, &powers, sizeof(powers));
        /* An invalid id changes nothing and gives the current one. */
        acted->previousUid = (uid_t)setfsuid((uid_t)-1);
        acted->previousGid = (gid_t)setfsgid((gid_t)-1);
        error = TakeIdentity(owner, group, count, groups);
        free(groups);
        if (error != 0)
        {
            GiveBack(acted);
            free(acted->previousGroups);
            acted->previousGroups = NULL;
            return error;
        }
        acted->taken = 1;
        identityTaken = 1;
    }
    acted->outermost = 1;
    inOperation = 1;
    return 0;
}

void Platform_StopActing(Platform_Acting* acted)
{
    if (acted->taken)
    {
        GiveBack(acted);
        free(acted->previousGroups);
        acted->previousGroups = NULL;
        acted->taken = 0;
        identityTaken = 0;
    }
    if (acted->outermost)
    {
        acted->outermost = 0;
        inOperation = 0;
    }
}

void Platform_EndIfActing(const char* what)
{
    if (!identityTaken)
        return;
    Platform_Report(
        "%s was to be started by a thread acting as the save folder's owner, and would have run as "
        "that user; the game ends at once",
        what);
    _exit(EndedExitStatus);
}
