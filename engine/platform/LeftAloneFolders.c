/*
 * Keeps, for the whole run, a list of save folders left alone, shared by every thread under one
 * mutex. Platform_LeaveFolderAlone adds a folder and reports it the first time it is found, and
 * Platform_LeftAlone tells whether a path lies in one of them and with which error.
 */
#include "engine/platform/LeftAloneFolders.h"

#include "engine/platform/PlatformReport.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

typedef struct LeftAloneFolder
{
    struct LeftAloneFolder* next;
    int error;
    Platform_WayProblem problem;
    char folder[]; /* terminated */
} LeftAloneFolder;

static pthread_mutex_t listLock = PTHREAD_MUTEX_INITIALIZER;
static LeftAloneFolder* folders; /* kept for the run */

/* With folder "/home/p/saves", the paths "/home/p/saves" and "/home/p/saves/a" match, but
   "/home/p/savesX" does not. */
static int Holds(const char* folder, const char* path)
{
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

/* The entry whose folder holds the path; called with the lock held. */
static const LeftAloneFolder* Find(const char* path)
{
    for (const LeftAloneFolder* entry = folders; entry != NULL; entry = entry->next)
        if (Holds(entry->folder, path))
            return entry;
    return NULL;
}

void Platform_LeaveFolderAlone(const char* folder, int error, const Platform_WayProblem* problem)
{
    const size_t length = strlen(folder);
    pthread_mutex_lock(&listLock);
    /* A folder inside one already recorded counts as known, so it is neither added nor reported. */
    const int known = Find(folder) != NULL;
    if (!known)
    {
        /* Without room to keep it, the folder is said all the same: at worst
         * twice, never not at all. */
        LeftAloneFolder* entry = malloc(sizeof(LeftAloneFolder) + length + 1);
        if (entry != NULL)
        {
            entry->error = error;
            entry->problem = *problem;
            memcpy(entry->folder, folder, length + 1);
            /* New entries go at the head of the list and are never freed. */
            entry->next = folders;
            folders = entry;
        }
    }
    pthread_mutex_unlock(&listLock);
    /* The report is made after the lock is released, from the caller's own arguments. */
    if (!known)
        Platform_Report(
            "the save folder \"%s\" is left alone: \"%s\" %s; running as root, the game reads and "
            "saves nothing there",
            folder, problem->place, problem->why);
}

int Platform_LeftAlone(const char* path, Platform_WayProblem* problem)
{
    pthread_mutex_lock(&listLock);
    const LeftAloneFolder* entry = Find(path);
    /* This is the first entry found, newest first; 0 means no recorded folder holds the path. */
    const int error = entry != NULL ? entry->error : 0;
    if (entry != NULL && problem != NULL)
        *problem = entry->problem;
    pthread_mutex_unlock(&listLock);
    return error;
}
