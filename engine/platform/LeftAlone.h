/* What root's game leaves alone for the rest of the run (FolderOwner.h):
 * the save folders whose way it cannot trust or whose owner it cannot act
 * as, and the saved files whose links lead where it cannot trust the way.
 * Once one is found, nothing there is read or saved until the game starts
 * again. A way mended mid-run
 * therefore cannot let a save replace a file that was never read, and a way
 * changed again cannot have it said a second time with another reason:
 * each is said once, in one line, with the first reason found. The list
 * grows as needed, so nothing is ever left unsaid, however many there are.
 * Any thread. Plain C, beside the rest of the platform layer. */
#ifndef COBALT_KEEP_LEFT_ALONE_H
#define COBALT_KEEP_LEFT_ALONE_H

#include "engine/platform/WayProblem.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Leaves the folder, or the saved file, alone for the reason (error: the
 * errno value the walk gave) and says so through the report function,
 * unless it already is. Never called while acting: the line is root's. */
void Platform_LeaveFolderAlone(const char* folder, int error, const Platform_WayProblem* problem);
void Platform_LeaveFileAlone(const char* file, int error, const Platform_WayProblem* problem);

/* 0 when the path is nothing left alone: neither in a folder left alone
 * (the folder itself or anything under it) nor a file left alone; else the
 * error first recorded for it, and *problem (when not null) its reason.
 * Asks nothing of the file system. */
int Platform_LeftAlone(const char* path, Platform_WayProblem* problem);

#ifdef __cplusplus
}
#endif

#endif
