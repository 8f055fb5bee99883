// The C++ side of the temp_folders test, which plants folders in $TMPDIR for
// the first sweep to judge. Makes one TempDirectory there, says its path and
// removes it when its standard input ends, so that the test can look at the
// held folder meanwhile. With --one-descriptor-free it only sweeps $TMPDIR,
// with every descriptor its limit allows taken but one. With --proc-refused it
// only sweeps $TMPDIR where every open of what is not a folder is refused, so
// that /proc cannot be read while folders still open, lock and go; it exits
// 77 where no such filter can be set.
#include "tests/support/TempDirectory.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace
{

constexpr int kUnsupported = 77;

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif

// Refuses (EACCES) every open(2) and openat(2) without O_DIRECTORY.
bool RefuseOpeningFiles()
{
#if defined(__x86_64__) || defined(__aarch64__)
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the flags are the low half of their argument");
    auto argument = [](int index) { return uint32_t(offsetof(struct seccomp_data, args) + 8 * index); };
    const uint32_t refuse = SECCOMP_RET_ERRNO | EACCES;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, refuse),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
#ifdef __NR_open
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(1)),
        BPF_JUMP(BPF_JMP | BPF_JA, 2, 0, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(2)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_DIRECTORY, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, refuse),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {static_cast<unsigned short>(sizeof(program) / sizeof(program[0])), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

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
        if (!RefuseOpeningFiles())
        {
            std::printf("no seccomp filter can be set here (%s)\n", std::strerror(errno));
            return kUnsupported;
        }
        if (open("/proc/self/stat", O_RDONLY | O_CLOEXEC) >= 0 || errno != EACCES)
        {
            std::printf("/proc is not refused\n");
            return 1;
        }
        TempFolders::SweepAbandoned(TempFolders::Parent());
        TempFolders::RemoveUnlessHeld(removable);
        struct stat left;
        if (lstat(removable.c_str(), &left) == 0)
        {
            std::printf("%s did not go\n", removable.c_str());
            return 1;
        }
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
