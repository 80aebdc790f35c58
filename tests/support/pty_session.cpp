// The pseudo-terminal sessions of the terminal tests, and their screen model.
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "program_run.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
// Plays a user at a pseudo-terminal: the constructor starts the program on the slave side, and
// Send and Type write keys to the master. The waiting methods go through Read, which appends what
// arrives to screen_ or piped_, so output is drained while they wait, each for this long at most.
// Finish reports how the program ended, and the destructor kills one still running. ScreenRows is
// separate: it replays recorded bytes on a grid of cells to tell what a terminal would show.
constexpr auto kPatience = std::chrono::seconds(20);

}  // namespace

PtySession::PtySession(PtyScene scene) : scene_(std::move(scene)) {
    termios settings = CookedTerminalSettings();
    if (scene_.echoControl) settings.c_lflag |= ECHOCTL;
    winsize size{scene_.rows, scene_.columns, 0, 0};
    int slave = -1;
    openpty(&master_, &slave, nullptr, &settings, &size);
    // The mode to compare with at the end, taken before the program exists.
    tcgetattr(slave, &before_);
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) std::abort();
    if (scene_.output == PtyScene::Output::brokenPipe) {
        close(output[0]);
        output[0] = -1;
    }
    pid_ = fork();
    if (pid_ == 0) Child(slave, input[0], output[1]);
    if (scene_.shellHoldsTerminal) {
        shellSlave_ = slave;
    } else {
        close(slave);
    }
    close(input[0]);
    close(output[1]);
    pipeOutput_ = output[0];
    if (scene_.inputPiped) {
        (void)!write(input[1], scene_.pipedInput.data(), scene_.pipedInput.size());
    }
    if (scene_.inputPiped && scene_.keepInputOpen) {
        inputOpen_ = input[1];
    } else {
        close(input[1]);
    }
}

PtySession::~PtySession() {
    if (pid_ > 0 && !exited_) {
        if (scene_.jobControl) Kill(SIGKILL);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
    if (shellSlave_ >= 0) close(shellSlave_);
    if (pipeOutput_ >= 0) close(pipeOutput_);
    if (inputOpen_ >= 0) close(inputOpen_);
}

namespace {

// A job in the background: this process, the session leader, waits for it
// and ends as it ended.
void RunInBackground() {
    // The parent stays behind as the session leader and does not return from here; the child
    // returns to the caller and becomes the program.
    const pid_t job = fork();
    if (job > 0) {
        int status = 0;
        waitpid(job, &status, 0);
        // Dying of the same signal lets the test read the job's end from the leader's status, as
        // if it had run the program itself.
        if (WIFSIGNALED(status)) {
            signal(WTERMSIG(status), SIG_DFL);
            raise(WTERMSIG(status));
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    // In a group of its own the job is not the terminal's foreground group. With SIGTTIN ignored,
    // its reads from the terminal fail instead of stopping it, and ignored signals stay ignored
    // across the exec.
    setpgid(0, 0);
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTTOU, SIG_IGN);  // it may still set the terminal's mode and write
}

// A job of a shell with job control: the job in a process group of its own,
// in the foreground; this process, the session leader, says when it stops
// and in which mode it left the terminal, gives the terminal its cooked
// mode (as a shell does), and ends as the job ended.
void RunAsJob(int slave) {
    signal(SIGTTOU, SIG_IGN);  // the leader sets modes while the job is in the foreground
    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(slave, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        return;
    }
    setpgid(job, job);
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) != job) _exit(1);
        if (WIFSTOPPED(status)) {
            termios mode{};
            tcgetattr(slave, &mode);
            const std::string_view said = (mode.c_lflag & ICANON) ? "[stopped: cooked]\r\n" : "[stopped: raw]\r\n";
            termios cooked = CookedTerminalSettings();
            tcsetattr(slave, TCSADRAIN, &cooked);
            (void)!write(slave, said.data(), said.size());
            continue;
        }
        if (WIFSIGNALED(status)) {
            signal(WTERMSIG(status), SIG_DFL);
            raise(WTERMSIG(status));
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
}

}  // namespace

void PtySession::Child(int slave, int input, int output) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // the signals that dump core leave no file
    if (scene_.background) RunInBackground();
    if (scene_.jobControl) RunAsJob(slave);
    dup2(scene_.inputPiped ? input : slave, STDIN_FILENO);
    dup2(scene_.output == PtyScene::Output::terminal ? slave : output, STDOUT_FILENO);
    dup2(scene_.errorPiped ? output : slave, STDERR_FILENO);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY"}) unsetenv(name);
    setenv("TERM", "xterm-256color", 1);
    for (const std::string& setting : scene_.environment) {
        const std::size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    signal(SIGPIPE, SIG_DFL);  // as a shell starts a program
    ExecBuiltProgram(scene_.program, scene_.args);
}

// Keys typed before the program has taken the terminal would be edited by
// the terminal's own cooked mode, whose erase works on bytes: the first keys
// wait until the program's line editor is in charge (or the program ended).
void PtySession::AwaitRawMode() { AwaitRaw(); }

// Waits for the editor just before the first keys, and not at all when the program's input is a
// pipe. A short write aborts the test run rather than losing keys silently.
void PtySession::Send(std::string_view keys) {
    if (!scene_.inputPiped && !keysSent_) AwaitRawMode();
    keysSent_ = true;
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
}

// Reads during the pause instead of sleeping, so that the program cannot stall on a full terminal
// buffer.
void PtySession::Type(std::string_view keys, std::chrono::milliseconds pause) {
    Send(keys);
    const auto until = Clock::now() + pause;
    while (Clock::now() < until) Read(10);
}

bool PtySession::PlayUntil(const std::function<bool(const std::string&)>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        Read(20);
        // Tested before Ended, so that output written just before the exit still counts. A false
        // result means either that the program ended or that time ran out.
        if (done(screen_)) return true;
        if (Ended()) return false;
    }
    return false;
}

// Searches the raw bytes gathered since the start: text shown earlier matches at once, and text
// broken up by escape sequences does not match.
bool PtySession::PlayUntilShown(std::string_view text) {
    return PlayUntil([&](const std::string& screen) {
        return screen.find(text) != std::string::npos || piped_.find(text) != std::string::npos;
    });
}

int PtySession::Finish() {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        Read(10);
        if (Ended()) {
            // What the program wrote last may fill more than one read.
            std::size_t before = 0;
            // Reads on until a round adds nothing to either text.
            do {
                before = screen_.size() + piped_.size();
                Read(10);
            } while (screen_.size() + piped_.size() > before);
            return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
        }
    }
    // Time ran out: the program is still running and is left to the destructor.
    return -1;
}

bool PtySession::Ended() {
    // A child can be reaped only once, so exited_ remembers it and status_ stays valid for Finish.
    if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    return exited_;
}

void PtySession::Kill(int signal) {
    const pid_t foreground = scene_.jobControl ? tcgetpgrp(master_) : -1;
    if (foreground > 0) {
        kill(-foreground, signal);
    } else {
        kill(pid_, signal);
    }
}

bool PtySession::AwaitRaw() {
    return PlayUntil([this](const std::string&) {
        termios mode{};
        return tcgetattr(master_, &mode) == 0 && !(mode.c_lflag & ICANON);
    });
}

void PtySession::Resize(unsigned short rows, unsigned short columns) {
    winsize size{rows, columns, 0, 0};
    // The kernel tells the terminal's foreground group of a changed size with SIGWINCH.
    ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::TerminalRestored() const {
    termios after{};
    tcgetattr(master_, &after);
    return SameTerminalMode(after, before_);
}

void PtySession::SendDueAnswers() {
    const auto now = Clock::now();
    while (!delayed_.empty() && delayed_.front().due <= now) {
        Send(delayed_.front().bytes);
        delayed_.erase(delayed_.begin());
    }
}

std::string PtySession::LeftForTheShell() {
    while (!delayed_.empty()) {
        std::this_thread::sleep_until(delayed_.front().due);
        SendDueAnswers();
    }
    if (shellSlave_ < 0) return "";
    if (!Ended()) return "(the program has not ended)";
    // As a shell's line editor reads: byte by byte, without waiting (the
    // descriptor is the program's no more, so it may be made non-blocking).
    fcntl(shellSlave_, F_SETFL, fcntl(shellSlave_, F_GETFL) | O_NONBLOCK);
    termios cooked{};
    tcgetattr(shellSlave_, &cooked);
    termios reading = cooked;
    reading.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    reading.c_cc[VMIN] = 0;
    reading.c_cc[VTIME] = 0;
    tcsetattr(shellSlave_, TCSANOW, &reading);
    std::string left;
    char buffer[4096];
    for (ssize_t got; (got = read(shellSlave_, buffer, sizeof buffer)) > 0;) left.append(buffer, got);
    tcsetattr(shellSlave_, TCSANOW, &cooked);
    return left;
}

void PtySession::Read(int timeoutMs) {
    SendDueAnswers();
    pollfd fds[2] = {{master_, POLLIN, 0}, {pipeOutput_, POLLIN, 0}};
    if (poll(fds, pipeOutput_ >= 0 ? 2 : 1, timeoutMs) <= 0) return;
    char buffer[65536];
    if (fds[0].revents & POLLIN) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
        if (scene_.answer) {
            const std::string reply = scene_.answer(screen_);
            if (!reply.empty() && scene_.answerDelay.count() == 0) Send(reply);
            if (!reply.empty() && scene_.answerDelay.count() > 0) {
                delayed_.push_back({Clock::now() + scene_.answerDelay, reply});
            }
        }
    }
    if (pipeOutput_ >= 0 && (fds[1].revents & POLLIN)) {
        const ssize_t got = read(pipeOutput_, buffer, sizeof buffer);
        if (got > 0) piped_.append(buffer, static_cast<std::size_t>(got));
    }
}

namespace {

// The test's own judgement of a wide character: the CJK, Hangul and
// fullwidth blocks its inputs use.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFD);
}

class ScreenModel {
public:
    ScreenModel(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(rows, std::vector<std::string>(columns, " ")) {}

    void Feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                i = Escape(bytes, i + 1);
            } else if (byte == '\r') {
                column_ = 0;
                pending_ = false;
                ++i;
            } else if (byte == '\n') {
                // Moves down and keeps the column; the return to the left edge comes from a
                // separate '\r'.
                LineFeed();
                pending_ = false;
                ++i;
            } else if (byte == '\b') {
                if (column_ > 0) --column_;
                pending_ = false;
                ++i;
            } else if (byte < 32) {
                ++i;
            } else {
                std::size_t size = 1;
                // Bytes of the form 10xxxxxx continue a UTF-8 character, so they stay with its
                // first byte.
                while (i + size < bytes.size() && (static_cast<unsigned char>(bytes[i + size]) & 0xC0) == 0x80) {
                    ++size;
                }
                Put(bytes.substr(i, size));
                i += size;
            }
        }
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const auto& cells : cells_) {
            std::string row;
            for (const std::string& cell : cells) row += cell;
            // For a blank row the search gives npos, and npos + 1 is 0, so the whole row is
            // erased.
            row.erase(row.find_last_not_of(' ') + 1);
            rows.push_back(row);
        }
        return rows;
    }

private:
    static char32_t CodePoint(std::string_view c) {
        const auto lead = static_cast<unsigned char>(c[0]);
        // The shift leaves the lead byte's payload bits: with 3 bytes the mask is 0x0F, and E4 BD
        // A0 becomes 4, then 0x13D, then 0x4F60.
        char32_t value = c.size() == 1 ? lead : lead & (0x7F >> c.size());
        for (std::size_t k = 1; k < c.size(); ++k) value = (value << 6) | (c[k] & 0x3F);
        return value;
    }

    void LineFeed() {
        if (row_ + 1 < rows_) {
            ++row_;
            return;
        }
        // On the bottom row the screen scrolls: the top row is lost, a blank one is added and row_
        // stays.
        cells_.erase(cells_.begin());
        cells_.emplace_back(columns_, " ");
    }

    // A cell written over: a wide character it was part of goes whole.
    void Blank(int column) {
        auto& cells = cells_[row_];
        if (cells[column].empty() && column > 0) cells[column - 1].assign(1, ' ');
        if (column + 1 < columns_ && cells[column + 1].empty()) cells[column + 1].assign(1, ' ');
        cells[column].assign(1, ' ');
    }

    void Put(std::string_view character) {
        const int width = IsWide(CodePoint(character)) ? 2 : 1;
        // A wide character does not fit in the last column alone: at column 79 of 80, 79 + 2 > 80
        // moves it to the next row.
        if (pending_ || column_ + width > columns_) {
            column_ = 0;
            LineFeed();
        }
        pending_ = false;
        Blank(column_);
        if (width == 2) Blank(column_ + 1);
        cells_[row_][column_] = std::string(character);
        if (width == 2) cells_[row_][column_ + 1] = "";
        column_ += width;
        if (column_ >= columns_) {
            column_ = columns_ - 1;
            pending_ = true;
        }
    }

    void EraseRow(int row, int from) {
        for (int c = from; c < columns_; ++c) cells_[row][c].assign(1, ' ');
    }

    // The sequence after an Esc at i; returns where the next byte is.
    std::size_t Escape(std::string_view bytes, std::size_t i) {
        if (i >= bytes.size()) return i;
        if (bytes[i] == '_' || bytes[i] == 'P') {  // a string up to ESC backslash
            const std::size_t end = bytes.find("\x1b\\", i);
            return end == std::string_view::npos ? bytes.size() : end + 2;
        }
        if (bytes[i] != '[') return i + 1;
        std::size_t end = i + 1;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        if (end == bytes.size()) return end;
        const std::string parameters(bytes.substr(i + 1, end - i - 1));
        const int n = parameters.empty() ? 0 : std::atoi(parameters.c_str());
        const int count = n == 0 ? 1 : n;
        pending_ = false;
        switch (bytes[end]) {
            case 'A': row_ = std::max(0, row_ - count); break;
            case 'B': row_ = std::min(rows_ - 1, row_ + count); break;
            case 'C': column_ = std::min(columns_ - 1, column_ + count); break;
            case 'D': column_ = std::max(0, column_ - count); break;
            case 'G': column_ = std::min(columns_ - 1, count - 1); break;
            case 'H':
                row_ = 0;
                column_ = 0;
                break;
            case 'K': EraseRow(row_, column_); break;
            case 'J':
                if (n == 2) {
                    for (int r = 0; r < rows_; ++r) EraseRow(r, 0);
                } else {
                    EraseRow(row_, column_);
                    for (int r = row_ + 1; r < rows_; ++r) EraseRow(r, 0);
                }
                break;
            default: break;
        }
        return end + 1;
    }

    int rows_, columns_;
    std::vector<std::vector<std::string>> cells_;
    int row_ = 0, column_ = 0;
    bool pending_ = false;
};

}  // namespace

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\r') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::vector<std::string> WordsOf(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return WordsOf(text);
}

// Each call starts from a blank screen, so bytes should hold the output from its beginning, and
// the size should be the one the program was given.
std::vector<std::string> ScreenRows(std::string_view bytes, int rows, int columns) {
    ScreenModel model(rows, columns);
    model.Feed(bytes);
    return model.Rows();
}

}  // namespace testing_support
