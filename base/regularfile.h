// Small files that the user or another program may have replaced by anything (settings files):
// a path that names no regular file is refused before it is opened, so a named pipe never
// blocks the open or the read, and a file larger than its reader allows is refused before it
// is read.
#pragma once

#include <cstdint>
#include <string>

// Why the path cannot be read or replaced as a file ("the path names a named pipe, not a
// file", ...); empty when it names a regular file or nothing at all.
std::string NotARegularFileReason(const std::string &path);

enum class TFileReadResult { Read, Missing, Refused };

// Reads the whole file into bytes. Missing when nothing is at the path; Refused, with the
// reason in error, when the path names no regular file, the file holds more than maxSize
// bytes, or it cannot be opened or read. bytes is changed only when the file was read.
TFileReadResult ReadRegularFile(const std::string &path, std::uint64_t maxSize, std::string &bytes,
                                std::string &error);
