/* The one walk along a way in the file system: name by name as the kernel
 * would take it, each link followed where it leads, so that every step can
 * be looked at on the way. Root's game walks the way to a save folder, and
 * on to a saved file and wherever its links lead, under the rules of
 * FolderOwner.h before it acts there; any game walks a saved file's links
 * to find the file they lead to (LinkTarget.h). Both are this walk, the
 * second without the rules. Every look goes through FileCalls.h. Plain C,
 * beside the rest of the platform layer. */
#ifndef COBALT_KEEP_WAY_WALK_H
#define COBALT_KEEP_WAY_WALK_H

#include "engine/platform/WayProblem.h"

#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the way leads to: a folder where the game makes names (a save
 * folder), or a file (a saved file: the file itself is not looked at, the
 * folder holding it is, as one where the game makes names beside it). */
typedef enum
{
    Platform_ToAFolder,
    Platform_ToAFile
} Platform_WayEnd;

typedef struct
{
    int rules;               /* every step held to the rules of FolderOwner.h */
    const char* asked;       /* the path asked for: named when the way is too long */
    char current[PATH_MAX];  /* where the walk is: absolute, no links on it */
    struct stat currentInfo; /* of current, unless making */
    char file[NAME_MAX + 1]; /* the file the way led to, in current; "" for none */
    int making;              /* a name on the way is not made yet: the rest is the game's to make */
    int unwalked;            /* without the rules: the rest is the kernel's (a process's link) */
    int known;               /* controller is the first owner on the way that is not root */
    uid_t controller;
    gid_t group;
    int links; /* followed so far in the call the walk stands for */
    Platform_WayProblem* problem;
} Platform_Walk;

/* A walk at its start, with or without the rules; the problem, when not
 * null, is where a walk that stops says where and why. */
void Platform_StartWalk(Platform_Walk* walk, int rules, Platform_WayProblem* problem);

/* Walks the way to the path (absolute, or from the working folder), as
 * one call of the kernel's would take it: at most 40 links. Returns 0 at
 * its end, and nothing else means it got there: any stop short of it is an
 * errno value, with the problem (when not null) saying where and why. EPERM
 * for a step that breaks the rules or a way nobody can tell; ELOOP for more
 * links than one call follows; EACCES for a folder that cannot be searched
 * or a name in it that cannot be looked at (named as itself), ENOTDIR for
 * a file where a folder belongs (under the rules, at the end of a way to a
 * folder too), ENAMETOOLONG, or why a link on it cannot be read or a step
 * looked at. */
int Platform_WalkTo(Platform_Walk* walk, const char* path, Platform_WayEnd end);

/* Walks on from where a walk ended, by names relative to it, as a call of
 * its own made from there (with its own 40 links); returns as
 * Platform_WalkTo does. */
int Platform_WalkOn(Platform_Walk* walk, const char* rest, Platform_WayEnd end);

/* Where a walk that returned 0 ended: the folder, or the file in it. */
int Platform_WalkReached(const Platform_Walk* walk, char* out, size_t outLength);

#ifdef __cplusplus
}
#endif

#endif
