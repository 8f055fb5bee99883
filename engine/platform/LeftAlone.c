#include "engine/platform/LeftAlone.h"

#include "engine/platform/PathInside.h"
#include "engine/platform/PlatformReport.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

typedef struct LeftAlonePath
{
    struct LeftAlonePath* next;
    int error;
    Platform_WayProblem problem;
    char path[]; /* terminated: a folder, or a file */
} LeftAlonePath;

static pthread_mutex_t listLock = PTHREAD_MUTEX_INITIALIZER;
static LeftAlonePath* paths; /* kept for the run */

/* The entry that holds the path; called with the lock held. */
static const LeftAlonePath* Find(const char* path)
{
    for (const LeftAlonePath* entry = paths; entry != NULL; entry = entry->next)
        if (Platform_IsInside(path, entry->path))
            return entry;
    return NULL;
}

/* Records the path and says the line, once. */
static void LeaveAlone(const char* path, int error, const Platform_WayProblem* problem, const char* what,
                       const char* outcome)
{
    const size_t length = strlen(path);
    pthread_mutex_lock(&listLock);
    const int known = Find(path) != NULL;
    if (!known)
    {
        /* Without room to keep it, it is said all the same: at worst twice,
         * never not at all. */
        LeftAlonePath* entry = malloc(sizeof(LeftAlonePath) + length + 1);
        if (entry != NULL)
        {
            entry->error = error;
            entry->problem = *problem;
            memcpy(entry->path, path, length + 1);
            entry->next = paths;
            paths = entry;
        }
    }
    pthread_mutex_unlock(&listLock);
    if (!known)
        Platform_Report("%s \"%s\" is left alone: \"%s\" %s; running as root, the game %s", what, path,
                        problem->place, problem->why, outcome);
}

void Platform_LeaveFolderAlone(const char* folder, int error, const Platform_WayProblem* problem)
{
    LeaveAlone(folder, error, problem, "the save folder", "reads and saves nothing there");
}

void Platform_LeaveFileAlone(const char* file, int error, const Platform_WayProblem* problem)
{
    LeaveAlone(file, error, problem, "the saved file", "neither reads nor saves it");
}

int Platform_LeftAlone(const char* path, Platform_WayProblem* problem)
{
    pthread_mutex_lock(&listLock);
    const LeftAlonePath* entry = Find(path);
    const int error = entry != NULL ? entry->error : 0;
    if (entry != NULL && problem != NULL)
        *problem = entry->problem;
    pthread_mutex_unlock(&listLock);
    return error;
}
