// Writing a file so that a failure never leaves a half-written file under the target name:
// the data goes to a temporary file beside the target, which is flushed to disk and then
// renamed over the target.
//
// What the user sees of the target stays as it was apart from the contents:
// - a target that is a symbolic link (or a chain of them) keeps its links; the file the last
//   link names is the one replaced (and created, when the link points at nothing yet);
// - the permission bits of the file replaced are given to the new file;
// - a file that is read-only (no write permission for its owner) is not replaced: Write and
//   Commit fail with the reason "the file is read-only", and so does a target that is a
//   folder, a named pipe or anything else that is no regular file.
// The temporary file has a short name of its own in the folder of the file replaced, so any
// name the folder can hold can be saved.
//
// The data is given whole (Write), or written in pieces to the stream the object hands out
// (Stream), or written at TempPath by a library that opens the file itself.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class TAtomicFile {
public:
    // Follows the target's symbolic links and picks a temporary name beside the file they
    // lead to (nothing is created yet).
    explicit TAtomicFile(std::string targetPath);
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;
    // Removes the temporary file unless it was committed.
    ~TAtomicFile();

    // The path given.
    const std::string &TargetPath() const { return FTarget; }
    // The file that Commit replaces: the target, or the file its symbolic links lead to.
    const std::string &FinalPath() const { return FFinal; }
    // Where to write the data (for writers that open the file themselves after a first
    // Write, which creates it).
    const std::string &TempPath() const { return FTemp; }

    // Writes the bytes to the temporary file (replacing what it held). Fails without creating
    // anything when the target may not be replaced.
    bool Write(std::string_view bytes);
    // The temporary file opened for writing in pieces (emptied first; the same stream on later
    // calls). The stream stays this object's: Commit flushes and closes it, and fails when a
    // write to it failed. Null, with the reason in Error(), when the target may not be
    // replaced or the file cannot be made.
    std::FILE *Stream();
    // Flushes the temporary file to disk, gives it the permission bits of the file it
    // replaces and renames it over that file.
    bool Commit();
    // Why the last Write or Commit failed.
    const std::string &Error() const { return FError; }

private:
    // Checks that the target may be replaced and opens the temporary file for writing, made
    // afresh the first time (null, with the reason in FError, when either fails).
    std::FILE *OpenTemporary();

    std::string FTarget;
    std::string FFinal;
    std::string FTemp;
    std::string FError;
    // Set when the target's links could not be followed; every Write and Commit fails with it.
    std::string FLinkError;
    std::FILE *FStream = nullptr;
    bool FCreated = false;
    bool FCommitted = false;
};

// One-call form: true when the whole content reached the target; otherwise the target is
// untouched and error says why.
bool WriteFileAtomically(const std::string &path, std::string_view bytes, std::string &error);
