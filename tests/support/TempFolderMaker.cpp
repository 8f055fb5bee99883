// The C++ side of the temp_folders test, which plants folders in $TMPDIR for
// the first sweep to judge. Makes one TempDirectory there, says its path and
// removes it when its standard input ends, so that the test can look at the
// held folder meanwhile. With --one-descriptor-free it only sweeps $TMPDIR,
// with every descriptor its limit allows taken but one. With --proc-refused it
// only sweeps $TMPDIR where every open of what is not a folder is refused, so
// that /proc cannot be read while folders still open, lock and go; it exits
// 77 where no such filter can be set.
#include "tests/support/TempDirectory.h"

#include "tests/support/RefusedCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kUnsupported = 77;
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--one-descriptor-free") == 0)
    {
        int last = -1;
        for (int taken; (taken = dup(0)) >= 0;)
            last = taken;
        close(last);
        TempFolders::SweepAbandoned(TempFolders::Parent());
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--proc-refused") == 0)
    {
        // A folder that goes as a sweep's would, file and all, shows that
        // only /proc is refused.
        std::string removable = TempFolders::Parent() + "/removable.XXXXXX";
        FILE* inside = mkdtemp(&removable[0]) ? std::fopen((removable + "/file").c_str(), "w") : nullptr;
        if (!inside || std::fclose(inside) != 0)
        {
            std::printf("cannot plant %s\n", removable.c_str());
            return 1;
        }
        // Every open but a folder's refused: /proc cannot be read, while
        // folders still open, lock and go.
        std::vector<TestSupport::RefusedCall> refused = {{SYS_openat, 2, O_DIRECTORY}};
#ifdef SYS_open
        refused.push_back({SYS_open, 1, O_DIRECTORY});
#endif
        int result = 1;
        const bool filtered = TestSupport::RunWithCallsRefused(
            refused, EACCES,
            [&]
            {
                if (open("/proc/self/stat", O_RDONLY | O_CLOEXEC) >= 0 || errno != EACCES)
                {
                    std::printf("/proc is not refused\n");
                    return;
                }
                TempFolders::SweepAbandoned(TempFolders::Parent());
                TempFolders::RemoveUnlessHeld(removable);
                struct stat left;
                if (lstat(removable.c_str(), &left) == 0)
                {
                    std::printf("%s did not go\n", removable.c_str());
                    return;
                }
                result = 0;
            });
        if (!filtered)
        {
            std::printf("no seccomp filter can be set here\n");
            return kUnsupported;
        }
        return result;
    }
    const TempDirectory folder;
    std::printf("%s\n", folder.Path().c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF)
    {
    }
    return folder.Path().empty() ? 1 : 0;
}
