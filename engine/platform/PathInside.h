/* Whether a path lies in a folder: the folder itself or anything under it,
 * by its text ("/a/bc" is not inside "/a/b"). The one such check of the
 * platform layer, for the folders root's game acts in and those it leaves
 * alone. Plain C, beside the rest of the platform layer. */
#ifndef COBALT_KEEP_PATH_INSIDE_H
#define COBALT_KEEP_PATH_INSIDE_H

#ifdef __cplusplus
extern "C" {
#endif

int Platform_IsInside(const char* path, const char* folder);

#ifdef __cplusplus
}
#endif

#endif
