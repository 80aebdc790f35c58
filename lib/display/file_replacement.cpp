// Replacing files whole, by new files renamed into place.
#include "display/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/write_all.h"

namespace display {
namespace {

// The most symbolic links followed from one path, as the kernel allows.
constexpr int kMaxLinks = 40;
// The longest symbolic link read, in bytes (PATH_MAX).
constexpr std::size_t kLinkMax = 4096;
// The longest file name the usual file systems take, in bytes.
constexpr std::size_t kNameMax = 255;
// A temporary name: the start of the target's name, a dot, this many random
// characters and the ending; never longer than kNameMax.
constexpr std::size_t kRandomCharacters = 12;
constexpr std::string_view kTemporaryEnding = ".tmp";
// How many random names are tried before the folder is given up on.
constexpr int kNameAttempts = 100;

// While one lives, the signals that would end the program wait; they act as
// soon as it is gone. The faults of the program itself (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE) are left out: their handlers must still put the terminal
// back. SIGKILL and SIGSTOP cannot be held.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigfillset(&held);
        for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigdelset(&held, fault);
        sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// A call retried while a signal interrupts it: for the calls that return an
// errno value, and for the opens, which return minus the errno value.
template <typename Call>
int Retried(Call call) {
    int result;
    do result = call();
    while (result == EINTR);
    return result;
}

template <typename Call>
int RetriedOpen(Call call) {
    int result;
    do result = call();
    while (result == -EINTR);
    return result;
}

// The folder part of a path with its slash; "" for a name alone.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder as the system names it: "." for the current one.
std::string FolderName(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

// The file a path names, symbolic links at its end followed.
struct Target {
    std::string path;
    bool exists = false;
    struct stat status {};
};

int Resolve(const std::string& given, Target& target) {
    target.path = given;
    for (int links = 0;; ++links) {
        if (::lstat(target.path.c_str(), &target.status) != 0) {
            if (errno != ENOENT) return errno;
            target.exists = false;  // a new file (or a link to one yet to be made)
            return 0;
        }
        target.exists = true;
        if (!S_ISLNK(target.status.st_mode)) break;
        if (links == kMaxLinks) return ELOOP;
        std::string link(kLinkMax, '\0');
        const ssize_t size = ::readlink(target.path.c_str(), link.data(), link.size());
        if (size < 0) return errno;
        if (static_cast<std::size_t>(size) == kLinkMax) return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(size));
        target.path = link.starts_with('/') ? link : FolderOf(target.path) + link;
    }
    if (S_ISDIR(target.status.st_mode)) return EISDIR;
    if (!S_ISREG(target.status.st_mode)) return kSpecialFile;
    return 0;
}

// A name for a new file beside the target, a new one each call: as much of
// the target's name as fits, a dot, random letters and ".tmp".
std::string TemporaryPath(const Target& target, FileCalls& calls) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const std::string folder = FolderOf(target.path);
    const std::string name = target.path.substr(folder.size());
    unsigned char random[kRandomCharacters];
    calls.Random(random, sizeof random);
    std::string path = folder + name.substr(0, kNameMax - 1 - kRandomCharacters - kTemporaryEnding.size()) + ".";
    for (const unsigned char byte : random) path += kLetters[byte % 64];
    path += kTemporaryEnding;
    return path;
}

// A new file written beside its target: open while it has no name yet
// (path empty), or already under its temporary name.
struct Temporary {
    int fd = -1;
    std::string path;
    bool renamed = false;
};

// Opens a new file under a random name nobody has taken.
int OpenNamed(const Target& target, Temporary& temporary, FileCalls& calls) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary.path = TemporaryPath(target, calls);
        const int fd = RetriedOpen([&] { return calls.OpenNew(temporary.path, 0666); });
        if (fd >= 0) {
            temporary.fd = fd;
            return 0;
        }
        if (fd != -EEXIST) {
            temporary.path.clear();
            return -fd;
        }
    }
    temporary.path.clear();
    return EEXIST;
}

// What the user set up on the file replaced: its owner and group where this
// process may give them (as root; the group alone for a member of it), then
// its permission bits. Where the file system keeps none of these (a FAT
// stick) the new file has what it gives.
void KeepAttributes(const Target& target, int fd) {
    if (!target.exists) return;
    if (::fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {
        (void)!::fchown(fd, static_cast<uid_t>(-1), target.status.st_gid);
    }
    (void)!::fchmod(fd, target.status.st_mode & 07777);
}

// Writes the bytes to a new file beside the target: one without a name when
// unnamed is allowed and the file system has them, else a named one.
int WriteTemporary(const Target& target, std::string_view bytes, bool unnamed, Temporary& temporary,
                   FileCalls& calls) {
    const int fd = unnamed ? RetriedOpen([&] { return calls.OpenUnnamed(FolderName(FolderOf(target.path)), 0666); })
                           : -1;
    if (fd >= 0) {
        temporary.fd = fd;
    } else if (const int error = OpenNamed(target, temporary, calls)) {
        return error;
    }
    KeepAttributes(target, temporary.fd);
    return calls.Write(temporary.fd, bytes);
}

// Gives an unnamed file a random name nobody has taken; EEXIST on each
// attempt means the name was taken meanwhile.
int NameTemporary(const Target& target, Temporary& temporary, FileCalls& calls) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = TemporaryPath(target, calls);
        const int error = Retried([&] { return calls.Link(temporary.fd, path); });
        if (error == 0) temporary.path = path;
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// A close that a signal interrupts has closed the file all the same (a
// second close could close another one), so EINTR is no failure.
int CloseTemporary(Temporary& temporary, FileCalls& calls) {
    const int error = calls.Close(std::exchange(temporary.fd, -1));
    return error == EINTR ? 0 : error;
}

// Closes and removes every temporary file not renamed into place.
void Discard(std::vector<Temporary>& temporaries, FileCalls& calls) {
    for (Temporary& temporary : temporaries) {
        if (temporary.fd >= 0) CloseTemporary(temporary, calls);
        if (!temporary.path.empty() && !temporary.renamed) Retried([&] { return calls.Remove(temporary.path); });
    }
}

}  // namespace

int FileCalls::OpenUnnamed(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    return fd >= 0 ? fd : -errno;
#else
    (void)folder;
    (void)mode;
    return -EOPNOTSUPP;
#endif
}

int FileCalls::OpenNew(const std::string& path, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    return fd >= 0 ? fd : -errno;
}

// Through /proc, which any process may; else by the descriptor itself,
// which takes a privilege where /proc is not mounted.
int FileCalls::Link(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST || errno == EINTR) return errno;
#ifdef AT_EMPTY_PATH
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
#endif
    return errno;
}

int FileCalls::Write(int fd, std::string_view bytes) { return base::WriteAll(fd, bytes.data(), bytes.size()); }

int FileCalls::Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int FileCalls::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileCalls::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

// The system's entropy; where it has none, the clock, the process and a
// count mixed (SplitMix64): names then are hard to foresee rather than
// impossible, and O_EXCL still keeps every file new.
void FileCalls::Random(unsigned char* bytes, std::size_t size) {
    if (::getentropy(bytes, size) == 0) return;
    static std::uint64_t count = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_sec) * 1000000007u ^
                          static_cast<std::uint64_t>(now.tv_nsec) ^
                          static_cast<std::uint64_t>(::getpid()) << 32 ^ ++count * 0x9E3779B97F4A7C15u;
    for (std::size_t i = 0; i < size; ++i) {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        bytes[i] = static_cast<unsigned char>((z ^ (z >> 31)) >> 56);
    }
}

FileCalls& SystemFileCalls() {
    static FileCalls calls;
    return calls;
}

int CheckReplaceable(const std::string& path) {
    Target target;
    if (const int error = Resolve(path, target)) return error;
    const std::string folder = FolderName(FolderOf(target.path));
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::optional<ReplaceFailure> ReplaceFiles(std::span<const NewFile> files, FileCalls& calls) {
    const SignalsHeld held;
    std::vector<Target> targets(files.size());
    std::vector<Temporary> temporaries(files.size());
    const auto failure = [&](std::size_t file, int error) {
        Discard(temporaries, calls);
        return ReplaceFailure{file, error};
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        int error = Resolve(files[i].path, targets[i]);
        if (error == 0) error = WriteTemporary(targets[i], files[i].bytes, true, temporaries[i], calls);
        if (error != 0) return failure(i, error);
    }
    // Named where they were not: a file that cannot be named from its
    // descriptor is written again under a random name.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Temporary& temporary = temporaries[i];
        if (!temporary.path.empty() || NameTemporary(targets[i], temporary, calls) == 0) continue;
        CloseTemporary(temporary, calls);
        if (const int error = WriteTemporary(targets[i], files[i].bytes, false, temporary, calls)) {
            return failure(i, error);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = CloseTemporary(temporaries[i], calls)) return failure(i, error);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        Temporary& temporary = temporaries[i];
        if (const int error = Retried([&] { return calls.Rename(temporary.path, targets[i].path); })) {
            return failure(i, error);
        }
        temporary.renamed = true;
    }
    return std::nullopt;
}

}  // namespace display
