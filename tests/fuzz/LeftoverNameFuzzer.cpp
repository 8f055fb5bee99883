// libFuzzer target over the leftover sweep and the names it is offered. A
// name taken for a writer's temporary has exactly the shape
// "<name>.XXXXXX.tmp" (six letters or digits; a name that is not empty, "."
// or ".." and has no '/'), and every name of that shape is taken. Where the
// name can be a file, it is planted in a folder of its own: the sweep of the
// folder removes it exactly when it was taken, and so does the sweep beside
// the file it was made for.
#include "engine/platform/ReplacingFile.h"
#include "tests/support/TempDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
const char kRandomCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const size_t kTail = 11; // ".XXXXXX.tmp"

// The shape, checked another way than the sweep does.
bool HasTheShape(std::string const& name)
{
    if (name.size() <= kTail)
        return false;
    const std::string base = name.substr(0, name.size() - kTail);
    const std::string tail = name.substr(base.size());
    return tail[0] == '.' && tail.compare(7, 4, ".tmp") == 0 &&
           tail.substr(1, 6).find_first_not_of(kRandomCharacters) == std::string::npos &&
           base.find('/') == std::string::npos && base != "." && base != "..";
}

// The folder of the run goes with it: it is empty between inputs.
void RemoveFolder();

std::string const& Folder()
{
    static std::string folder;
    if (folder.empty())
    {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string pattern = TempFolders::Make("leftover-fuzz", base);
        if (pattern.empty())
            abort();
        folder = pattern;
        atexit(&RemoveFolder);
    }
    return folder;
}

void RemoveFolder()
{
    rmdir(Folder().c_str());
}

bool Exists(std::string const& path)
{
    return access(path.c_str(), F_OK) == 0;
}

void Plant(std::string const& path)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        abort();
    close(descriptor);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A C string ends at its first zero byte.
    const std::string name(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    size_t baseLength = size_t(-1);
    const bool taken = Platform_IsLeftoverName(name.c_str(), &baseLength) != 0;
    if (taken != HasTheShape(name))
        abort();
    if (!taken)
    {
        if (baseLength != size_t(-1))
            abort(); // left alone
        if (Platform_IsLeftoverName(name.c_str(), nullptr) != 0)
            abort();
    }
    else if (baseLength + kTail != name.size())
        abort();

    // Only a name a folder can hold becomes a file.
    if (name.empty() || name.size() > 255 || name.find('/') != std::string::npos || name == "." ||
        name == "..")
        return 0;
    std::string const& folder = Folder();
    const std::string path = folder + "/" + name;
    Plant(path);
    if (Platform_RemoveLeftoversInFolder(folder.c_str()) != (taken ? 1 : 0) || Exists(path) == taken)
        abort();
    if (!taken)
    {
        unlink(path.c_str());
        return 0;
    }
    Plant(path);
    const std::string target = folder + "/" + name.substr(0, baseLength);
    if (Platform_RemoveLeftoverTemporaries(target.c_str()) != 1 || Exists(path))
        abort();
    return 0;
}
