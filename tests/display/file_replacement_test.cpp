// Replacing files whole, both ways a new file is made (without a name, and
// under a random one where the file system has no unnamed files): what is
// kept of the old file, links followed, special files refused, names planted
// by someone else, interrupted calls, one failure among several files, and
// signals that arrive while the files are written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/file_replacement.h"
#include "program_run.h"
#include "terminal/terminal.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using display::FileCalls;
using display::NewFile;
using display::ReplaceFailure;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

// The system's calls, either as they are or as on a file system without
// unnamed files; the tests' own calls derive from it.
class WayCalls : public FileCalls {
public:
    explicit WayCalls(bool unnamed) : unnamed_(unnamed) {}
    int OpenUnnamed(int folder, mode_t mode) override {
        return unnamed_ ? FileCalls::OpenUnnamed(folder, mode) : -EOPNOTSUPP;
    }

protected:
    const bool unnamed_;
};

// The two ways, for the tests that must hold on either.
struct Way {
    const char* name;
    FileCalls* calls;
};
std::vector<Way> BothWays() {
    static WayCalls named(false);
    return {{"unnamed", &display::SystemFileCalls()}, {"named", &named}};
}

std::optional<ReplaceFailure> Replace(const fs::path& path, std::string_view bytes, FileCalls& calls) {
    const NewFile files[] = {{path.string(), bytes}};
    return display::ReplaceFiles(files, calls);
}

// The path of a name in the folder open at the descriptor.
fs::path InFolder(int folder, const std::string& name) {
    return fs::path("/proc/self/fd") / std::to_string(folder) / name;
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

bool IsFifo(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A Unix socket bound at the path (closed when the test ends; the file stays).
struct BoundSocket {
    explicit BoundSocket(const fs::path& path) : fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() { ::close(fd); }
    int fd;
    bool bound = false;
};

TEST(ReplaceFiles, ReplacesWholeOrLeavesEverythingAsItWas) {
    for (const Way& way : BothWays()) {
        SCOPED_TRACE(way.name);
        TemporaryFolder folder;
        const fs::path chart = folder.path() / "chart.svg";
        EXPECT_FALSE(Replace(chart, "first", *way.calls));
        EXPECT_EQ(ReadFile(chart), "first");
        const mode_t umask = ::umask(0);
        ::umask(umask);
        EXPECT_EQ(ModeOf(chart), 0666 & ~umask) << "a new file has the mode the umask gives";
        EXPECT_FALSE(Replace(chart, "new contents", *way.calls));
        EXPECT_EQ(ReadFile(chart), "new contents");

        const auto missing = Replace(folder.path() / "missing" / "x.svg", "new", *way.calls);
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->error, ENOENT);
        const fs::path taken = folder.path() / "taken.png";
        fs::create_directory(taken);
        WriteFile(taken / "inside", "kept");
        const auto folderThere = Replace(taken, "new", *way.calls);
        ASSERT_TRUE(folderThere);
        EXPECT_EQ(folderThere->error, EISDIR);
        EXPECT_EQ(ReadFile(taken / "inside"), "kept");

        // The longest name a file can have: its temporary name fits too.
        const std::string longest = std::string(251, 'x') + ".png";
        EXPECT_FALSE(Replace(folder.path() / longest, "long", *way.calls));
        EXPECT_EQ(ReadFile(folder.path() / longest), "long");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.svg", "taken.png", longest}));
    }
}

TEST(ReplaceFiles, TheReplacedFileKeepsItsModeAndOwner) {
    for (const Way& way : BothWays()) {
        SCOPED_TRACE(way.name);
        TemporaryFolder folder;
        for (const mode_t mode : {0640, 0604, 0400, 02775}) {
            const fs::path chart = folder.path() / "chart.png";
            WriteFile(chart, "old");
            ::chmod(chart.c_str(), mode);
            EXPECT_FALSE(Replace(chart, "new", *way.calls));
            EXPECT_EQ(ReadFile(chart), "new");
            EXPECT_EQ(ModeOf(chart), mode) << std::oct << mode;
        }
        if (::geteuid() != 0) continue;  // only root may give a file away
        const fs::path given = folder.path() / "given.png";
        WriteFile(given, "old");
        ASSERT_EQ(::chown(given.c_str(), 1234, 5678), 0);
        EXPECT_FALSE(Replace(given, "new", *way.calls));
        struct stat status {};
        ::stat(given.c_str(), &status);
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }
}

TEST(ReplaceFiles, ASymbolicLinkIsFollowedAndStays) {
    for (const Way& way : BothWays()) {
        SCOPED_TRACE(way.name);
        TemporaryFolder folder;
        const fs::path& root = folder.path();
        fs::create_directory(root / "sub");
        WriteFile(root / "real.svg", "old");
        WriteFile(root / "sub" / "deep.svg", "old");
        fs::create_symlink("real.svg", root / "near.svg");                // beside it
        fs::create_symlink(root / "sub" / "deep.svg", root / "far.svg");  // elsewhere, by its full path
        fs::create_symlink("sub/link.svg", root / "chain.svg");           // through a second link
        fs::create_symlink("deep.svg", root / "sub" / "link.svg");
        fs::create_symlink("sub/made.svg", root / "dangling.svg");  // to a file still to be made
        const struct {
            const char* link;
            fs::path file;
        } cases[] = {{"near.svg", root / "real.svg"},
                     {"far.svg", root / "sub" / "deep.svg"},
                     {"chain.svg", root / "sub" / "deep.svg"},
                     {"dangling.svg", root / "sub" / "made.svg"}};
        for (const auto& c : cases) {
            const fs::path link = root / c.link;
            const fs::path pointsTo = fs::read_symlink(link);
            const std::string bytes = std::string("through ") + c.link;
            EXPECT_FALSE(Replace(link, bytes, *way.calls)) << c.link;
            EXPECT_TRUE(fs::is_symlink(link)) << c.link;
            EXPECT_EQ(fs::read_symlink(link), pointsTo) << c.link;
            EXPECT_EQ(ReadFile(c.file), bytes) << c.link;
        }
        EXPECT_EQ(folder.Entries(),
                  (std::vector<std::string>{"chain.svg", "dangling.svg", "far.svg", "near.svg", "real.svg", "sub"}));
        fs::create_symlink("loop2.svg", root / "loop1.svg");
        fs::create_symlink("loop1.svg", root / "loop2.svg");
        const auto loop = Replace(root / "loop1.svg", "x", *way.calls);
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->error, ELOOP);
    }
}

TEST(ReplaceFiles, AFifoDeviceOrSocketIsNeitherReplacedNorWrittenThrough) {
    TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const BoundSocket socket(folder.path() / "socket.png");
    ASSERT_TRUE(socket.bound);
    fs::create_symlink("/dev/null", folder.path() / "device.png");
    for (const Way& way : BothWays()) {
        for (const char* name : {"fifo.png", "socket.png", "device.png"}) {
            SCOPED_TRACE(std::string(way.name) + " " + name);
            const auto failure = Replace(folder.path() / name, "chart", *way.calls);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->error, display::kSpecialFile);
            EXPECT_EQ(display::CheckReplaceable((folder.path() / name).string()), display::kSpecialFile);
        }
    }
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"device.png", "fifo.png", "socket.png"}));
}

TEST(CheckReplaceable, TellsBeforehandWhatWouldFail) {
    TemporaryFolder folder;
    const fs::path& root = folder.path();
    WriteFile(root / "old.png", "old");
    WriteFile(root / "file", "a file, not a folder");
    fs::create_directory(root / "folder.png");
    fs::create_directory(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    fs::create_symlink("missing/x.png", root / "astray.png");
    const bool root_user = ::geteuid() == 0;  // writes in a locked folder
    const struct {
        fs::path path;
        int error;
    } cases[] = {
        {root / "new.png", 0},
        {root / "old.png", 0},
        {root / "missing" / "x.png", ENOENT},
        {root / "astray.png", ENOENT},  // a link into a folder that is not there
        {root / "file" / "x.png", ENOTDIR},
        {root / "folder.png", EISDIR},
        {root / "locked" / "x.png", root_user ? 0 : EACCES},
        {root / (std::string(252, 'x') + ".png"), ENAMETOOLONG},
    };
    for (const auto& c : cases) EXPECT_EQ(display::CheckReplaceable(c.path.string()), c.error) << c.path;
    const fs::path here = fs::current_path();
    fs::current_path(root);
    EXPECT_EQ(display::CheckReplaceable("new.png"), 0) << "a name alone is in the current folder";
    fs::current_path(here);
}

// Someone who plants a file under the very name the program is about to use
// for its new file (a hard link to a file of theirs, a symbolic link, a
// FIFO): the program takes another name, and the planted files are never
// written through.
class PlantedNames : public WayCalls {
public:
    PlantedNames(fs::path victim, bool unnamed) : WayCalls(unnamed), victim_(std::move(victim)) {}

    int OpenNew(int folder, const std::string& name, mode_t mode) override {
        Plant(InFolder(folder, name));
        return FileCalls::OpenNew(folder, name, mode);
    }
    int Link(int fd, int folder, const std::string& name) override {
        Plant(InFolder(folder, name));
        return FileCalls::Link(fd, folder, name);
    }
    int planted = 0;

private:
    void Plant(const fs::path& path) {
        if (planted == 0) fs::create_hard_link(victim_, path);
        if (planted == 1) fs::create_symlink(victim_, path);
        if (planted == 2) ::mkfifo(path.c_str(), 0666);
        ++planted;
    }

    fs::path victim_;
};

TEST(ReplaceFiles, ANamePlantedBeforeTheProgramUsesItIsPassedOver) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TemporaryFolder folder;
        const fs::path victim = folder.path() / "victim.txt";
        WriteFile(victim, "kept");
        PlantedNames calls(victim, unnamed);
        const fs::path chart = folder.path() / "chart.png";
        EXPECT_FALSE(Replace(chart, "chart", calls));
        EXPECT_EQ(calls.planted, 4);
        EXPECT_EQ(ReadFile(chart), "chart");
        EXPECT_EQ(ReadFile(victim), "kept");
        EXPECT_EQ(fs::hard_link_count(victim), 2u);
        EXPECT_EQ(folder.Entries().size(), 5u) << "the target, the victim and three planted names";
    }
}

// Every call interrupted by a signal once before it goes through (a close
// after it has closed, as Linux does).
class InterruptedOnce : public WayCalls {
public:
    using WayCalls::WayCalls;
    int OpenUnnamed(int folder, mode_t mode) override {
        if (!unnamed_) return -EOPNOTSUPP;
        return Once("open unnamed") ? -EINTR : WayCalls::OpenUnnamed(folder, mode);
    }
    int OpenNew(int folder, const std::string& name, mode_t mode) override {
        return Once("open") ? -EINTR : FileCalls::OpenNew(folder, name, mode);
    }
    int Link(int fd, int folder, const std::string& name) override {
        return Once("link") ? EINTR : FileCalls::Link(fd, folder, name);
    }
    int Close(int fd) override {
        const int error = FileCalls::Close(fd);
        return Once("close") ? EINTR : error;
    }
    int Rename(int folder, const std::string& from, const std::string& to) override {
        return Once("rename") ? EINTR : FileCalls::Rename(folder, from, to);
    }
    std::vector<std::string> interrupted;

private:
    bool Once(const std::string& call) {
        if (std::find(interrupted.begin(), interrupted.end(), call) != interrupted.end()) return false;
        interrupted.push_back(call);
        return true;
    }
};

TEST(ReplaceFiles, AnInterruptedCallIsRetriedNotAFailure) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TemporaryFolder folder;
        const fs::path chart = folder.path() / "chart.svg";
        WriteFile(chart, "old");
        InterruptedOnce calls(unnamed);
        EXPECT_FALSE(Replace(chart, "new", calls));
        EXPECT_EQ(ReadFile(chart), "new");
        EXPECT_EQ(calls.interrupted, unnamed ? (std::vector<std::string>{"open unnamed", "link", "close", "rename"})
                                             : (std::vector<std::string>{"open", "close", "rename"}));
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.svg"}));
    }
}

// Files that cannot be named from their descriptor (no /proc, no privilege)
// are written again under a random name.
class UnlinkableUnnamed : public FileCalls {
public:
    int Link(int, int, const std::string&) override { return ENOENT; }
};

TEST(ReplaceFiles, AnUnnamedFileThatCannotBeNamedIsWrittenAgainUnderAName) {
    TemporaryFolder folder;
    const fs::path chart = folder.path() / "chart.svg";
    WriteFile(chart, "old");
    ::chmod(chart.c_str(), 0640);
    UnlinkableUnnamed calls;
    EXPECT_FALSE(Replace(chart, "new", calls));
    EXPECT_EQ(ReadFile(chart), "new");
    EXPECT_EQ(ModeOf(chart), 0640u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.svg"}));
}

// The second write fails (a full disk).
class SecondWriteFails : public WayCalls {
public:
    using WayCalls::WayCalls;
    int Write(int fd, std::string_view bytes) override { return ++writes_ == 2 ? ENOSPC : FileCalls::Write(fd, bytes); }

private:
    int writes_ = 0;
};

TEST(ReplaceFiles, OneFileThatFailsLeavesEveryFileOld) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TemporaryFolder folder;
        const fs::path png = folder.path() / "chart.png";
        const fs::path svg = folder.path() / "chart.svg";
        WriteFile(png, "old png");
        WriteFile(svg, "old svg");
        SecondWriteFails calls(unnamed);
        const NewFile files[] = {{png.string(), "new png"}, {svg.string(), "new svg"}};
        const auto failure = display::ReplaceFiles(files, calls);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file, 1u);
        EXPECT_EQ(failure->error, ENOSPC);
        EXPECT_EQ(ReadFile(png), "old png");
        EXPECT_EQ(ReadFile(svg), "old svg");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.png", "chart.svg"}));
    }
}

// In a child process: the first write stops halfway, tells the parent on
// one pipe and goes on when the parent answers on the other, so the parent
// can send a signal while a file is half written.
class HalfwayPause : public WayCalls {
public:
    HalfwayPause(bool unnamed, int told, int answer) : WayCalls(unnamed), told_(told), answer_(answer) {}
    int Write(int fd, std::string_view bytes) override {
        if (paused_) return FileCalls::Write(fd, bytes);
        paused_ = true;
        const std::size_t half = bytes.size() / 2;
        if (const int error = FileCalls::Write(fd, bytes.substr(0, half))) return error;
        char byte = 'w';
        (void)!::write(told_, &byte, 1);
        (void)!::read(answer_, &byte, 1);
        return FileCalls::Write(fd, bytes.substr(half));
    }

private:
    int told_, answer_;
    bool paused_ = false;
};

struct SignalledReplace {
    int endCode = -1;  // the exit code, or 128 + the signal that ended it
    bool paused = false;
};

// Forks a child that runs the setup and then replaces the files with a pause
// halfway through the first; sends it the signal there, lets it go on and
// waits for its end.
SignalledReplace ReplaceUnderSignal(const std::vector<NewFile>& files, bool unnamed, int signal,
                                    const std::function<void()>& setup) {
    int told[2], answer[2];
    if (::pipe(told) != 0 || ::pipe(answer) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT and the like would dump core
        setup();
        HalfwayPause calls(unnamed, told[1], answer[0]);
        display::ReplaceFiles(files, calls);
        _exit(0);
    }
    ::close(told[1]);
    ::close(answer[0]);
    SignalledReplace result;
    char byte = 0;
    result.paused = ::read(told[0], &byte, 1) == 1;
    ::kill(child, signal);
    (void)!::write(answer[1], "g", 1);
    ::close(told[0]);
    ::close(answer[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.endCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TEST(ReplaceFiles, ASignalDuringTheWritesActsOnceEveryFileIsInPlace) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TemporaryFolder folder;
        const fs::path png = folder.path() / "chart.png";
        const fs::path svg = folder.path() / "chart.svg";
        WriteFile(png, "old png");
        WriteFile(svg, "old svg");
        const std::string newPng(100000, 'p');
        const std::vector<NewFile> files = {{png.string(), newPng}, {svg.string(), "new svg"}};
        const SignalledReplace run = ReplaceUnderSignal(files, unnamed, SIGTERM, [] {});
        ASSERT_TRUE(run.paused);
        EXPECT_EQ(run.endCode, 128 + SIGTERM);
        EXPECT_EQ(ReadFile(png), newPng);
        EXPECT_EQ(ReadFile(svg), "new svg");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.png", "chart.svg"}));
    }
}

// Each signal that ends a process, sent while a named new file is half
// written and the keyboard's terminal is in raw mode: the file is completed
// and renamed, the terminal put back, and then the signal ends the program
// (SIGINT as the Break, exit code 255).
TEST(ReplaceFiles, EverySignalThatEndsAProcessWaitsAndLeavesTheTerminalAsItWas) {
    // Two of the real-time signals: the emulator of the arm64 build cannot
    // send the last ones.
    const int signals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2,  SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP, SIGIO,   SIGRTMIN, SIGRTMIN + 15};
    for (const int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        TemporaryFolder folder;
        const fs::path chart = folder.path() / "chart.svg";
        WriteFile(chart, "old");
        termios cooked = testing_support::CookedTerminalSettings();
        int master = -1, slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, &cooked, nullptr), 0);
        termios before{};
        ::tcgetattr(slave, &before);
        const std::string bytes(100000, 'c');
        const SignalledReplace run = ReplaceUnderSignal({{chart.string(), bytes}}, false, signal, [&] {
            for (const int each : signals) ::signal(each, SIG_DFL);  // as a shell starts a program
            ::setsid();
            ::dup2(slave, STDIN_FILENO);
            ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);  // where the "^C" goes
            terminal::Start();                                     // raw mode and the handlers of every ending signal
        });
        termios after{};
        ::tcgetattr(slave, &after);
        ::close(slave);
        ::close(master);
        ASSERT_TRUE(run.paused);
        EXPECT_EQ(run.endCode, signal == SIGINT ? 255 : 128 + signal);
        EXPECT_TRUE(testing_support::SameTerminalMode(before, after)) << "the terminal was left raw";
        EXPECT_EQ(ReadFile(chart), bytes);
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.svg"}));
    }
}

// The pseudo-terminal a child process's keyboard is, in raw mode once the
// child has started the terminal; its mode before, to compare with after.
struct KeyboardTerminal {
    KeyboardTerminal() {
        termios cooked = testing_support::CookedTerminalSettings();
        opened = ::openpty(&master, &slave, nullptr, &cooked, nullptr) == 0;
        ::tcgetattr(slave, &before);
    }
    ~KeyboardTerminal() {
        ::close(slave);
        ::close(master);
    }
    // In the child: the terminal as its standard input, raw, with the
    // handlers of the signals that end a process.
    void StartInChild() const {
        ::setsid();
        ::dup2(slave, STDIN_FILENO);
        ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        terminal::Start();
    }
    bool Restored() const {
        termios after{};
        ::tcgetattr(slave, &after);
        return testing_support::SameTerminalMode(before, after);
    }
    int master = -1, slave = -1;
    bool opened = false;
    termios before{};
};

// The faults of the program itself: sent by another process (kill -SEGV)
// while the files are written, each waits until they are in place, then ends
// the program by itself, the terminal put back.
TEST(ReplaceFiles, AFaultSignalSentByAnotherProcessWaitsForTheFiles) {
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        // qemu-user takes the host's SIGSEGV, SIGBUS, SIGILL and SIGFPE for
        // faults of its own translated code first, and now and then dies of
        // one sent from outside before the program sees it: only SIGABRT is
        // the program's own alone there.
        if (testing_support::RunsUnderEmulator() && signal != SIGABRT) continue;
        TemporaryFolder folder;
        const fs::path png = folder.path() / "chart.png";
        const fs::path svg = folder.path() / "chart.svg";
        WriteFile(png, "old png");
        WriteFile(svg, "old svg");
        const KeyboardTerminal keyboard;
        ASSERT_TRUE(keyboard.opened);
        const std::string bytes(100000, 'p');
        const SignalledReplace run =
            ReplaceUnderSignal({{png.string(), bytes}, {svg.string(), "new svg"}}, false, signal, [&] {
                const rlimit noCore{0, 0};
                ::setrlimit(RLIMIT_CORE, &noCore);
                keyboard.StartInChild();
            });
        ASSERT_TRUE(run.paused);
        EXPECT_EQ(run.endCode, 128 + signal);
        EXPECT_EQ(ReadFile(png), bytes);
        EXPECT_EQ(ReadFile(svg), "new svg");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.png", "chart.svg"}));
        EXPECT_TRUE(keyboard.Restored()) << "the terminal was left raw";
    }
}

// A write that faults itself: a real fault (a bad address), or abort() (the
// program's own SIGABRT).
class FaultingWrite : public FileCalls {
public:
    explicit FaultingWrite(bool aborts) : aborts_(aborts) {}
    int Write(int, std::string_view) override {
        if (aborts_) std::abort();
        *static_cast<volatile int*>(nullptr) = 0;
        return 0;
    }

private:
    bool aborts_;
};

// The program's own fault is not held: it ends the program at once, the
// terminal put back, and no file is replaced.
TEST(ReplaceFiles, TheProgramsOwnFaultEndsItAtOnce) {
    const struct {
        const char* what;
        bool aborts;
        int signal;
    } cases[] = {{"a bad address", false, SIGSEGV}, {"abort()", true, SIGABRT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.aborts && testing_support::BuiltWithAddressSanitizer()) continue;  // it reports the address itself
        TemporaryFolder folder;
        const fs::path chart = folder.path() / "chart.svg";
        WriteFile(chart, "old");
        const KeyboardTerminal keyboard;
        ASSERT_TRUE(keyboard.opened);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            keyboard.StartInChild();
            FaultingWrite calls(c.aborts);
            Replace(chart, "new", calls);
            _exit(0);
        }
        int status = 0;
        // A fault held by mistake would run its instruction again for ever.
        for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
            if (waited == 1000) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the fault did not end the program";
                break;
            }
            ::usleep(10000);
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_TRUE(keyboard.Restored()) << "the terminal was left raw";
        EXPECT_EQ(ReadFile(chart), "old");
    }
}

}  // namespace
