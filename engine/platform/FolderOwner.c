#define _GNU_SOURCE
#include "engine/platform/FolderOwner.h"

#include "engine/platform/FileCalls.h"
#include "engine/platform/LeftAlone.h"
#include "engine/platform/PathInside.h"
#include "engine/platform/PlatformReport.h"
#include "engine/platform/WayWalk.h"

#include <errno.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

enum
{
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

int Platform_FolderController(const char* folder, uid_t* controller, gid_t* group,
                              Platform_WayProblem* problem)
{
    *controller = 0;
    *group = 0;
    if (problem != NULL)
        problem->place[0] = problem->why[0] = '\0';
    if (folder == NULL || *folder == '\0')
        return 0;
    Platform_Walk walk;
    Platform_StartWalk(&walk, 1, problem);
    const int error = Platform_WalkTo(&walk, folder, Platform_ToAFolder);
    if (error != 0)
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

/* The parts of the thread's identity a take changed, or may have: only
 * those are given back. A take refused at its first step changed nothing,
 * and leaves nothing that could fail to be given back. */
typedef struct
{
    int groups;
    int gid;
    int uid;
    int powers;
} Taken;

static const Taken Everything = {1, 1, 1, 1};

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

static int SameEffectivePowers(const Powers* one, const Powers* other)
{
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; i++)
        if (one->sets[i].effective != other->sets[i].effective)
            return 0;
    return 1;
}

/* Everything taken, each checked: a thread left with any part of the
 * player's identity, or without root's powers, would go on as a mix of
 * two, so the process ends instead (FolderOwner.h). Root's powers come
 * first, since giving back the groups needs CAP_SETGID. Taking back fs uid
 * 0 raises the file powers the permitted set holds, so the powers are
 * looked at once more after it: the thread is to have exactly what it had.
 * setfsuid and setfsgid say nothing of a refusal but what they leave in
 * place, which is asked after. */
static void GiveBack(const Platform_Acting* acted, const Taken* taken)
{
    Powers previous;
    memcpy(&previous, acted->previousPowers, sizeof(previous));
    int error = 0;
    if (taken->powers && (error = SetPowers(&previous)) != 0)
        EndForGivingBack("capset", error);
    if (taken->groups && (error = SetThreadGroups(acted->previousGroupCount, acted->previousGroups)) != 0)
        EndForGivingBack("setgroups", error);
    if (taken->gid)
    {
        setfsgid(acted->previousGid);
        if ((gid_t)setfsgid((gid_t)-1) != acted->previousGid)
            EndForGivingBack("setfsgid", EPERM);
    }
    if (taken->uid)
    {
        setfsuid(acted->previousUid);
        if ((uid_t)setfsuid((uid_t)-1) != acted->previousUid)
            EndForGivingBack("setfsuid", EPERM);
    }
    if (!taken->powers && !taken->uid)
        return;
    Powers now;
    if ((error = GetPowers(&now)) == 0 && !SameEffectivePowers(&now, &previous) &&
        (error = SetPowers(&previous)) == 0 && (error = GetPowers(&now)) == 0 &&
        !SameEffectivePowers(&now, &previous))
        error = EPERM;
    if (error != 0)
        EndForGivingBack("capset", error);
}

/* The player's file-system identity, with no power in effect: from here
 * the kernel judges every step as it would the player's. On failure *call
 * names the step refused, and *taken holds what the caller gives back. A
 * set call the system refused outright (-1, where the kernel's own answer
 * is the id it had) changed nothing. */
static int TakeIdentity(uid_t owner, gid_t group, int count, const gid_t* groups, Taken* taken,
                        const char** call)
{
    *call = "setgroups";
    int error = SetThreadGroups(count, groups);
    if (error != 0)
        return error;
    taken->groups = 1;
    *call = "setfsgid";
    taken->gid = setfsgid(group) != -1;
    if ((gid_t)setfsgid((gid_t)-1) != group)
        return EPERM;
    *call = "setfsuid";
    taken->uid = setfsuid(owner) != -1;
    if ((uid_t)setfsuid((uid_t)-1) != owner)
        return EPERM;
    *call = "capget";
    Powers powers;
    if ((error = GetPowers(&powers)) != 0)
        return error;
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; i++)
        powers.sets[i].effective = 0;
    *call = "capset";
    if ((error = SetPowers(&powers)) != 0)
        return error;
    taken->powers = 1;
    *call = "capget";
    if ((error = GetPowers(&powers)) != 0)
        return error;
    *call = "capset";
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; i++)
        if (powers.sets[i].effective != 0)
            return EPERM;
    return 0;
}

/* What the thread needs to take the owner's identity and give its own
 * back: the owner's groups, and its own groups and powers. On failure
 * *call names what could not be had, and nothing is held. */
static int PrepareToAct(uid_t owner, gid_t folderGroup, Platform_Acting* acted, gid_t* group, gid_t** groups,
                        int* count, const char** call)
{
    *call = "the owner's groups";
    int error = GroupsOf(owner, folderGroup, group, groups, count);
    if (error == 0)
    {
        *call = "getgroups";
        error = SaveGroups(acted);
    }
    Powers powers;
    if (error == 0)
    {
        *call = "capget";
        error = GetPowers(&powers);
    }
    /* An invalid id changes nothing and gives the current one; -1 is the
     * call refused outright, and ids not known cannot be given back. */
    if (error == 0)
    {
        *call = "setfsuid";
        acted->previousUid = (uid_t)setfsuid((uid_t)-1);
        error = acted->previousUid == (uid_t)-1 ? EPERM : 0;
    }
    if (error == 0)
    {
        *call = "setfsgid";
        acted->previousGid = (gid_t)setfsgid((gid_t)-1);
        error = acted->previousGid == (gid_t)-1 ? EPERM : 0;
    }
    if (error != 0)
    {
        free(*groups);
        *groups = NULL;
        free(acted->previousGroups);
        acted->previousGroups = NULL;
        return error;
    }
    memcpy(acted->previousPowers, &powers, sizeof(powers));
    return 0;
}

/* After a take that failed, with what it changed given back: the folder is
 * left alone for the run, said once with the step that was refused. */
static int LeaveAloneForTheTake(const char* folder, uid_t owner, const char* call, int error,
                                Platform_WayProblem* problem)
{
    snprintf(problem->place, sizeof(problem->place), "%s", folder);
    snprintf(problem->why, sizeof(problem->why),
             "is controlled by user %u, whose identity the game could not take (%s: %s)", (unsigned)owner,
             call, strerror(error));
    Platform_LeaveFolderAlone(folder, error, problem);
    return error;
}

/* The way to the folder, and on to the path in it when that is another
 * name: the walk of WayWalk.h under the rules of FolderOwner.h. A way to
 * the folder that cannot be trusted leaves the folder alone; one on from
 * it (a saved file's links) leaves that file alone. Either is said once,
 * as root. On 0, *owner controls the folder. */
static int WalkTheWay(const char* folder, const char* path, uid_t* owner, gid_t* group,
                      Platform_WayProblem* problem)
{
    Platform_Walk walk;
    Platform_StartWalk(&walk, 1, problem);
    int error = Platform_WalkTo(&walk, folder, Platform_ToAFolder);
    if (error != 0)
    {
        Platform_LeaveFolderAlone(folder, error, problem);
        return error;
    }
    *owner = walk.controller;
    *group = walk.group;
    if (*owner == 0)
        return 0; /* root's own way: nothing changes hands */
    /* The kernel refuses the process file system's links to the acting
     * thread (FileCalls.h); one that cannot is not to be trusted with the
     * folder at all. */
    const int refusable = Platform_ProcessLinksRefusable();
    if (refusable != 0)
    {
        snprintf(problem->place, sizeof(problem->place), "%s", folder);
        snprintf(problem->why, sizeof(problem->why),
                 "cannot be acted in safely: this kernel cannot refuse the links of its process file "
                 "system (openat2: %s)",
                 strerror(refusable));
        Platform_LeaveFolderAlone(folder, EPERM, problem);
        return EPERM;
    }
    if (strcmp(path, folder) == 0)
        return 0;
    error = Platform_WalkOn(&walk, path + strlen(folder), Platform_ToAFile);
    if (error != 0)
    {
        Platform_LeaveFileAlone(path, error, problem);
        return error;
    }
    return 0;
}

int Platform_ActInFolder(const char* folder, const char* path, Platform_Acting* acted)
{
    memset(acted, 0, sizeof(*acted));
    if (folder == NULL || path == NULL || inOperation || geteuid() != 0 || !Platform_IsInside(path, folder))
        return 0;
    int error = Platform_LeftAlone(path, &acted->problem);
    if (error != 0)
        return error;
    uid_t owner = 0;
    gid_t folderGroup = 0;
    error = WalkTheWay(folder, path, &owner, &folderGroup, &acted->problem);
    if (error != 0)
        return error;
    if (owner != 0)
    {
        gid_t group = 0;
        gid_t* groups = NULL;
        int count = 0;
        const char* call = NULL;
        error = PrepareToAct(owner, folderGroup, acted, &group, &groups, &count, &call);
        if (error != 0)
            return LeaveAloneForTheTake(folder, owner, call, error, &acted->problem);
        Taken taken = {0, 0, 0, 0};
        error = TakeIdentity(owner, group, count, groups, &taken, &call);
        free(groups);
        if (error != 0)
        {
            GiveBack(acted, &taken);
            free(acted->previousGroups);
            acted->previousGroups = NULL;
            return LeaveAloneForTheTake(folder, owner, call, error, &acted->problem);
        }
        acted->taken = 1;
        identityTaken = 1;
        Platform_RefuseProcessLinks(1);
    }
    acted->outermost = 1;
    inOperation = 1;
    return 0;
}

void Platform_StopActing(Platform_Acting* acted)
{
    if (acted->taken)
    {
        Platform_RefuseProcessLinks(0);
        GiveBack(acted, &Everything);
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
