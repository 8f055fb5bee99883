// Runs code on a thread of its own where the system refuses chosen calls,
// as a file system that refuses chmod (a FAT card) or a kernel that refuses
// an open would: a seccomp filter made for that thread alone dies with it,
// so the rest of the test process is untouched.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TestSupport
{

struct RefusedCall
{
    long number;              // the system call, SYS_...
    int argument = -1;        // -1: every call is refused; else refused unless
    unsigned allowed = 0;     // this argument has one of these bits,
    unsigned refusedWhen = 0; // or, when this is not 0, refused only when it
                              // has one of these bits (the next rule decides
                              // the rest)
};

// The bit of a folder argument that holds AT_FDCWD (-100) and no descriptor:
// a call made by a whole path rather than by a name in an opened folder.
constexpr unsigned ByWholePath = 0x80000000u;

#if defined(__x86_64__)
constexpr unsigned FilteredArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned FilteredArchitecture = AUDIT_ARCH_AARCH64;
#endif

// Whether the filter could be put in place and the code ran (on x86-64 and
// ARM64, little-endian both: an argument's low half is its flags). The
// preparation, when given, runs on the same thread before the filter is in
// place: what it sets up there is what the code then cannot undo.
inline bool RunWithCallsRefused(std::vector<RefusedCall> const& refused, int error,
                                std::function<void()> const& code,
                                std::function<void()> const& preparation = nullptr)
{
#if defined(__x86_64__) || defined(__aarch64__)
    bool ran = false;
    std::thread thread(
        [&]
        {
            if (preparation)
                preparation();
            std::vector<sock_filter> program;
            program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, FilteredArchitecture, 1, 0));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
            const unsigned number = offsetof(seccomp_data, nr);
            program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, number));
            const unsigned refuse = SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA);
            for (RefusedCall const& call : refused)
            {
                if (call.argument < 0)
                {
                    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call.number), 0, 1));
                    program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
                    continue;
                }
                // Another call skips the four below with its number still loaded.
                program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call.number), 0, 4));
                const unsigned argument = unsigned(offsetof(seccomp_data, args) + 8 * size_t(call.argument));
                program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument));
                if (call.refusedWhen != 0)
                {
                    // Without those bits, the number is loaded again for the next rule.
                    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, call.refusedWhen, 0, 1));
                    program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
                    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, number));
                    continue;
                }
                program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, call.allowed, 0, 1));
                program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
                program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
            }
            program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
            sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
            // Without a thread-sync flag the filter binds this thread alone.
            if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0)
                return;
            ran = true;
            code();
        });
    thread.join();
    return ran;
#else
    (void)refused;
    (void)error;
    (void)code;
    (void)preparation;
    return false;
#endif
}

} // namespace TestSupport
