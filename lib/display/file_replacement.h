// Replacing files whole: each new file is written beside the file it replaces
// as a file nobody can have prepared, then all of them are renamed into place
// together, so every path holds either its old contents or all the new ones.
// Conventions: failures are errno values (or kSpecialFile), worded by the
// caller; a symbolic link at a path is followed, and the file it names is
// replaced while the link stays; a replaced file keeps its permission bits
// (and its owner and group, where the process may set them).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace display {

// The failure of a target that is a FIFO, a device or a socket: such a file
// is never replaced (nor written through).
inline constexpr int kSpecialFile = -1;

// The system calls replacing makes, one a method, each retried here when a
// signal interrupts it. Each returns 0 or the errno value of its failure;
// the opens return the descriptor or minus the errno value. A test derives
// from it to make one call fail or wait.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    // A new file without a name in the folder (O_TMPFILE), for writing;
    // fails where the system or the file system has no such files.
    virtual int OpenUnnamed(const std::string& folder, mode_t mode);
    // A new file of that name for writing: never an existing file, never
    // through a symbolic link (O_CREAT | O_EXCL | O_NOFOLLOW).
    virtual int OpenNew(const std::string& path, mode_t mode);
    // Gives the unnamed file open at fd the name; EEXIST when it is taken.
    virtual int Link(int fd, const std::string& path);
    // Writes all the bytes.
    virtual int Write(int fd, std::string_view bytes);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);
    // Fills the bytes with values nobody can foresee (for new names).
    virtual void Random(unsigned char* bytes, std::size_t size);
};

// The calls of the system itself.
FileCalls& SystemFileCalls();

struct NewFile {
    std::string path;
    std::string_view bytes;
};

struct ReplaceFailure {
    std::size_t file = 0;  // the index of the file that failed
    int error = 0;         // an errno value, or kSpecialFile
};

// Whether the file at the path could be replaced, as far as can be told
// before anything is written: 0, or why not (the folder missing or not
// writable, the name too long, a folder or a special file there).
int CheckReplaceable(const std::string& path);

// Replaces the files with the bytes. Every new file is written first, each
// unnamed where the file system allows (else under a random new name), then
// all are named and renamed over their targets. Signals that would end the
// program (all but the faults of the program itself) wait meanwhile and act
// once the files are in place, so none leaves a temporary file behind or
// one file new beside another old. On a failure before the renames nothing
// is replaced and no temporary file is left; the failure names the file.
std::optional<ReplaceFailure> ReplaceFiles(std::span<const NewFile> files,
                                           FileCalls& calls = SystemFileCalls());

}  // namespace display
