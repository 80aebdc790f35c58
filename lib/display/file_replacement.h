// Replacing files whole: each new file is written beside the file it replaces
// as a file nobody can have prepared, then all of them are renamed into place
// together, so every path holds either its old contents or all the new ones.
// Conventions: failures are errno values (or the kinds below), worded by the
// caller; a symbolic link at a path is followed, and the file it names is
// replaced while the link stays, unless another user planted it in a shared
// folder; a replaced file keeps its permission bits (and its owner and
// group, where the process may set them). The final steps are taken in an
// open descriptor of the target's folder, the last name never followed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace display {

// Failures that are no errno value.
// A FIFO, a device or a socket: such a file is never replaced (nor written
// through).
inline constexpr int kSpecialFile = -1;
// A symbolic link in a folder that is sticky and writable by all (/tmp), owned
// by neither this user nor the folder's owner: someone else may have put it
// there to have another file replaced, so it is not followed (the rule the
// kernel applies under fs.protected_symlinks).
inline constexpr int kForeignLink = -2;
// A folder of the system's own file systems (/proc, /sys, /dev/pts), where no
// file of ours can be made.
inline constexpr int kSystemFolder = -3;
// The folder was deleted (the current folder removed by someone else).
inline constexpr int kDeletedFolder = -4;
// The file or its folder is immutable or append-only (chattr +i or +a).
inline constexpr int kUnchangeable = -5;
// Another user's file in a sticky folder: only its owner, the folder's owner
// or a privileged process may replace it.
inline constexpr int kOthersFile = -6;

// The system calls replacing makes, one a method, each retried here when a
// signal interrupts it. Each returns 0 or the errno value of its failure;
// the opens return the descriptor or minus the errno value. Names are of
// files in the folder open at the descriptor folder, and are never followed
// when they are symbolic links. A test derives from it to make one call
// fail or wait.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    // The folder, for the calls below (not for reading it).
    virtual int OpenFolder(const std::string& path);
    // A new file without a name in the folder (O_TMPFILE), for writing;
    // fails where the system or the file system has no such files.
    virtual int OpenUnnamed(int folder, mode_t mode);
    // A new file of that name for writing: never an existing file, never
    // through a symbolic link (O_CREAT | O_EXCL | O_NOFOLLOW).
    virtual int OpenNew(int folder, const std::string& name, mode_t mode);
    // Gives the unnamed file open at fd the name; EEXIST when it is taken.
    virtual int Link(int fd, int folder, const std::string& name);
    // Writes all the bytes.
    virtual int Write(int fd, std::string_view bytes);
    virtual int Close(int fd);
    virtual int Rename(int folder, const std::string& from, const std::string& to);
    virtual int Remove(int folder, const std::string& name);
    // Waits for the exclusive advisory lock (flock) of the folder, held
    // until the descriptor lockFd (opened here) is closed.
    virtual int Lock(int folder, int& lockFd);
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
    std::size_t file = 0;     // the index of the file that failed
    int error = 0;            // an errno value, or one of the kinds above
    std::size_t renamed = 0;  // the files before it already in place
};

// Whether the file at the path could be replaced, as far as the system tells
// before anything is written: 0, or why not (the folder missing, deleted,
// not writable, protected or one of the system's own; the name too long for
// its file system; a folder or a special file there; a link someone else
// planted; a file mounted there; a protected file or another user's in a
// sticky folder).
int CheckReplaceable(const std::string& path);

// Replaces the files with the bytes. The targets are found again (a link
// someone else planted since is refused and nothing is written), each
// folder is locked (in one order for all runs, so that the files of one
// run replace those of another together), then every new file is written,
// each unnamed where the file system allows (else under a random new name),
// and all are named and renamed over their targets. Signals that would end
// the program wait meanwhile and act once the files are in place, so none
// leaves a temporary file behind or one file new beside another old. On a
// failure before the renames nothing is replaced and no temporary file is
// left; the failure names the file.
std::optional<ReplaceFailure> ReplaceFiles(std::span<const NewFile> files, FileCalls& calls = SystemFileCalls());

}  // namespace display
