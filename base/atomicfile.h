// Writing a file so that a failure never leaves a half-written file under the target name:
// the data goes to a temporary file beside the target, which is flushed to disk and then
// renamed over the target.
#pragma once

#include <string>
#include <string_view>

class TAtomicFile {
public:
    // Picks a temporary name beside the target (nothing is created yet).
    explicit TAtomicFile(std::string targetPath);
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;
    // Removes the temporary file unless it was committed.
    ~TAtomicFile();

    const std::string &TargetPath() const { return FTarget; }
    // Where to write the data (for writers that open the file themselves).
    const std::string &TempPath() const { return FTemp; }

    // Writes the bytes to the temporary file (replacing what it held).
    bool Write(std::string_view bytes);
    // Flushes the temporary file to disk and renames it over the target.
    bool Commit();
    // Why the last Write or Commit failed.
    const std::string &Error() const { return FError; }

private:
    std::string FTarget;
    std::string FTemp;
    std::string FError;
    bool FCommitted = false;
};

// One-call form: true when the whole content reached the target; otherwise the target is
// untouched and error says why.
bool WriteFileAtomically(const std::string &path, std::string_view bytes, std::string &error);
