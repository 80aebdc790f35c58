// Replacing files whole, by new files renamed into place in their folder's
// open descriptor.
#include "display/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "base/write_all.h"
#include "display/file_system.h"
#include "terminal/terminal.h"

namespace display {
namespace {

// The most symbolic links followed from one path, as the kernel allows.
constexpr int kMaxLinks = 40;
// The longest symbolic link read, in bytes (PATH_MAX).
constexpr std::size_t kLinkMax = 4096;
// A temporary name: the start of the target's name, a dot, this many random
// characters (fewer where names are shorter still) and the ending; never
// longer than the file system's names may be.
constexpr std::size_t kRandomCharacters = 12;
constexpr std::string_view kTemporaryEnding = ".tmp";
// How many random names are tried before the folder is given up on.
constexpr int kNameAttempts = 100;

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

// A descriptor closed with its owner.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// The file a path names, symbolic links at its end followed: its folder
// open, its name there and what it is.
struct Target {
    Descriptor folder;
    std::string name;
    bool exists = false;
    struct stat status {};  // the file's, when it exists
    struct stat folderStatus {};
};

// Whether following the link would be refused by the kernel's rule for
// shared folders: a link in a sticky folder that everyone may write to is
// followed only when this user or the folder's owner owns it.
bool IsForeignLink(const struct stat& folder, const struct stat& link) {
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    const uid_t user = ::geteuid();
    return (folder.st_mode & kShared) == kShared && link.st_uid != user && link.st_uid != folder.st_uid;
}

// The link's contents, read in its folder.
int ReadLink(const Target& at, std::string& link) {
    link.assign(kLinkMax, '\0');
    const ssize_t size = ::readlinkat(at.folder.get(), at.name.c_str(), link.data(), link.size());
    if (size < 0) return errno;
    if (static_cast<std::size_t>(size) == kLinkMax) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(size));
    return 0;
}

// Opens the folder of the path and looks at the name there, not following it.
int LookAt(const std::string& path, Target& target, FileCalls& calls) {
    const std::string folder = FolderOf(path);
    const int fd = RetriedOpen([&] { return calls.OpenFolder(FolderName(folder)); });
    if (fd < 0) return -fd;
    target.folder = Descriptor(fd);
    target.name = path.substr(folder.size());
    if (::fstat(fd, &target.folderStatus) != 0) return errno;
    target.exists = ::fstatat(fd, target.name.c_str(), &target.status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!target.exists && errno != ENOENT) return errno;
    return 0;
}

int Resolve(const std::string& given, Target& target, FileCalls& calls) {
    std::string path = given;
    for (int links = 0;; ++links) {
        if (const int error = LookAt(path, target, calls)) return error;
        if (!target.exists) return 0;  // a new file (or a link to one yet to be made)
        if (!S_ISLNK(target.status.st_mode)) break;
        if (links == kMaxLinks) return ELOOP;
        if (IsForeignLink(target.folderStatus, target.status)) return kForeignLink;
        std::string link;
        if (const int error = ReadLink(target, link)) return error;
        path = link.starts_with('/') ? link : FolderOf(path) + link;
    }
    if (S_ISDIR(target.status.st_mode)) return EISDIR;
    if (!S_ISREG(target.status.st_mode)) return kSpecialFile;
    return 0;
}

// What the system tells of a target it found before anything is written:
// why replacing it would fail, or 0.
int Predict(const Target& target) {
    const int folder = target.folder.get();
    if (target.folderStatus.st_nlink == 0) return kDeletedFolder;
    if (IsSystemFileSystem(folder)) return kSystemFolder;
    // Before the permission, which a protected folder denies to anyone.
    if (IsUnchangeable(FileAttributes(folder, ""))) return kUnchangeable;
    if (::faccessat(folder, ".", W_OK | X_OK, 0) != 0) return errno;
    if (target.name.size() > NameLimit(folder)) return ENAMETOOLONG;
    if (!target.exists) return 0;
    const FileAttributeSet attributes = FileAttributes(folder, target.name.c_str());
    // A file mounted over the name (a bind mount) cannot be renamed over.
    if (attributes.mountRoot || target.status.st_dev != target.folderStatus.st_dev) return EBUSY;
    if (IsUnchangeable(attributes)) return kUnchangeable;
    const uid_t user = ::geteuid();
    if ((target.folderStatus.st_mode & S_ISVTX) != 0 && target.status.st_uid != user &&
        target.folderStatus.st_uid != user && !MayActForAnyOwner()) {
        return kOthersFile;
    }
    return 0;
}

// A name for a new file beside the target, a new one each call: as much of
// the target's name as fits the file system's limit, a dot, random letters
// and ".tmp".
std::string TemporaryName(const Target& target, std::size_t limit, FileCalls& calls) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const std::size_t room = limit > kTemporaryEnding.size() + 2 ? limit - 1 - kTemporaryEnding.size() : 1;
    const std::size_t randomCount = std::min(kRandomCharacters, room);
    unsigned char random[kRandomCharacters];
    calls.Random(random, randomCount);
    std::string name = target.name.substr(0, room - randomCount) + ".";
    for (std::size_t i = 0; i < randomCount; ++i) name += kLetters[random[i] % 64];
    name += kTemporaryEnding;
    return name;
}

// A new file written beside its target: open while it has no name yet
// (name empty), or already under its temporary name.
struct Temporary {
    int fd = -1;
    std::string name;
    bool renamed = false;
};

// Opens a new file under a random name nobody has taken.
int OpenNamed(const Target& target, std::size_t limit, Temporary& temporary, FileCalls& calls) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary.name = TemporaryName(target, limit, calls);
        const int fd = RetriedOpen([&] { return calls.OpenNew(target.folder.get(), temporary.name, 0666); });
        if (fd >= 0) {
            temporary.fd = fd;
            return 0;
        }
        if (fd != -EEXIST) {
            temporary.name.clear();
            return -fd;
        }
    }
    temporary.name.clear();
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
int WriteTemporary(const Target& target, std::size_t limit, std::string_view bytes, bool unnamed, Temporary& temporary,
                   FileCalls& calls) {
    const int fd = unnamed ? RetriedOpen([&] { return calls.OpenUnnamed(target.folder.get(), 0666); }) : -1;
    if (fd >= 0) {
        temporary.fd = fd;
    } else if (const int error = OpenNamed(target, limit, temporary, calls)) {
        return error;
    }
    KeepAttributes(target, temporary.fd);
    return calls.Write(temporary.fd, bytes);
}

// Gives an unnamed file a random name nobody has taken; EEXIST on each
// attempt means the name was taken meanwhile.
int NameTemporary(const Target& target, std::size_t limit, Temporary& temporary, FileCalls& calls) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryName(target, limit, calls);
        const int error = Retried([&] { return calls.Link(temporary.fd, target.folder.get(), name); });
        if (error == 0) temporary.name = name;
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
void Discard(std::vector<Temporary>& temporaries, const std::vector<Target>& targets, FileCalls& calls) {
    for (std::size_t i = 0; i < temporaries.size(); ++i) {
        Temporary& temporary = temporaries[i];
        if (temporary.fd >= 0) CloseTemporary(temporary, calls);
        if (!temporary.name.empty() && !temporary.renamed) {
            Retried([&] { return calls.Remove(targets[i].folder.get(), temporary.name); });
        }
    }
}

// Locks each folder of the targets once, in the order of (device, inode),
// which every run takes, so that two runs saving into the same folders never
// wait for each other crosswise. A folder that cannot be locked (a file
// system without locks, a folder this user may not read) is used unlocked.
std::vector<Descriptor> LockFolders(const std::vector<Target>& targets, FileCalls& calls) {
    std::vector<const Target*> order;
    for (const Target& target : targets) order.push_back(&target);
    const auto key = [](const Target* target) {
        return std::tuple(target->folderStatus.st_dev, target->folderStatus.st_ino);
    };
    std::sort(order.begin(), order.end(), [&](const Target* a, const Target* b) { return key(a) < key(b); });
    order.erase(
        std::unique(order.begin(), order.end(), [&](const Target* a, const Target* b) { return key(a) == key(b); }),
        order.end());
    std::vector<Descriptor> locks;
    for (const Target* target : order) {
        int lockFd = -1;
        Retried([&] { return calls.Lock(target->folder.get(), lockFd); });
        if (lockFd >= 0) locks.emplace_back(lockFd);
    }
    return locks;
}

}  // namespace

// Opened for the calls in it only (O_PATH), which takes no permission to read
// it; under Node, where there is no such open, for reading.
int FileCalls::OpenFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), kFolderOpenFlags | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
}

int FileCalls::OpenUnnamed(int folder, mode_t mode) {
#ifdef O_TMPFILE
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    return fd >= 0 ? fd : -errno;
#else
    (void)folder;
    (void)mode;
    return -EOPNOTSUPP;
#endif
}

int FileCalls::OpenNew(int folder, const std::string& name, mode_t mode) {
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    return fd >= 0 ? fd : -errno;
}

// Through /proc, which any process may; else by the descriptor itself,
// which takes a privilege where /proc is not mounted.
int FileCalls::Link(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST || errno == EINTR) return errno;
#ifdef AT_EMPTY_PATH
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
#endif
    return errno;
}

int FileCalls::Write(int fd, std::string_view bytes) { return base::WriteAll(fd, bytes.data(), bytes.size()); }

int FileCalls::Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int FileCalls::Rename(int folder, const std::string& from, const std::string& to) {
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

int FileCalls::Remove(int folder, const std::string& name) {
    return ::unlinkat(folder, name.c_str(), 0) == 0 ? 0 : errno;
}

// flock takes a descriptor open for reading: the folder opened again so.
int FileCalls::Lock(int folder, int& lockFd) {
    if (lockFd < 0) lockFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd < 0) return errno;
    return ::flock(lockFd, LOCK_EX) == 0 ? 0 : errno;
}

// The system's entropy; where it has none, the clock, the process and a
// count mixed (SplitMix64): names then are hard to foresee rather than
// impossible, and O_EXCL still keeps every file new.
void FileCalls::Random(unsigned char* bytes, std::size_t size) {
    if (::getentropy(bytes, size) == 0) return;
    static std::uint64_t count = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_sec) * 1000000007u ^
                          static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(::getpid()) << 32 ^
                          ++count * 0x9E3779B97F4A7C15u;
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
    if (const int error = Resolve(path, target, SystemFileCalls())) return error;
    return Predict(target);
}

std::optional<ReplaceFailure> ReplaceFiles(std::span<const NewFile> files, FileCalls& calls) {
    std::vector<Target> targets(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = Resolve(files[i].path, targets[i], calls)) return ReplaceFailure{i, error, 0};
    }
    std::vector<std::size_t> limits;
    for (const Target& target : targets) limits.push_back(NameLimit(target.folder.get()));
    // Locked before the signals are held: while it waits for another run,
    // Ctrl+C still ends this one, which has written nothing yet.
    const std::vector<Descriptor> locks = LockFolders(targets, calls);
    const terminal::EndingSignalsHeld held;
    std::vector<Temporary> temporaries(files.size());
    const auto failure = [&](std::size_t file, int error, std::size_t renamed = 0) {
        Discard(temporaries, targets, calls);
        return ReplaceFailure{file, error, renamed};
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int error = WriteTemporary(targets[i], limits[i], files[i].bytes, true, temporaries[i], calls);
        if (error != 0) return failure(i, error);
    }
    // Named where they were not: a file that cannot be named from its
    // descriptor is written again under a random name.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Temporary& temporary = temporaries[i];
        if (!temporary.name.empty() || NameTemporary(targets[i], limits[i], temporary, calls) == 0) continue;
        CloseTemporary(temporary, calls);
        if (const int error = WriteTemporary(targets[i], limits[i], files[i].bytes, false, temporary, calls)) {
            return failure(i, error);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = CloseTemporary(temporaries[i], calls)) return failure(i, error);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        Temporary& temporary = temporaries[i];
        const int folder = targets[i].folder.get();
        if (const int error = Retried([&] { return calls.Rename(folder, temporary.name, targets[i].name); })) {
            return failure(i, error, i);
        }
        temporary.renamed = true;
    }
    return std::nullopt;
}

}  // namespace display
