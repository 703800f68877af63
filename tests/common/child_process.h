// Work run in a child process, so that a test can hold it to limits (processor time, address
// space, a deadline) that would end or stall the test program itself.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace childtest {

// Whether a sanitizer runs: it reserves address space of its own, which no limit on the address
// space leaves room for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool UnderSanitizer = true;
#else
inline constexpr bool UnderSanitizer = false;
#endif
#else
inline constexpr bool UnderSanitizer = false;
#endif

inline constexpr std::uint64_t MiB = 1024 * 1024;

// The address space this process holds now, in bytes.
inline std::uint64_t AddressSpaceInUse()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Limits this process's address space to what it holds now and allowance bytes more; false when
// the limit could not be set.
inline bool LimitAddressSpace(std::uint64_t allowance)
{
    const rlim_t limit = static_cast<rlim_t>(AddressSpaceInUse() + allowance);
    const rlimit lim{limit, limit};
    return ::setrlimit(RLIMIT_AS, &lim) == 0;
}

struct ChildResult {
    // What work returned (all of it that reached the parent).
    std::string Output;
    // The signal that ended the child, 0 when it ended by itself.
    int Signal = 0;
};

// Runs work in a forked child (work sets its own limits first) and waits for it to end.
inline ChildResult RunInChild(const std::function<std::string()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {"no pipe", 0};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {"no child", 0};
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string result = work();
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult r;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        r.Output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFSIGNALED(status))
        r.Signal = WTERMSIG(status);
    return r;
}

} // namespace childtest
