// Raw mode, output buffering and the CP866 conversion of the console.
#include "terminal.h"

#include <iconv.h>
#include <langinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

namespace screen::terminal {
namespace {

struct TerminalState {
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    bool raw = false;
    termios original{};
    // The controlling terminal while a driver has it open, and its mode
    // before we made it raw (ttyRaw).
    int tty = -1;
    bool ttyRaw = false;
    termios ttyOriginal{};
    // Bytes given back by Unread, returned before anything is read.
    std::string unread;
    iconv_t toCp866 = reinterpret_cast<iconv_t>(-1);
    std::string pending;
};

TerminalState& State() {
    static TerminalState state;
    return state;
}

void EnableRawMode(TerminalState& s) {
    if (tcgetattr(STDIN_FILENO, &s.original) != 0) return;
    termios raw = s.original;
    // Input: no Break signal, no CR to NL mapping (Enter arrives as CR), no
    // parity check, no stripping of the eighth bit (UTF-8), no XON/XOFF flow
    // control (Ctrl+S and Ctrl+Q reach the editor, which ignores them).
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    // Output: no post-processing, so a line end is written as CR LF.
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // Eight-bit characters.
    raw.c_cflag |= CS8;
    // Local: no echo (the editor echoes), no canonical lines (the editor
    // builds them), no Ctrl+V literal-next, no signals from Ctrl+C or Ctrl+Z
    // (the editor turns Ctrl+C into the Break).
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read returns as soon as one byte is there, without a timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0) s.raw = true;
}

// The controlling terminal's raw mode while standard input is a pipe: the
// answers to a query and the key arrive byte by byte, unechoed. Output keeps
// its processing, since the console still writes plain line ends then.
void EnableTtyRawMode(TerminalState& s) {
    if (tcgetattr(s.tty, &s.ttyOriginal) != 0) return;
    termios raw = s.ttyOriginal;
    // Input: no Break signal, no CR to NL mapping, no parity check, no
    // stripping of the eighth bit, no XON/XOFF flow control (Ctrl+S and
    // Ctrl+Q are keys like any other).
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    // Eight-bit characters.
    raw.c_cflag |= CS8;
    // Local: no echo (a terminal's answers must not appear on the screen), no
    // canonical lines (answers end in no line end), no Ctrl+V literal-next,
    // no signals from Ctrl+C or Ctrl+Z (the key wait turns Ctrl+C into the
    // Break).
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read returns as soon as one byte is there, without a timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(s.tty, TCSADRAIN, &raw) == 0) s.ttyRaw = true;
}

// Whether the descriptor is the same terminal as standard input.
bool IsStandardInput(int fd) {
    struct stat input {}, other {};
    return fstat(STDIN_FILENO, &input) == 0 && fstat(fd, &other) == 0 && S_ISCHR(input.st_mode) &&
           input.st_rdev == other.st_rdev;
}

void WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::string ToCp866(iconv_t cd, std::string_view utf8) {
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // A character CP866 lacks becomes "?"; skip the rest of its bytes.
        *outPtr++ = '?';
        --outLeft;
        ++in;
        --inLeft;
        while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
            ++in;
            --inLeft;
        }
    }
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

void Start() {
    TerminalState& s = State();
    std::setlocale(LC_CTYPE, "");
    const std::string codeset = nl_langinfo(CODESET);
    if (codeset == "CP866" || codeset == "IBM866") s.toCp866 = iconv_open("CP866", "UTF-8");
    s.inputIsTerminal = isatty(STDIN_FILENO) == 1;
    s.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    if (s.inputIsTerminal) EnableRawMode(s);
}

void Restore() {
    TerminalState& s = State();
    if (s.ttyRaw) {
        s.ttyRaw = false;
        tcsetattr(s.tty, TCSADRAIN, &s.ttyOriginal);
    }
    if (!s.raw) return;
    s.raw = false;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &s.original);
}

int OpenControllingTerminal() {
    TerminalState& s = State();
    if (s.tty >= 0) return s.tty;
    s.tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s.tty < 0) return -1;
    if (!(s.raw && IsStandardInput(s.tty))) EnableTtyRawMode(s);
    return s.tty;
}

void CloseControllingTerminal() {
    TerminalState& s = State();
    if (s.tty < 0) return;
    if (s.ttyRaw) {
        s.ttyRaw = false;
        tcsetattr(s.tty, TCSADRAIN, &s.ttyOriginal);
    }
    ::close(s.tty);
    s.tty = -1;
    s.unread.clear();
}

bool KeysAreTyped() { return State().inputIsTerminal || State().tty >= 0; }

void Unread(std::string_view bytes) { State().unread.insert(0, bytes); }

bool InputIsTerminal() { return State().inputIsTerminal; }
bool OutputIsTerminal() { return State().outputIsTerminal; }
std::string_view LineEnd() { return State().raw ? "\r\n" : "\n"; }
bool UsesCp866() { return State().toCp866 != reinterpret_cast<iconv_t>(-1); }

void Write(std::string_view utf8) {
    TerminalState& s = State();
    if (UsesCp866()) {
        s.pending += ToCp866(s.toCp866, utf8);
    } else {
        s.pending.append(utf8);
    }
}

void Flush() {
    TerminalState& s = State();
    WriteAll(s.pending.data(), s.pending.size());
    s.pending.clear();
}

int ReadByte(int timeoutMs) {
    TerminalState& s = State();
    if (!s.unread.empty()) {
        const unsigned char byte = static_cast<unsigned char>(s.unread.front());
        s.unread.erase(0, 1);
        return byte;
    }
    const int keys = s.tty >= 0 ? s.tty : STDIN_FILENO;
    for (;;) {
        if (timeoutMs >= 0) {
            pollfd fd{keys, POLLIN, 0};
            const int ready = poll(&fd, 1, timeoutMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return kTimeout;
        }
        unsigned char byte = 0;
        const ssize_t got = ::read(keys, &byte, 1);
        if (got == 1) return byte;
        if (got < 0 && errno == EINTR) continue;
        return kEnd;
    }
}

}  // namespace screen::terminal
