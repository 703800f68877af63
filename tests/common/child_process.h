// Work run in a child process, so that a test can hold it to limits (processor time, address
// space, a deadline) that would end or stall the test program itself.
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace childtest {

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
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        r.Signal = WTERMSIG(status);
    return r;
}

} // namespace childtest
