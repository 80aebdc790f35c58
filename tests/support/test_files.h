// Files in the tests: a whole file read back, a temporary folder with a
// name of its own, removed with everything in it when the test is done, and
// a limit on the size of the files written.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The file's bytes; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Writes the bytes as the file's whole content (made or replaced).
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The names in the folder, sorted.
std::vector<std::string> EntriesOf(const std::filesystem::path& folder);

// A fresh folder under the system's temporary folder (made by mkdtemp, so no
// two tests running at once share it); removed on destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

// While one lives, a file this process or a child of it writes stops short
// at the given size, as after "ulimit -f": the write that would pass it
// fails (EFBIG) or raises SIGXFSZ, which this process ignores for itself (a
// program run starts with it at its default, as from a shell).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t savedHandler_ = SIG_DFL;
};

// The PDF with its dates of making (the information's and the XMP's) put
// at 1970-01-01 00:00 UTC, so that two runs' files compare on the rest.
std::string WithoutPdfDates(std::string pdf);

}  // namespace testing_support
