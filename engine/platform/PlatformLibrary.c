/*
 * Implements the PDL platform calls for a desktop Linux process: screen metrics with a size that
 * COBALT_KEEP_SCREEN can override, a browser launch through xdg-open or a printed address,
 * recorded screen-timeout and music flags, and a device identity that persists. The identity is
 * made once into cachedId by PDL_GetUniqueID. It is read from a file in the save folder, or made
 * and stored there, while the thread acts as that folder's owner. Messages from that time are
 * gathered in LaterLines and only reported after Platform_StopActing. The data and save folders
 * come from environment variables, with fallbacks.
 */
#define _GNU_SOURCE
#include "engine/platform/PlatformLibrary.h"

#include "engine/platform/FileCalls.h"
#include "engine/platform/FolderOwner.h"
#include "engine/platform/KeepAside.h"
#include "engine/platform/LeftAlone.h"
#include "engine/platform/LinkTarget.h"
#include "engine/platform/PathSplit.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/ReplacingFile.h"
#include "engine/platform/VisibleText.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

enum
{
    DefaultWidth = 320,
    DefaultHeight = 480,
    DefaultDpi = 160,
    /* The identity is 64 hexadecimal digits, made from 32 random bytes. */
    IdDigits = 64
};

static const char* const DeviceIdFileName = "device.id";

static PDL_bool screenTimeoutEnabled = 1;
static PDL_bool musicPlaying = 0;
/* An empty cachedId means no identity has been made yet in this run; it holds 64 digits and a
   terminator. */
static char cachedId[IdDigits + 1];

/* ---- file-local helpers ---- */

/* What is found while acting as the save folder's owner is said once the
 * thread is itself again (FolderOwner.h): the log is root's. */
typedef struct
{
    int count;
    /* At most two lines are held; each is cut to 1023 bytes and a terminator. */
    char texts[2][1024];
} LaterLines;

static void SayLater(LaterLines* later, const char* format, ...) __attribute__((format(printf, 2, 3)));

static void SayLater(LaterLines* later, const char* format, ...)
{
    /* Once both lines are held, any further line is dropped without a word. */
    if (later->count >= (int)(sizeof(later->texts) / sizeof(later->texts[0])))
        return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(later->texts[later->count++], sizeof(later->texts[0]), format, arguments);
    va_end(arguments);
}

static void SayLines(const LaterLines* later)
{
    for (int i = 0; i < later->count; i++)
        Platform_Report("%s", later->texts[i]);
}

/* Trailing slashes are dropped but a lone "/" is kept, so "/a/b//" gives "/a/b" and returns 4.
   Returns -1 when the buffer is null or too small. */
static int CopyPath(char* buffer, int bufferLength, const char* path)
{
    size_t length = strlen(path);
    while (length > 1 && path[length - 1] == '/')
        length--;
    if (buffer == NULL || bufferLength <= 0 || length + 1 > (size_t)bufferLength)
        return -1;
    memcpy(buffer, path, length);
    buffer[length] = '\0';
    return (int)length;
}

static int JoinPath(char* out, size_t outLength, const char* a, const char* b)
{
    int written = snprintf(out, outLength, "%s/%s", a, b);
    /* A negative or truncating snprintf result both give -1, so a joined path is never silently
       shortened. */
    return written >= 0 && (size_t)written < outLength ? 0 : -1;
}

/* Accepts "WIDTHxHEIGHT" with either case of x. "800x600" gives 800 and 600, while "800x", "x600"
   and "800x600px" fail. Because strtol skips leading blanks, " 800x 600" is also taken.
   Overflowing numbers come back as LONG_MAX and fail the 16384 bound. The outputs are written only
   on success. */
static int ParseScreenSize(const char* text, int* width, int* height)
{
    char* end = NULL;
    long w = strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
        return -1;
    const char* second = end + 1;
    long h = strtol(second, &end, 10);
    if (end == second || *end != '\0')
        return -1;
    if (w < 1 || h < 1 || w > 16384 || h > 16384)
        return -1;
    *width = (int)w;
    *height = (int)h;
    return 0;
}

/* Returns 1 when some PATH entry holds an executable file of that name. An empty entry, as between
   two colons, is skipped. */
static int FindInPath(const char* program)
{
    const char* path = getenv("PATH");
    if (path == NULL)
        return 0;
    char candidate[PATH_MAX];
    const char* start = path;
    while (*start)
    {
        const char* end = strchr(start, ':');
        size_t length = end ? (size_t)(end - start) : strlen(start);
        /* The 2 counts the joining slash and the terminator; an entry too long for PATH_MAX is
           skipped rather than cut. */
        if (length > 0 && length + strlen(program) + 2 < sizeof(candidate))
        {
            memcpy(candidate, start, length);
            candidate[length] = '/';
            strcpy(candidate + length + 1, program);
            if (access(candidate, X_OK) == 0)
                return 1;
        }
        if (!end)
            break;
        start = end + 1;
    }
    return 0;
}

/* Makes the folder and every folder above it, so a half-existing chain such as "/a" present and
   "/a/b/c" absent ends fully made. Returns 0, or -1 with errno set. */
static int MakeDirectories(const char* path)
{
    char partial[PATH_MAX];
    size_t length = strlen(path);
    if (length == 0 || length >= sizeof(partial))
    {
        errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return -1;
    }
    memcpy(partial, path, length + 1);
    /* Starting at 1 keeps a leading "/" from being tried as an empty name; for "/a/b" this makes
       "/a" and then "/a/b". */
    for (size_t i = 1; i <= length; i++)
    {
        if (partial[i] == '/' || partial[i] == '\0')
        {
            char saved = partial[i];
            partial[i] = '\0';
            /* EEXIST is passed over here because it also comes from a file standing at that name,
               which the check below then catches as ENOTDIR. */
            if (Platform_MakeFolder(partial, 0755) != 0 && errno != EEXIST)
                return -1;
            partial[i] = saved;
        }
    }
    struct stat info;
    if (Platform_LookAt(path, &info, 1) != 0)
        return -1;
    if (!S_ISDIR(info.st_mode))
    {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

/* Missing is told apart from damaged: only a damaged file is kept aside before a new identity
   replaces it. */
typedef enum
{
    StoredIdGood,
    StoredIdMissing,
    StoredIdDamaged
} StoredId;

static int IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static int IsSpace(char c)
{
    return c == '\n' || c == '\r' || c == ' ' || c == '\t';
}

/* The identity kept in the file, in lower case; for a damaged file, what is
 * wrong with it in a few words. Text after the 64 digits is not looked at. */
static StoredId ReadStoredId(const char* path, char* out, char* problem, size_t problemLength)
{
    /* A pipe put there must not hang the start, and is said as what it is. */
    int descriptor = Platform_OpenRegularFile(path, problem, problemLength);
    if (descriptor < 0)
        return errno == ENOENT ? StoredIdMissing : StoredIdDamaged;
    char text[IdDigits + 1];
    size_t got = 0;
    int error = 0;
    while (got < sizeof(text))
    {
        /* Reads until 65 bytes are held or the file ends; a short read just loops for the rest. */
        ssize_t count = read(descriptor, text + got, sizeof(text) - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error = errno;
        if (count <= 0)
            break;
        got += (size_t)count;
    }
    close(descriptor);
    if (error != 0)
    {
        snprintf(problem, problemLength, "cannot be read (%s)", strerror(error));
        return StoredIdDamaged;
    }
    size_t digits = 0;
    /* Counts leading hexadecimal digits, up to 64. */
    while (digits < got && digits < IdDigits && IsHexDigit(text[digits]))
        digits++;
    if (digits == IdDigits)
    {
        for (int i = 0; i < IdDigits; i++)
            out[i] = (char)(text[i] >= 'A' && text[i] <= 'F' ? text[i] - 'A' + 'a' : text[i]);
        out[IdDigits] = '\0';
        return StoredIdGood;
    }
    size_t rest = digits;
    /* Whitespace after the digits decides the wording: 40 digits then "\n" gives "is cut short (40
       of 64 hexadecimal digits)". */
    while (rest < got && IsSpace(text[rest]))
        rest++;
    if (got == 0)
        snprintf(problem, problemLength, "is empty");
    else if (rest == got)
        snprintf(problem, problemLength, "is cut short (%d of %d hexadecimal digits)", (int)digits, IdDigits);
    else
        snprintf(problem, problemLength, "is not an identity (byte %d is 0x%02x, not a hexadecimal digit)",
                 (int)digits, (unsigned)(unsigned char)text[digits]);
    return StoredIdDamaged;
}

/* Fills 32 bytes from getrandom, retrying after EINTR and after short fills, then writes each byte
   as two lower-case digits, high half first, so byte 0x3c becomes "3c". Returns -1 on any other
   getrandom failure. */
static int MakeRandomId(char* out)
{
    unsigned char bytes[IdDigits / 2];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        filled += (size_t)got;
    }
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof(bytes); i++)
    {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[IdDigits] = '\0';
    return 0;
}

/* A synced temporary renamed over the file (ReplacingFile.h): neither a
 * crash nor two processes storing at once leave a half-written identity.
 * Returns 0 or an errno value. */
static int StoreId(const char* path, const char* id)
{
    /* The file holds the 64 digits and a newline, 65 bytes in all, with no terminating zero. */
    char text[IdDigits + 1];
    memcpy(text, id, IdDigits);
    text[IdDigits] = '\n';
    return Platform_ReplaceFile(path, text, sizeof(text));
}

/* Through a link the failure is the folder's the link leads into, which is
 * what refused the identity: that folder is named, as for every saved file. */
static void ReportStoreFailure(const char* path, int error, LaterLines* later)
{
    char linked[PATH_MAX];
    char folder[PATH_MAX];
    const char* name = NULL;
    /* The link's folder is named only when the links lead somewhere other than the path and that
       target splits; otherwise the path itself is named. */
    if (Platform_FollowLinks(path, linked, sizeof(linked)) == 0 && strcmp(linked, path) != 0 &&
        Platform_SplitPath(linked, folder, sizeof(folder), &name) == 0)
        SayLater(
            later,
            "could not keep the device identity \"%s\" in \"%s\", where its link leads (%s); it holds for "
            "this run only",
            path, folder, strerror(error));
    else
        SayLater(later, "could not keep the device identity in \"%s\" (%s); it holds for this run only", path,
                 strerror(error));
}

/* ---- the platform library ---- */

PDL_Err PDL_Init(unsigned int flags)
{
    (void)flags;
    /* There is nothing to set up, so any flags are accepted. */
    return PDL_NOERROR;
}

void PDL_Quit(void) {}

PDL_Err PDL_GetScreenMetrics(PDL_ScreenMetrics* metrics)
{
    if (metrics == NULL)
        return PDL_EINVALIDINPUT;
    /* Without an override the metrics are 320 by 480 at 160 dpi, an aspect ratio of 320/480, about
       0.667; "1024x768" would give 1.333. */
    int width = DefaultWidth;
    int height = DefaultHeight;
    const char* requested = getenv("COBALT_KEEP_SCREEN");
    /* An empty value is ignored silently. A bad one is reported on every call, and the defaults
       stay. */
    if (requested != NULL && *requested != '\0' && ParseScreenSize(requested, &width, &height) != 0)
        Platform_Report("ignoring COBALT_KEEP_SCREEN=\"%s\" (expected WIDTHxHEIGHT)", requested);
    metrics->horizontalPixels = width;
    metrics->verticalPixels = height;
    metrics->horizontalDPI = DefaultDpi;
    metrics->verticalDPI = DefaultDpi;
    metrics->aspectRatio = (double)width / (double)height;
    return PDL_NOERROR;
}

PDL_Err PDL_ScreenTimeoutEnable(PDL_bool enable)
{
    /* These flags are only recorded, to be read back by Platform_IsScreenTimeoutEnabled and
       Platform_IsMusicPlayingNotified. */
    screenTimeoutEnabled = enable ? 1 : 0;
    return PDL_NOERROR;
}

PDL_Err PDL_NotifyMusicPlaying(PDL_bool playing)
{
    musicPlaying = playing ? 1 : 0;
    return PDL_NOERROR;
}

PDL_Err PDL_LaunchBrowser(const char* url)
{
    if (url == NULL || *url == '\0')
        return PDL_EINVALIDINPUT;
    if (!FindInPath("xdg-open"))
    {
        const size_t length = strlen(url);
        /* Each byte may grow to Platform_VisibleBytesPerByte bytes when made visible, plus one for
           the terminator. */
        char* visible = malloc(length * Platform_VisibleBytesPerByte + 1);
        if (visible == NULL)
            return PDL_EMEMORY;
        Platform_VisibleText(url, length, visible, length * Platform_VisibleBytesPerByte + 1);
        printf("Open in a browser: %s\n", visible);
        fflush(stdout);
        free(visible);
        return PDL_NOERROR;
    }
    /* Double fork: the browser outlives us without leaving a zombie, and the
     * address goes to xdg-open as one argument, never through a shell. */
    pid_t child = fork();
    if (child < 0)
        return PDL_EOTHER;
    if (child == 0)
    {
        pid_t grandchild = fork();
        if (grandchild == 0)
        {
            /* Only the grandchild's stdout and stderr are sent to /dev/null, so xdg-open's output
               does not mix with the game's. */
            int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0)
            {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            char* const arguments[] = {(char*)"xdg-open", (char*)url, NULL};
            execvp("xdg-open", arguments);
            /* _exit rather than exit, so the forked copy of the stdio buffers and any atexit
               handlers do not run a second time. */
            _exit(127);
        }
        /* The child's status reports only whether the second fork worked, not whether a browser
           opened. */
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    /* Waiting reaps the short-lived child and retries after a signal. */
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PDL_NOERROR : PDL_EOTHER;
}

/* Reads the identity kept at the path (null: there is no save folder), or
 * makes one and keeps it there, into cachedId. */
static PDL_Err ReadOrMakeId(const char* path, LaterLines* later)
{
    char id[IdDigits + 1];
    char problem[160];
    StoredId stored = StoredIdMissing;
    if (path != NULL)
    {
        /* Leftover temporaries from an interrupted store are cleared before the file is read. */
        Platform_RemoveLeftoverTemporaries(path);
        stored = ReadStoredId(path, id, problem, sizeof(problem));
    }
    if (stored == StoredIdGood)
    {
        memcpy(cachedId, id, sizeof(id));
        return PDL_NOERROR;
    }
    /* If no random identity can be made, cachedId stays empty, so a later call tries again. */
    if (MakeRandomId(id) != 0)
        return PDL_EOTHER;
    /* Storing needs a path. A damaged file that could not be kept aside is left untouched rather
       than overwritten. */
    int store = path != NULL;
    if (stored == StoredIdDamaged)
    {
        /* The old identity may still be worth something to its owner (their
         * scores on the server): it is never destroyed. */
        char aside[PATH_MAX + 32];
        if (Platform_KeepAside(path, ".damaged", aside, sizeof(aside)) == 0)
        {
            SayLater(later, "the device identity \"%s\" %s; it is kept as \"%s\" and a new identity is made",
                     path, problem, aside);
        }
        else
        {
            SayLater(
                later,
                "the device identity \"%s\" %s and cannot be kept aside (%s); a new identity is used for "
                "this "
                "run only",
                path, problem, strerror(errno));
            store = 0;
        }
    }
    if (path == NULL)
        SayLater(later, "no save directory: the device identity is kept for this run only");
    else if (store)
    {
        /* When the folder cannot be made and errno is 0, EIO stands in, so the report still gives
           a reason. */
        int error = Platform_EnsureSaveDirectory() == 0 ? StoreId(path, id) : (errno != 0 ? errno : EIO);
        if (error != 0)
            ReportStoreFailure(path, error, later);
    }
    /* Even unsaved, the identity stays the same for the rest of this run. */
    memcpy(cachedId, id, sizeof(id));
    return PDL_NOERROR;
}

PDL_Err PDL_GetUniqueID(char* buffer, int bufferLength)
{
    /* The buffer must hold the 64 digits and the terminator. */
    if (buffer == NULL || bufferLength < IdDigits + 1)
        return PDL_EINVALIDINPUT;
    /* Runs on the first call, and again after Platform_ForgetDeviceId. */
    if (cachedId[0] == '\0')
    {
        char directory[PATH_MAX];
        char path[PATH_MAX];
        const int havePath = Platform_GetSaveDirectory(directory, sizeof(directory)) >= 0 &&
                             JoinPath(path, sizeof(path), directory, DeviceIdFileName) == 0;
        /* Read, kept aside and stored as whoever controls the save folder
         * (FolderOwner.h). */
        Platform_Acting acted;
        const int actingError = Platform_ActInFolder(directory, havePath ? path : NULL, &acted);
        if (actingError != 0)
        {
            /* A folder or an identity left alone was said as such, once. */
            if (!Platform_LeftAlone(path, NULL))
                Platform_Report(
                    "could not act as the owner of the save folder to keep the device identity \"%s\" "
                    "(%s); a new identity is used for this run only",
                    path, strerror(actingError));
            /* Without acting as the owner, nothing is read or stored; a fresh random identity is
               cached for this run. */
            char id[IdDigits + 1];
            if (MakeRandomId(id) != 0)
                return PDL_EOTHER;
            memcpy(cachedId, id, sizeof(id));
        }
        else
        {
            LaterLines later = {0};
            const PDL_Err made = ReadOrMakeId(havePath ? path : NULL, &later);
            /* Acting stops before the gathered lines are said, so the log is written as the thread
               itself. */
            Platform_StopActing(&acted);
            SayLines(&later);
            if (made != PDL_NOERROR)
                return made;
        }
    }
    /* Copies the 64 digits and the terminator. */
    memcpy(buffer, cachedId, IdDigits + 1);
    return PDL_NOERROR;
}

void Platform_ForgetDeviceId(void)
{
    /* The next PDL_GetUniqueID reads the file again, or makes a new identity. */
    cachedId[0] = '\0';
}

PDL_bool Platform_IsScreenTimeoutEnabled(void)
{
    return screenTimeoutEnabled;
}
PDL_bool Platform_IsMusicPlayingNotified(void)
{
    return musicPlaying;
}

/* Order of choice: COBALT_KEEP_DATA, then "data" beside the running executable, then the relative
   "data". Returns the length written or -1. */
int Platform_GetDataDirectory(char* buffer, int bufferLength)
{
    const char* fromEnvironment = getenv("COBALT_KEEP_DATA");
    if (fromEnvironment != NULL && *fromEnvironment != '\0')
        return CopyPath(buffer, bufferLength, fromEnvironment);

    char executable[PATH_MAX];
    /* readlink adds no terminator, so one byte is left free for it. */
    ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return CopyPath(buffer, bufferLength, "data");
    executable[length] = '\0';
    char folder[PATH_MAX];
    const char* name = NULL;
    char path[PATH_MAX];
    if (Platform_SplitPath(executable, folder, sizeof(folder), &name) != 0 ||
        JoinPath(path, sizeof(path), folder, "data") != 0)
        return -1;
    return CopyPath(buffer, bufferLength, path);
}

/* An XDG_DATA_HOME that is not absolute is passed over. With HOME=/home/player the result is
   "/home/player/.local/share/cobalt-keep". HOME falls back to the password entry when it is unset
   or empty. */
int Platform_GetSaveDirectory(char* buffer, int bufferLength)
{
    char path[PATH_MAX];
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome != NULL && dataHome[0] == '/')
    {
        if (JoinPath(path, sizeof(path), dataHome, "cobalt-keep") != 0)
            return -1;
        return CopyPath(buffer, bufferLength, path);
    }
    const char* home = getenv("HOME");
    if (home == NULL || *home == '\0')
    {
        struct passwd* entry = getpwuid(getuid());
        home = entry != NULL ? entry->pw_dir : NULL;
    }
    if (home == NULL || *home == '\0')
        return -1;
    if (snprintf(path, sizeof(path), "%s/.local/share/cobalt-keep", home) >= (int)sizeof(path))
        return -1;
    return CopyPath(buffer, bufferLength, path);
}

int Platform_EnsureSaveDirectory(void)
{
    char directory[PATH_MAX];
    if (Platform_GetSaveDirectory(directory, sizeof(directory)) < 0)
        return -1;
    Platform_Acting acted;
    /* The folder is made as whoever controls it, so its owner matches the files later stored in
       it. */
    const int error = Platform_ActInFolder(directory, directory, &acted);
    if (error != 0)
    {
        errno = error;
        return -1;
    }
    const int made = MakeDirectories(directory);
    /* errno is taken before acting stops, so nothing Platform_StopActing does to errno can replace
       the reason the folder could not be made. */
    const int madeError = errno;
    Platform_StopActing(&acted);
    errno = madeError;
    return made;
}
