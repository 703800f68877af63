#include "base/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MaxLinkHops = 40;

// A name of fixed, short length in the given folder, so that a target whose name is as long
// as the folder allows still has room for its temporary file.
std::string MakeTempName(const fs::path &folder)
{
    static std::atomic<std::uint64_t> counter{0};
#if defined(_WIN32)
    const std::uint64_t pid = 0;
#else
    const auto pid = static_cast<std::uint64_t>(::getpid());
#endif
    const auto stamp = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64 of the three, so that names made close together differ in every digit.
    std::uint64_t x = stamp ^ (pid << 40) ^ (counter++ * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    char hex[13];
    std::snprintf(hex, sizeof hex, "%012llx", static_cast<unsigned long long>(x & 0xFFFFFFFFFFFFull));
    const std::string name = ".quandrelite-" + std::string(hex) + ".tmp";
    return (folder / name).string();
}

// The file a chain of symbolic links ends at (the path itself when it is no link, or does not
// exist). A link that cannot be read, or a chain without end, gives an error.
fs::path FollowLinks(fs::path path, std::string &error)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            error = ec.message();
            return path;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    return path;
}

// The status of the file to be replaced; false with the reason when it may not be replaced.
// exists tells whether there is a file there at all.
bool CheckReplaceable(const fs::path &path, fs::file_status &status, bool &exists, std::string &error)
{
    std::error_code ec;
    status = fs::status(path, ec);
    exists = status.type() != fs::file_type::not_found;
    if (!exists)
        return true;
    if (ec) {
        error = ec.message();
        return false;
    }
    if (status.type() == fs::file_type::directory) {
        error = "the path names a folder";
        return false;
    }
    if (status.type() != fs::file_type::regular) {
        error = "the path names no regular file";
        return false;
    }
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        error = "the file is read-only";
        return false;
    }
    return true;
}

bool SyncFile(const std::string &path, std::string &error)
{
#if defined(_WIN32)
    (void)path;
    (void)error;
    return true;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

TAtomicFile::TAtomicFile(std::string targetPath) : FTarget(std::move(targetPath))
{
    const fs::path final = FollowLinks(fs::path(FTarget), FLinkError);
    FFinal = final.string();
    FTemp = MakeTempName(final.parent_path());
}

TAtomicFile::~TAtomicFile()
{
    if (FStream)
        std::fclose(FStream);
    if (FCreated && !FCommitted) {
        std::error_code ec;
        fs::remove(fs::path(FTemp), ec);
    }
}

std::FILE *TAtomicFile::OpenTemporary()
{
    if (FStream) {
        // What it held is replaced.
        std::fclose(FStream);
        FStream = nullptr;
    }
    if (!FLinkError.empty()) {
        FError = FLinkError;
        return nullptr;
    }
    fs::file_status status;
    bool exists = false;
    if (!CheckReplaceable(fs::path(FFinal), status, exists, FError))
        return nullptr;
    std::FILE *f = nullptr;
    if (FCreated) {
        f = std::fopen(FTemp.c_str(), "wb");
    } else {
        // Created afresh ("x": never an existing file); a name already taken gets another.
        for (int attempt = 0; attempt < 8; ++attempt) {
            f = std::fopen(FTemp.c_str(), "wbx");
            if (f || errno != EEXIST)
                break;
            FTemp = MakeTempName(fs::path(FFinal).parent_path());
        }
        FCreated = f != nullptr;
    }
    if (!f)
        FError = std::strerror(errno);
    return f;
}

bool TAtomicFile::Write(std::string_view bytes)
{
    std::FILE *f = OpenTemporary();
    if (!f)
        return false;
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

std::FILE *TAtomicFile::Stream()
{
    if (!FStream)
        FStream = OpenTemporary();
    return FStream;
}

bool TAtomicFile::Commit()
{
    if (!FLinkError.empty()) {
        FError = FLinkError;
        return false;
    }
    if (FStream) {
        std::FILE *f = FStream;
        FStream = nullptr;
        const bool written = std::ferror(f) == 0;
        const bool flushed = std::fflush(f) == 0;
        const int flushErr = errno;
        const bool closed = std::fclose(f) == 0;
        if (!written || !flushed || !closed) {
            FError = !written ? "a write to the file failed" : std::strerror(!flushed ? flushErr : errno);
            // What it holds is incomplete: it goes, and a later Commit has nothing to commit.
            std::error_code ec;
            fs::remove(fs::path(FTemp), ec);
            FCreated = false;
            return false;
        }
    }
    if (!FCreated) {
        FError = "nothing was written";
        return false;
    }
    const fs::path final = fs::path(FFinal);
    const fs::path temp = fs::path(FTemp);
    fs::file_status status;
    bool exists = false;
    if (!CheckReplaceable(final, status, exists, FError))
        return false;
    if (!SyncFile(FTemp, FError))
        return false;
    std::error_code ec;
    if (exists) {
        fs::permissions(temp, status.permissions() & fs::perms::all, fs::perm_options::replace, ec);
        if (ec) {
            FError = ec.message();
            return false;
        }
    }
    fs::rename(temp, final, ec);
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
