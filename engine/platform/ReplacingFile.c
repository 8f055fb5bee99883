#define _GNU_SOURCE
#include "engine/platform/ReplacingFile.h"

#include "engine/platform/FileCalls.h"
#include "engine/platform/LinkTarget.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum
{
    RandomLength = 6,        /* the XXXXXX of mkstemp */
    LeftoverAgeSeconds = 60, /* where flock is unavailable */
    OpenAttempts = 8,
    CreateAttempts = 100
};

static const char* const TemporarySuffix = ".tmp";

/* ---- file-local helpers ---- */

static int SameFile(struct stat const* a, struct stat const* b)
{
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

/* Locks are advisory and a few file systems have none: there the age rule
 * of the cleaner stands in. */
static int LocksUnsupported(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

static int IsMkstempCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/* "<name>.XXXXXX.tmp" exactly. */
static int IsTemporaryOf(const char* entry, const char* name)
{
    size_t baseLength = 0;
    return Platform_IsLeftoverName(entry, &baseLength) && baseLength == strlen(name) &&
           strncmp(entry, name, baseLength) == 0;
}

static int WriteAll(int descriptor, const char* bytes, size_t size)
{
    while (size > 0)
    {
        ssize_t written = write(descriptor, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes += written;
        size -= (size_t)written;
    }
    return 0;
}

/* Makes the rename itself durable; a folder that cannot be synced still
 * holds the complete new file. */
static void SyncFolder(int folder)
{
    const int descriptor = Platform_OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

/* Fills the XXXXXX at the offset of the path with random characters and
 * creates the file, by its last name (from nameAt) in the folder, with the
 * mode given (less the umask), as mkstemp does. Returns the descriptor, or
 * -1 with errno. */
static int CreateUnique(int folder, char* path, size_t nameAt, size_t offset, mode_t mode)
{
    static const char characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < CreateAttempts; attempt++)
    {
        unsigned char random[RandomLength];
        if (getrandom(random, sizeof(random), GRND_NONBLOCK) != (ssize_t)sizeof(random))
        {
            /* No entropy yet (early boot): the counter and the clock still
             * differ between attempts, and O_EXCL settles any clash. */
            static unsigned counter;
            unsigned long mix = (unsigned long)time(NULL) ^ ((unsigned long)getpid() << 16) ^
                                __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED) * 2654435761u;
            for (int i = 0; i < RandomLength; i++, mix /= 62)
                random[i] = (unsigned char)(mix % 62);
        }
        for (int i = 0; i < RandomLength; i++)
            path[offset + (size_t)i] = characters[random[i] % (sizeof(characters) - 1)];
        int descriptor =
            Platform_OpenAt(folder, path + nameAt, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

/* The file being replaced, when there is one: a regular file. */
static int StatReplaced(int folder, const char* name, struct stat* replaced)
{
    return fstatat(folder, name, replaced, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(replaced->st_mode);
}

/* Gives the temporary the owner, group and mode of the file it replaces, so
 * the save hands that file to no one else: a player's private preferences
 * (0600) stay private and stay theirs. Root takes both owner and group; any
 * other saver the group, where it belongs to it. Where the system refuses
 * (a FAT card keeps neither; a group the saver is not in) the save still
 * lands: failing it would lose every save there. A group that could not be
 * kept gets none of the group bits, which were meant for it and not for the
 * saver's group; and no save carries the set-uid, set-gid or sticky bit: a
 * saved file is data, and bits copied from a file hard-linked to a set-uid
 * program, or set by a player, would make a new set-id file. The owner goes
 * first, as a change of owner may clear bits of the mode. */
static void TakeAttributesOfReplaced(int descriptor, struct stat const* replaced)
{
    struct stat own;
    if (fstat(descriptor, &own) == 0 && (own.st_uid != replaced->st_uid || own.st_gid != replaced->st_gid) &&
        fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0 && own.st_gid != replaced->st_gid)
        (void)fchown(descriptor, (uid_t)-1, replaced->st_gid);
    mode_t mode = replaced->st_mode & 0777;
    if (fstat(descriptor, &own) != 0 || own.st_gid != replaced->st_gid)
        mode &= ~(mode_t)070;
    (void)fchmod(descriptor, mode);
}

/* ---- replacing ---- */

int Platform_OpenTemporary(const char* target, Platform_Temporary* temporary)
{
    temporary->descriptor = -1;
    temporary->folder = -1;
    temporary->path[0] = '\0';
    temporary->target[0] = '\0';
    /* Made beside the file itself: a rename never crosses folders, and the
     * link is left as it is. */
    int followed = Platform_FollowLinks(target, temporary->target, sizeof(temporary->target));
    if (followed != 0)
        return followed;
    /* The folder is opened once: the temporary is made, renamed and
     * removed by its name there, and so is the file it replaces. */
    const char* targetName = NULL;
    const int folder = Platform_OpenFolderOf(temporary->target, &targetName);
    if (folder == -1)
        return errno;
    temporary->name = (size_t)(targetName - temporary->target);
    for (int attempt = 0; attempt < OpenAttempts; attempt++)
    {
        if (snprintf(temporary->path, sizeof(temporary->path), "%s.XXXXXX%s", temporary->target,
                     TemporarySuffix) >= (int)sizeof(temporary->path))
        {
            Platform_CloseFolder(folder);
            return ENAMETOOLONG;
        }
        /* A replacement is made private and given the replaced file's
         * owner and mode before its first byte, so what a private file
         * holds is never open to others while it is written, nor on a file
         * system that refuses chmod; a new file has the usual mode of a new
         * file, 0666 less the umask. Every write goes through this
         * descriptor, which a read-only mode does not close. */
        struct stat replaced;
        const int replacing = StatReplaced(folder, targetName, &replaced);
        int descriptor = CreateUnique(folder, temporary->path, temporary->name, strlen(temporary->target) + 1,
                                      replacing ? 0600 : 0666);
        if (descriptor < 0)
        {
            const int error = errno;
            Platform_CloseFolder(folder);
            return error;
        }
        if (replacing)
            TakeAttributesOfReplaced(descriptor, &replaced);
        int locked = 1;
        while (flock(descriptor, LOCK_EX) != 0)
        {
            if (errno == EINTR)
                continue;
            int error = errno;
            if (LocksUnsupported(error))
            {
                locked = 0;
                break;
            }
            close(descriptor);
            unlinkat(folder, temporary->path + temporary->name, 0);
            Platform_CloseFolder(folder);
            return error;
        }
        /* A cleaner may have taken the new file for a leftover before the
         * lock was ours; then the name is gone, and a new one is made. */
        struct stat opened, named;
        if (!locked ||
            (fstat(descriptor, &opened) == 0 &&
             fstatat(folder, temporary->path + temporary->name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
             SameFile(&opened, &named)))
        {
            temporary->descriptor = descriptor;
            temporary->folder = folder;
            return 0;
        }
        close(descriptor);
    }
    Platform_CloseFolder(folder);
    temporary->path[0] = '\0';
    return EAGAIN;
}

/* Looked at again just before the rename, so a chmod or chown made since
 * the temporary was opened counts too. */
static void TakeAttributesAgain(const Platform_Temporary* temporary)
{
    struct stat replaced;
    if (StatReplaced(temporary->folder, temporary->target + temporary->name, &replaced))
        TakeAttributesOfReplaced(temporary->descriptor, &replaced);
}

/* Closes what the temporary holds open. */
static void CloseTemporary(Platform_Temporary* temporary)
{
    close(temporary->descriptor);
    temporary->descriptor = -1;
    Platform_CloseFolder(temporary->folder);
    temporary->folder = -1;
}

int Platform_CommitTemporary(Platform_Temporary* temporary)
{
    if (temporary->descriptor < 0)
        return EBADF;
    TakeAttributesAgain(temporary);
    int error = fsync(temporary->descriptor) == 0 ? 0 : errno;
    if (error == 0 && renameat(temporary->folder, temporary->path + temporary->name, temporary->folder,
                               temporary->target + temporary->name) != 0)
        error = errno;
    if (error != 0)
        unlinkat(temporary->folder, temporary->path + temporary->name,
                 0); /* still locked: no cleaner races this */
    else
        SyncFolder(temporary->folder);
    CloseTemporary(temporary);
    return error;
}

void Platform_DiscardTemporary(Platform_Temporary* temporary)
{
    if (temporary->descriptor < 0)
        return;
    unlinkat(temporary->folder, temporary->path + temporary->name, 0);
    CloseTemporary(temporary);
}

void Platform_AbandonTemporary(Platform_Temporary* temporary)
{
    if (temporary->descriptor >= 0)
        CloseTemporary(temporary);
}

int Platform_ReplaceFile(const char* target, const void* bytes, size_t size)
{
    Platform_Temporary temporary;
    int error = Platform_OpenTemporary(target, &temporary);
    if (error != 0)
        return error;
    error = WriteAll(temporary.descriptor, (const char*)bytes, size);
    if (error != 0)
    {
        Platform_DiscardTemporary(&temporary);
        return error;
    }
    return Platform_CommitTemporary(&temporary);
}

/* ---- leftovers ---- */

int Platform_IsLeftoverName(const char* name, size_t* baseLength)
{
    if (name == NULL)
        return 0;
    const size_t length = strlen(name);
    const size_t suffixLength = strlen(TemporarySuffix);
    if (length < 1 + 1 + RandomLength + suffixLength)
        return 0;
    const size_t base = length - (1 + RandomLength + suffixLength);
    if (name[base] != '.' || strcmp(name + length - suffixLength, TemporarySuffix) != 0)
        return 0;
    for (int i = 0; i < RandomLength; i++)
        if (!IsMkstempCharacter(name[base + 1 + i]))
            return 0;
    /* A file name of ours: never a path, nor a folder's own names. */
    if (memchr(name, '/', base) != NULL || (base == 1 && name[0] == '.') ||
        (base == 2 && name[0] == '.' && name[1] == '.'))
        return 0;
    if (baseLength != NULL)
        *baseLength = base;
    return 1;
}

/* Removes the named entry of the folder when it is a regular file that no
 * live writer holds (where locks are not available: older than a minute). */
static int RemoveIfLeftover(int folder, const char* entry)
{
    struct stat named;
    if (fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
        return 0;
    int descriptor = Platform_OpenAt(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (descriptor < 0)
    {
        /* One its sweeper may not open (root's, in a player's folder, left
         * by a version that made temporaries as root) holds no lock anyone
         * can test: the age rule tells. */
        struct stat again;
        return (errno == EACCES || errno == EPERM) && time(NULL) - named.st_mtime > LeftoverAgeSeconds &&
               fstatat(folder, entry, &again, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(again.st_mode) &&
               SameFile(&named, &again) && unlinkat(folder, entry, 0) == 0;
    }
    int stale = 0;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        stale = 1; /* its writer is gone */
    else if (LocksUnsupported(errno))
        stale = time(NULL) - named.st_mtime > LeftoverAgeSeconds;
    struct stat opened;
    int removed = 0;
    /* Only the file looked at: a finished writer renamed its temporary
     * away, and the name now leads nowhere. */
    if (stale && fstat(descriptor, &opened) == 0 &&
        fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(&opened, &named) &&
        unlinkat(folder, entry, 0) == 0)
        removed = 1;
    close(descriptor);
    return removed;
}

/* The leftovers in the folder listed through the descriptor (closed here):
 * of the named file, or of any file (null). Everything is done by names in
 * that folder, opened once to be listed. */
static int RemoveLeftoversIn(int listed, const char* name)
{
    if (listed < 0)
        return 0;
    DIR* listing = fdopendir(listed);
    if (listing == NULL)
    {
        close(listed);
        return 0;
    }
    int removed = 0;
    struct dirent* entry;
    while ((entry = readdir(listing)) != NULL)
    {
        if (name != NULL ? IsTemporaryOf(entry->d_name, name) : Platform_IsLeftoverName(entry->d_name, NULL))
            removed += RemoveIfLeftover(dirfd(listing), entry->d_name);
    }
    closedir(listing);
    return removed;
}

static int RemoveLeftoversBeside(const char* target)
{
    const char* name = NULL;
    const int folder = Platform_OpenFolderOf(target, &name);
    if (folder == -1)
        return 0;
    const int listed = Platform_OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    Platform_CloseFolder(folder);
    return RemoveLeftoversIn(listed, name);
}

int Platform_RemoveLeftoverTemporaries(const char* target)
{
    if (target == NULL)
        return 0;
    /* Beside the name, and for a link beside the file it leads to, where
     * its writers make them. */
    int removed = RemoveLeftoversBeside(target);
    char linked[4096];
    if (Platform_FollowLinks(target, linked, sizeof(linked)) == 0 && strcmp(linked, target) != 0)
        removed += RemoveLeftoversBeside(linked);
    return removed;
}

int Platform_RemoveLeftoversInFolder(const char* folder)
{
    if (folder == NULL || *folder == '\0')
        return 0;
    return RemoveLeftoversIn(Platform_Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0), NULL);
}
