#include "base/regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string KindReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return "the path names a folder, not a file";
    if (S_ISFIFO(mode))
        return "the path names a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "the path names a device, not a file";
    if (S_ISSOCK(mode))
        return "the path names a socket, not a file";
    return "the path does not name a regular file";
}

// Refuses what is no regular file or holds more than maxSize bytes.
bool CheckStatus(const struct stat &st, std::uint64_t maxSize, std::string &error)
{
    if (!S_ISREG(st.st_mode)) {
        error = KindReason(st.st_mode);
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        error = "the file is too large (" + std::to_string(st.st_size) + " bytes; at most " +
                std::to_string(maxSize) + ")";
        return false;
    }
    return true;
}

} // namespace

std::string NotARegularFileReason(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return KindReason(st.st_mode);
}

TFileReadResult ReadRegularFile(const std::string &path, std::uint64_t maxSize, std::string &bytes,
                                std::string &error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TFileReadResult::Missing;
        error = std::strerror(errno);
        return TFileReadResult::Refused;
    }
    if (!CheckStatus(st, maxSize, error))
        return TFileReadResult::Refused;
    // Should the path be replaced by a pipe after the check, a non-blocking open still returns
    // at once and the second check refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return TFileReadResult::Refused;
    }
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        error = std::strerror(errno);
    else
        ok = CheckStatus(st, maxSize, error);
    std::string data;
    if (ok) {
        // Exactly the size found: what the file gains while it is read is not read.
        data.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0)
                break; // the file was cut short while it was read
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);
    }
    ::close(fd);
    if (!ok)
        return TFileReadResult::Refused;
    bytes = std::move(data);
    return TFileReadResult::Read;
}
