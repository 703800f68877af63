#include "base/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
using TStatus = struct _stat64;
#else
using TStatus = struct stat;
#endif

bool GetPathStatus(const std::string &path, TStatus &st)
{
#if defined(_WIN32)
    return ::_stat64(path.c_str(), &st) == 0;
#else
    return ::stat(path.c_str(), &st) == 0;
#endif
}

bool GetHandleStatus(int handle, TStatus &st)
{
#if defined(_WIN32)
    return ::_fstat64(handle, &st) == 0;
#else
    return ::fstat(handle, &st) == 0;
#endif
}

// Non-blocking, so that a named pipe never holds the open up (on Windows named pipes are no
// part of the file system); the handle is not passed on to programs started meanwhile.
int OpenForReading(const std::string &path)
{
#if defined(_WIN32)
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
}

void CloseFile(int handle)
{
#if defined(_WIN32)
    ::_close(handle);
#else
    ::close(handle);
#endif
}

// A read that a signal interrupts before it read anything is tried again (on Windows no signal
// interrupts a read, and one read takes at most INT_MAX bytes).
std::int64_t ReadFrom(int handle, std::uint64_t offset, char *buffer, std::size_t count)
{
#if defined(_WIN32)
    if (::_lseeki64(handle, static_cast<__int64>(offset), SEEK_SET) < 0)
        return -1;
    return ::_read(handle, buffer, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX)));
#else
    ssize_t n;
    do
        n = ::pread(handle, buffer, count, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    return n;
#endif
}

TFileKind KindOf(const TStatus &st)
{
#if defined(_WIN32)
    switch (st.st_mode & _S_IFMT) {
    case _S_IFREG: return TFileKind::Regular;
    case _S_IFDIR: return TFileKind::Folder;
    case _S_IFIFO: return TFileKind::NamedPipe;
    case _S_IFCHR: return TFileKind::Device;
    default: return TFileKind::Other;
    }
#else
    if (S_ISREG(st.st_mode))
        return TFileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return TFileKind::Folder;
    if (S_ISFIFO(st.st_mode))
        return TFileKind::NamedPipe;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return TFileKind::Device;
    if (S_ISSOCK(st.st_mode))
        return TFileKind::Socket;
    return TFileKind::Other;
#endif
}

// Sets the failure's step and the system's reason for the last call that failed.
void SystemFailure(TFileFailure &failure, TFileFailure::TStep step)
{
    const int error = errno;
    failure.Step = step;
    failure.Missing = step == TFileFailure::TStep::PathStatus && (error == ENOENT || error == ENOTDIR);
    failure.System = std::strerror(error);
}

// Refuses what is no regular file or holds more than maxSize bytes.
bool CheckStatus(const TStatus &st, std::uint64_t maxSize, TFileFailure &failure)
{
    const TFileKind kind = KindOf(st);
    if (kind != TFileKind::Regular) {
        failure.Step = TFileFailure::TStep::NotRegular;
        failure.Kind = kind;
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        failure.Step = TFileFailure::TStep::TooLarge;
        failure.Size = static_cast<std::uint64_t>(st.st_size);
        return false;
    }
    return true;
}

} // namespace

std::string FileKindReason(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Regular: return {};
    case TFileKind::Folder: return "the path names a folder, not a file";
    case TFileKind::NamedPipe: return "the path names a named pipe, not a file";
    case TFileKind::Device: return "the path names a device, not a file";
    case TFileKind::Socket: return "the path names a socket, not a file";
    case TFileKind::Other: break;
    }
    return "the path does not name a regular file";
}

std::string NotARegularFileReason(const std::string &path)
{
    TStatus st{};
    if (!GetPathStatus(path, st))
        return {};
    return FileKindReason(KindOf(st));
}

// ---------------------------------------------------------------------------
// TRegularFile
// ---------------------------------------------------------------------------

TRegularFile::~TRegularFile() { Close(); }

void TRegularFile::Close()
{
    if (FHandle >= 0)
        CloseFile(FHandle);
    FHandle = -1;
    FSize = 0;
}

bool TRegularFile::Open(const std::string &path, std::uint64_t maxSize)
{
    Close();
    FFailure = {};
    return OpenChecked(path, maxSize);
}

bool TRegularFile::CheckAndOpen(const std::string &path, std::uint64_t maxSize)
{
    Close();
    FFailure = {};
    TStatus st{};
    if (!GetPathStatus(path, st)) {
        SystemFailure(FFailure, TFileFailure::TStep::PathStatus);
        return false;
    }
    if (!CheckStatus(st, maxSize, FFailure))
        return false;
    // Should the path be replaced by a pipe after the check, the non-blocking open still
    // returns at once and the check of what was opened refuses it.
    return OpenChecked(path, maxSize);
}

bool TRegularFile::OpenChecked(const std::string &path, std::uint64_t maxSize)
{
    const int handle = OpenForReading(path);
    if (handle < 0) {
        SystemFailure(FFailure, TFileFailure::TStep::Open);
        return false;
    }
    TStatus st{};
    if (!GetHandleStatus(handle, st)) {
        SystemFailure(FFailure, TFileFailure::TStep::OpenedStatus);
        CloseFile(handle);
        return false;
    }
    if (!CheckStatus(st, maxSize, FFailure)) {
        CloseFile(handle);
        return false;
    }
    FHandle = handle;
    FSize = static_cast<std::uint64_t>(st.st_size);
    return true;
}

std::int64_t TRegularFile::ReadAt(std::uint64_t offset, char *buffer, std::size_t count)
{
    FFailure = {};
    const std::int64_t n = ReadFrom(FHandle, offset, buffer, count);
    if (n < 0)
        SystemFailure(FFailure, TFileFailure::TStep::Read);
    return n;
}

bool TRegularFile::ReadAll(std::string &bytes)
{
    // Exactly the size found: what the file gains while it is read is not read.
    std::string data(static_cast<std::size_t>(FSize), '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        const std::int64_t n = ReadAt(got, data.data() + got, data.size() - got);
        if (n < 0)
            return false;
        if (n == 0)
            break; // the file was cut short while it was read
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    bytes = std::move(data);
    return true;
}

bool ReadWholeRegularFile(const std::string &path, std::uint64_t maxSize, std::string &bytes, TFileFailure &failure)
{
    TRegularFile file;
    const bool read = file.CheckAndOpen(path, maxSize) && file.ReadAll(bytes);
    failure = file.Failure();
    return read;
}

TFileReadResult ReadRegularFile(const std::string &path, std::uint64_t maxSize, std::string &bytes, std::string &error)
{
    TFileFailure failure;
    if (ReadWholeRegularFile(path, maxSize, bytes, failure))
        return TFileReadResult::Read;
    switch (failure.Step) {
    case TFileFailure::TStep::PathStatus:
        if (failure.Missing)
            return TFileReadResult::Missing;
        error = failure.System;
        break;
    case TFileFailure::TStep::NotRegular: error = FileKindReason(failure.Kind); break;
    case TFileFailure::TStep::TooLarge:
        error = "the file is too large (" + std::to_string(failure.Size) + " bytes; at most " +
                std::to_string(maxSize) + ")";
        break;
    case TFileFailure::TStep::None:
    case TFileFailure::TStep::Open:
    case TFileFailure::TStep::OpenedStatus:
    case TFileFailure::TStep::Read: error = failure.System; break;
    }
    return TFileReadResult::Refused;
}
