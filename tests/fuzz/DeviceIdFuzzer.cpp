// libFuzzer target over the reader of "device.id", through the platform
// library's own calls on a real file: any bytes give an identity of 64
// lower-case hexadecimal digits. A file that starts with one is taken as it
// is and left alone; any other is said once, kept aside byte for byte, and
// replaced by the new identity, which the next run reads back.
#include "engine/platform/PlatformLibrary.h"
#include "tests/support/TempDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
int reports = 0;

void CountReport(const char*)
{
    ++reports;
}

// A folder of its own, on a memory file system where there is one: every
// input replaces a file, and a synced disk would make each run slow.
void EmptyFolder(std::string const& folder);

// The folder of the run goes with it.
void RemoveSaveFolder();

std::string const& SaveFolder()
{
    static std::string folder;
    if (folder.empty())
    {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string pattern = TempFolders::Make("device-id-fuzz", base);
        if (pattern.empty())
            abort();
        setenv("XDG_DATA_HOME", pattern.c_str(), 1);
        folder = pattern + "/cobalt-keep";
        if (mkdir(folder.c_str(), 0700) != 0)
            abort();
        Platform_SetReportFunction(&CountReport);
        atexit(&RemoveSaveFolder);
    }
    return folder;
}

void EmptyFolder(std::string const& folder)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        abort();
    while (dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            unlink((folder + "/" + entry->d_name).c_str());
    closedir(listing);
}

void RemoveSaveFolder()
{
    std::string const& folder = SaveFolder();
    EmptyFolder(folder);
    rmdir(folder.c_str());
    rmdir(folder.substr(0, folder.rfind('/')).c_str());
}

void WriteFile(std::string const& path, const uint8_t* data, size_t size)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0 || (size > 0 && write(descriptor, data, size) != ssize_t(size)) ||
        close(descriptor) != 0)
        abort();
}

std::string ReadFile(std::string const& path)
{
    std::string bytes;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        abort();
    char buffer[4096];
    ssize_t got;
    while ((got = read(descriptor, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, size_t(got));
    close(descriptor);
    return bytes;
}

bool IsHex(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string QueryId()
{
    char id[65];
    std::memset(id, 'x', sizeof(id));
    if (PDL_GetUniqueID(id, int(sizeof(id))) != PDL_NOERROR || id[64] != '\0')
        abort();
    for (int i = 0; i < 64; ++i)
        if (!((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f')))
            abort();
    return std::string(id, 64);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string const& folder = SaveFolder();
    EmptyFolder(folder);
    const std::string path = folder + "/device.id";
    WriteFile(path, data, size);

    reports = 0;
    Platform_ForgetDeviceId();
    const std::string id = QueryId();
    if (QueryId() != id)
        abort(); // the same for the rest of the run

    bool good = size >= 64;
    for (size_t i = 0; good && i < 64; ++i)
        good = IsHex(data[i]);
    if (good)
    {
        for (size_t i = 0; i < 64; ++i)
            if (id[i] != char(data[i] >= 'A' && data[i] <= 'F' ? data[i] - 'A' + 'a' : data[i]))
                abort();
        if (reports != 0 || ReadFile(path) != std::string(reinterpret_cast<const char*>(data), size))
            abort();
        return 0;
    }
    if (reports != 1 ||
        ReadFile(folder + "/device.id.damaged") != std::string(reinterpret_cast<const char*>(data), size))
        abort();
    if (ReadFile(path) != id + "\n")
        abort();
    Platform_ForgetDeviceId();
    if (QueryId() != id || reports != 1)
        abort(); // the next run reads back what was stored
    return 0;
}
