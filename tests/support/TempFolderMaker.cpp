// Makes one TempDirectory in $TMPDIR, says its path and removes it: the C++
// side of the temp_folders test, which plants folders for its first sweep to
// judge.
#include "tests/support/TempDirectory.h"

#include <cstdio>

int main()
{
    const TempDirectory folder;
    std::printf("%s\n", folder.Path().c_str());
    return folder.Path().empty() ? 1 : 0;
}
