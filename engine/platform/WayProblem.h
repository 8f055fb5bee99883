/* Why root's game leaves a save folder or a saved file alone
 * (FolderOwner.h): the place on the way where the walk stopped, or the
 * folder whose owner it could not act as, and what is wrong there, to be
 * said in one line. Plain C, beside the rest of the platform layer. */
#ifndef COBALT_KEEP_WAY_PROBLEM_H
#define COBALT_KEEP_WAY_PROBLEM_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    char place[4096]; /* a folder or link on the way, or the folder itself */
    char why[512];    /* follows the quoted place in a sentence; room for a name it quotes */
} Platform_WayProblem;

#ifdef __cplusplus
}
#endif

#endif
