// Reading files that the user or another program may have replaced by anything: the one place
// where the program opens, checks and reads a file through the operating system's own calls.
//
// A file is opened without blocking, so that a named pipe never holds the open up, and what
// was opened is refused unless it is a regular file of at most the size its reader allows.
// Readers that take the whole file at once check the path's status before they open it, so
// that a folder, a pipe or a device is never opened at all and a file too large is refused
// from its size before it is read. A read the system interrupts is tried again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

// What a path names, as far as reading it as a file goes.
enum class TFileKind { Regular, Folder, NamedPipe, Device, Socket, Other };

// Why a path of the kind cannot be read as a file: "the path names a folder, not a file",
// "the path names a named pipe, not a file", ...; empty for a regular file.
std::string FileKindReason(TFileKind kind);

// Why the path cannot be read or replaced as a file ("the path names a named pipe, not a
// file", ...); empty when it names a regular file or nothing at all.
std::string NotARegularFileReason(const std::string &path);

// Where opening or reading a file stopped and why, for the reader to say in its own words.
struct TFileFailure {
    enum class TStep {
        None,
        PathStatus,   // the path's status could not be had (Missing: nothing is at the path)
        Open,         // the file could not be opened
        OpenedStatus, // the status of what was opened could not be had
        NotRegular,   // the path names no regular file (Kind says what it names)
        TooLarge,     // the file holds Size bytes, more than its reader allows
        Read,         // a read failed
    };
    TStep Step = TStep::None;
    // The system's reason, for PathStatus, Open, OpenedStatus and Read.
    std::string System;
    bool Missing = false;
    TFileKind Kind = TFileKind::Regular;
    std::uint64_t Size = 0;
};

inline constexpr std::uint64_t NoFileSizeLimit = std::numeric_limits<std::uint64_t>::max();

// A regular file open for reading; closed when the object goes.
class TRegularFile {
public:
    TRegularFile() = default;
    TRegularFile(const TRegularFile &) = delete;
    TRegularFile &operator=(const TRegularFile &) = delete;
    ~TRegularFile();

    // Opens the file without blocking and refuses what was opened (closing it again) unless it
    // is a regular file of at most maxSize bytes. False with the reason in Failure().
    bool Open(const std::string &path, std::uint64_t maxSize = NoFileSizeLimit);
    // As Open, but the path's status is checked first: what is no regular file is refused
    // without being opened, and a file larger than maxSize from its size alone.
    bool CheckAndOpen(const std::string &path, std::uint64_t maxSize = NoFileSizeLimit);
    bool IsOpen() const { return FHandle >= 0; }
    void Close();

    // The file's size when it was opened.
    std::uint64_t Size() const { return FSize; }
    // Reads at most count bytes from the offset into buffer: the number of bytes read, 0 at the
    // end of the file, -1 when the read fails (the reason in Failure()).
    std::int64_t ReadAt(std::uint64_t offset, char *buffer, std::size_t count);
    // Reads the Size() bytes the file held when it was opened (what it gains meanwhile is not
    // read; when it was cut short meanwhile, what is left). False when a read fails; bytes is
    // changed only when the file was read.
    bool ReadAll(std::string &bytes);

    // Why the last Open, CheckAndOpen, ReadAt or ReadAll failed.
    const TFileFailure &Failure() const { return FFailure; }

private:
    bool OpenChecked(const std::string &path, std::uint64_t maxSize);

    int FHandle = -1;
    std::uint64_t FSize = 0;
    TFileFailure FFailure;
};

// Reads the whole file into bytes (CheckAndOpen, then ReadAll). False with the reason in
// failure; bytes is changed only when the file was read.
bool ReadWholeRegularFile(const std::string &path, std::uint64_t maxSize, std::string &bytes, TFileFailure &failure);

// Small files such as settings files, in the words their readers show.
enum class TFileReadResult { Read, Missing, Refused };

// Reads the whole file into bytes. Missing when nothing is at the path; Refused, with the
// reason in error, when the path names no regular file, the file holds more than maxSize
// bytes, or it cannot be opened or read. bytes is changed only when the file was read.
TFileReadResult ReadRegularFile(const std::string &path, std::uint64_t maxSize, std::string &bytes, std::string &error);
