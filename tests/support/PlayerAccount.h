// A player's account for tests that run as root and act on a player's
// files: ids that no account of the machine need have, which root can give.
#pragma once

#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport
{

const uid_t Player = 54321;
const gid_t Players = 54321; // the player's own group
const gid_t Friends = 54322; // a group the player is not in

// Whether the player can search every folder on the way to the path and
// the path itself. The child makes system calls only: the caller may have
// threads.
inline bool PlayerReaches(std::string const& path)
{
    const pid_t child = fork();
    if (child == 0)
    {
        const gid_t groups[] = {Players};
        _exit(setgroups(1, groups) == 0 && setgid(Players) == 0 && setuid(Player) == 0 &&
                      access(path.c_str(), X_OK) == 0
                  ? 0
                  : 1);
    }
    int status = 1;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace TestSupport
