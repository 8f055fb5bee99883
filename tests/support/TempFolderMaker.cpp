// The C++ side of the temp_folders test, which plants folders in $TMPDIR for
// the first sweep to judge. Makes one TempDirectory there, says its path and
// removes it when its standard input ends, so that the test can look at the
// held folder meanwhile. With --one-descriptor-free it only sweeps $TMPDIR,
// with every descriptor its limit allows taken but one.
#include "tests/support/TempDirectory.h"

#include <cstdio>
#include <cstring>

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
    const TempDirectory folder;
    std::printf("%s\n", folder.Path().c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF)
    {
    }
    return folder.Path().empty() ? 1 : 0;
}
