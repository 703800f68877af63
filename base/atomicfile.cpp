#include "base/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A short name in the target's folder (so that the rename stays on one file system), not the
// target's name with a suffix: a target name as long as the file system allows would leave no
// room for one.
std::string MakeTempName(const std::string &target)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#if defined(_WIN32)
    const long pid = 0;
#else
    const long pid = static_cast<long>(::getpid());
#endif
    const std::size_t slash = target.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + ".tmp-" + std::to_string(pid) + "-" + std::to_string(stamp % 1000000007) + "-" +
           std::to_string(counter++);
}

bool SyncFile(const std::string &path, std::string &error)
{
#if defined(_WIN32)
    (void)path;
    (void)error;
    return true;
#else
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        error = std::strerror(errno);
    ::close(fd);
    return ok;
#endif
}

} // namespace

TAtomicFile::TAtomicFile(std::string targetPath) : FTarget(std::move(targetPath)), FTemp(MakeTempName(FTarget)) {}

TAtomicFile::~TAtomicFile()
{
    if (!FCommitted) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::u8path(FTemp), ec);
    }
}

bool TAtomicFile::Write(std::string_view bytes)
{
    std::FILE *f = std::fopen(FTemp.c_str(), "wb");
    if (!f) {
        FError = std::strerror(errno);
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int writeErr = errno;
    const bool flushed = std::fflush(f) == 0;
    const int flushErr = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        FError = std::strerror(!written ? writeErr : !flushed ? flushErr : errno);
        return false;
    }
    return true;
}

bool TAtomicFile::Commit()
{
    if (!SyncFile(FTemp, FError))
        return false;
    std::error_code ec;
    std::filesystem::rename(std::filesystem::u8path(FTemp), std::filesystem::u8path(FTarget), ec);
    if (ec) {
        FError = ec.message();
        return false;
    }
    FCommitted = true;
    return true;
}

bool WriteFileAtomically(const std::string &path, std::string_view bytes, std::string &error)
{
    TAtomicFile file(path);
    if (!file.Write(bytes) || !file.Commit()) {
        error = file.Error();
        return false;
    }
    return true;
}
