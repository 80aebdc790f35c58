// What the start-up check of a --save file predicts from what the system
// tells (the system's own folders, a deleted current folder, inode flags, a
// bind mount, another user's file or link in a shared folder, a file
// system's name limit), and replacing where the file system or someone else
// gets in the way after the check: FUSE file systems that limit names or
// fail renames, links and folders swapped in meanwhile. Each case needs what
// the machine may not permit (root, mount namespaces, chattr, FUSE) and is
// skipped with a message without it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "display/file_replacement.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using display::CheckReplaceable;
using display::FileCalls;
using display::NewFile;
using testing_support::EntriesOf;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;
constexpr uid_t kSomeoneElse = 1234;
constexpr uid_t kFolderOwner = 4321;
// What a child returns when its setup was not permitted.
constexpr int kNotPermitted = 1000;

// Runs the setup, then the check, in a forked child; the check's result, or
// kNotPermitted when the setup failed.
int InChild(const std::function<bool()>& setup, const std::function<int()>& check) {
    int result[2];
    if (::pipe(result) != 0) return kNotPermitted;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        const int value = setup() ? check() : kNotPermitted;
        (void)!::write(result[1], &value, sizeof value);
        _exit(0);
    }
    ::close(result[1]);
    int value = kNotPermitted;
    if (::read(result[0], &value, sizeof value) != sizeof value) value = kNotPermitted;
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    return value;
}

bool BecomeUser(uid_t user) { return ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0; }

// A mount namespace of the child's own, in which mounts affect no one else.
bool OwnMounts() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// An inode flag (chattr +i or +a) set while one lives; unset when it goes,
// so that the folder can be removed.
class InodeFlag {
public:
    InodeFlag(const fs::path& path, int flag) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK)), flag_(flag) {
        int flags = 0;
        set_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= flag_, true) &&
               ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~InodeFlag() {
        int flags = 0;
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~flag_;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    bool set() const { return set_; }

private:
    int fd_;
    int flag_;
    bool set_ = false;
};

bool OnFileSystem(const char* path, long type) {
    struct statfs system {};
    return ::statfs(path, &system) == 0 && system.f_type == type;
}

TEST(StartUpCheck, TheSystemsOwnFoldersAndADeletedCurrentFolderAreRefused) {
    const struct {
        const char* path;
        long type;
    } systemFolders[] = {{"/proc/chart.png", 0x9fa0}, {"/sys/chart.png", 0x62656572}, {"/dev/pts/chart.png", 0x1cd1}};
    for (const auto& c : systemFolders) {
        const std::string folder = fs::path(c.path).parent_path();
        if (!OnFileSystem(folder.c_str(), c.type)) {
            std::cout << "skipped: " << folder << " is not mounted here\n";
            continue;
        }
        EXPECT_EQ(CheckReplaceable(c.path), display::kSystemFolder) << c.path;
    }
    TemporaryFolder folder;
    const fs::path gone = folder.path() / "gone";
    const int deleted = InChild(
        [&] {
            fs::create_directory(gone);
            return ::chdir(gone.c_str()) == 0 && ::rmdir(gone.c_str()) == 0;
        },
        [] { return CheckReplaceable("chart.png"); });
    EXPECT_EQ(deleted, display::kDeletedFolder);
}

TEST(StartUpCheck, AProtectedFileOrFolderIsRefused) {
    const struct {
        const char* what;
        bool onFolder;
        int flag;
    } cases[] = {
        {"an immutable file", false, FS_IMMUTABLE_FL},
        {"an append-only file", false, FS_APPEND_FL},
        {"an immutable folder", true, FS_IMMUTABLE_FL},
        {"an append-only folder", true, FS_APPEND_FL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const fs::path inner = folder.path() / "inner";
        fs::create_directory(inner);
        const fs::path chart = inner / "chart.png";
        WriteFile(chart, "old");
        EXPECT_EQ(CheckReplaceable(chart), 0);
        const InodeFlag flag(c.onFolder ? inner : chart, c.flag);
        if (!flag.set()) GTEST_SKIP() << "chattr is not permitted here (root on ext4 needed)";
        EXPECT_EQ(CheckReplaceable(chart), display::kUnchangeable);
        if (c.onFolder) {
            EXPECT_EQ(CheckReplaceable(inner / "new.png"), display::kUnchangeable);
        }
    }
}

TEST(StartUpCheck, AFileMountedOverTheNameIsRefused) {
    TemporaryFolder folder;
    const fs::path chart = folder.path() / "chart.png";
    const fs::path other = folder.path() / "other.png";
    WriteFile(chart, "old");
    WriteFile(other, "mounted");
    const int result =
        InChild([&] { return OwnMounts() && ::mount(other.c_str(), chart.c_str(), nullptr, MS_BIND, nullptr) == 0; },
                [&] { return CheckReplaceable(chart); });
    if (result == kNotPermitted) GTEST_SKIP() << "bind mounts in a mount namespace are not permitted here";
    EXPECT_EQ(result, EBUSY);
}

// The sticky rule: in a sticky folder only the file's owner, the folder's
// owner or a process with CAP_FOWNER may replace a file.
TEST(StartUpCheck, AnotherUsersFileInAStickyFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root to make";
    TemporaryFolder folder;
    const fs::path shared = folder.path() / "shared";
    fs::create_directory(shared);
    ::chmod(folder.path().c_str(), 0755);
    // Owned by neither the users nor the files' owners, as /tmp is by root
    // for the other users.
    ASSERT_EQ(::chown(shared.c_str(), kFolderOwner, kFolderOwner), 0);
    ::chmod(shared.c_str(), 01777);
    const struct {
        const char* what;
        uid_t fileOwner;
        uid_t user;
        int error;
    } cases[] = {
        {"someone else's file", kSomeoneElse, kNobody, display::kOthersFile},
        {"the user's own file", kNobody, kNobody, 0},
        {"the folder owner's run may replace anyone's file", kSomeoneElse, kFolderOwner, 0},
        {"root may replace anyone's file", kSomeoneElse, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path chart = shared / "chart.png";
        WriteFile(chart, "old");
        ASSERT_EQ(::chown(chart.c_str(), c.fileOwner, c.fileOwner), 0);
        const int result = InChild([&] { return BecomeUser(c.user); }, [&] { return CheckReplaceable(chart); });
        ASSERT_NE(result, kNotPermitted);
        EXPECT_EQ(result, c.error);
        fs::remove(chart);
    }
}

// The kernel's rule for links in shared folders, whether or not the kernel
// applies it (fs.protected_symlinks): in a sticky folder that all may write
// to, a link is followed only when the user or the folder's owner owns it.
TEST(StartUpCheck, ALinkPlantedInASharedFolderByAnotherUserIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky folder all may write to", 01777, 0, kNobody, false},
        {"the user's own link there", 01777, 0, 0, true},
        {"the folder owner's link there", 01777, kSomeoneElse, kSomeoneElse, true},
        {"another user's link in a folder that is not sticky", 0777, 0, kNobody, true},
        {"another user's link in a sticky folder only its group writes to", 01775, 0, kNobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const fs::path victim = folder.path() / "victim";
        WriteFile(victim, "kept");
        const fs::path shared = folder.path() / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ::chmod(shared.c_str(), c.folderMode);
        const fs::path link = shared / "chart.png";
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        EXPECT_EQ(CheckReplaceable(link), c.followed ? 0 : display::kForeignLink);
        const NewFile files[] = {{link.string(), "new"}};
        const auto failure = display::ReplaceFiles(files);
        EXPECT_EQ(failure.has_value(), !c.followed);
        EXPECT_EQ(ReadFile(victim), c.followed ? "new" : "kept");
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// A FUSE file system of the tests' own (tests/support/memory_fs.py), mounted
// while one lives.
class MemoryFileSystem {
public:
    explicit MemoryFileSystem(const std::vector<std::string>& options) {
        fs::create_directory(mount_);
        int ready[2];
        if (::pipe(ready) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            std::vector<std::string> words = {"/usr/bin/python3", PRACTICUM_SOURCE_DIR "/tests/support/memory_fs.py",
                                              mount_.string()};
            words.insert(words.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(77);
        }
        ::close(ready[1]);
        char line[6] = {};
        pollfd wait{ready[0], POLLIN, 0};
        mounted_ = ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], line, 5) == 5 && std::string(line) == "ready";
        ::close(ready[0]);
    }
    ~MemoryFileSystem() {
        if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
        if (child_ > 0) {
            if (!mounted_) ::kill(child_, SIGTERM);
            ::waitpid(child_, nullptr, 0);
        }
    }
    bool mounted() const { return mounted_; }
    const fs::path& path() const { return mount_; }

private:
    TemporaryFolder folder_;
    fs::path mount_ = folder_.path() / "mounted";
    pid_t child_ = -1;
    bool mounted_ = false;
};

// Names of 40 bytes at most, as on some file systems: a name that fits is
// saved (its temporary name made short enough), a longer one refused first.
TEST(StartUpCheck, ANameTooLongForItsFileSystemIsRefusedAndOneThatFitsIsSaved) {
    const MemoryFileSystem system({"--name-max", "40"});
    if (!system.mounted()) GTEST_SKIP() << "FUSE with python3-fusepy cannot be mounted here";
    for (const std::size_t length : {30, 40}) {
        const std::string name = std::string(length - 4, 'n') + ".png";
        const fs::path chart = system.path() / name;
        EXPECT_EQ(CheckReplaceable(chart), 0) << length;
        const NewFile files[] = {{chart.string(), "chart"}};
        EXPECT_FALSE(display::ReplaceFiles(files)) << length;
        EXPECT_EQ(ReadFile(chart), "chart");
        fs::remove(chart);
    }
    std::string tooLong(37, 'n');
    tooLong += ".png";
    EXPECT_EQ(CheckReplaceable(system.path() / tooLong), ENAMETOOLONG);
    EXPECT_TRUE(EntriesOf(system.path()).empty());
}

TEST(ReplaceFiles, ARenameThatFailsReplacesNothingAndLeavesNoTemporary) {
    const MemoryFileSystem system({"--fail-renames"});
    if (!system.mounted()) GTEST_SKIP() << "FUSE with python3-fusepy cannot be mounted here";
    const fs::path png = system.path() / "chart.png";
    const fs::path csv = system.path() / "table.csv";
    WriteFile(png, "old png");
    EXPECT_EQ(CheckReplaceable(png), 0) << "a rename that will fail cannot be told beforehand";
    const NewFile files[] = {{png.string(), "new png"}, {csv.string(), "new csv"}};
    const auto failure = display::ReplaceFiles(files);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file, 0u);
    EXPECT_EQ(failure->error, EIO);
    EXPECT_EQ(failure->renamed, 0u);
    EXPECT_EQ(ReadFile(png), "old png");
    EXPECT_EQ(EntriesOf(system.path()), (std::vector<std::string>{"chart.png"}));
}

// Someone swaps what the program found for something else after it looked:
// the target for a link to another file just before the rename, or the
// folder for a link to another folder just before the new file is made.
class SwappedMeanwhile : public FileCalls {
public:
    explicit SwappedMeanwhile(std::function<void()> swap, bool beforeRename)
        : swap_(std::move(swap)), beforeRename_(beforeRename) {}
    int OpenUnnamed(int folder, mode_t mode) override {
        if (!beforeRename_) Swap();
        return FileCalls::OpenUnnamed(folder, mode);
    }
    int Rename(int folder, const std::string& from, const std::string& to) override {
        if (beforeRename_) Swap();
        return FileCalls::Rename(folder, from, to);
    }

private:
    void Swap() {
        if (swap_) std::exchange(swap_, nullptr)();
    }
    std::function<void()> swap_;
    bool beforeRename_;
};

TEST(ReplaceFiles, NothingSwappedInAfterTheTargetWasFoundIsWrittenThrough) {
    TemporaryFolder folder;
    const fs::path& root = folder.path();
    const fs::path victim = root / "victim";
    WriteFile(victim, "kept");
    fs::create_directory(root / "sub");
    fs::create_directory(root / "elsewhere");
    const fs::path chart = root / "sub" / "chart.png";
    WriteFile(chart, "old");
    {
        SwappedMeanwhile calls(
            [&] {
                fs::remove(chart);
                fs::create_symlink(victim, chart);
            },
            true);
        const NewFile files[] = {{chart.string(), "new"}};
        EXPECT_FALSE(display::ReplaceFiles(files, calls));
        EXPECT_EQ(ReadFile(victim), "kept");
        EXPECT_FALSE(fs::is_symlink(chart)) << "the link swapped in is replaced, not followed";
        EXPECT_EQ(ReadFile(chart), "new");
    }
    {
        SwappedMeanwhile calls(
            [&] {
                fs::rename(root / "sub", root / "moved");
                fs::create_directory_symlink(root / "elsewhere", root / "sub");
            },
            false);
        const NewFile files[] = {{chart.string(), "newer"}};
        EXPECT_FALSE(display::ReplaceFiles(files, calls));
        EXPECT_EQ(ReadFile(root / "moved" / "chart.png"), "newer") << "written in the folder found";
        EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    }
}

}  // namespace
