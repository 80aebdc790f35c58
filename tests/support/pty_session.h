// A program run on a pseudo-terminal that plays the user's terminal: keys
// typed at it, a window size, standard input or output optionally a pipe, and
// a terminal that may answer what the program asks it. Also a small screen
// model that turns what the program wrote into the rows a terminal shows.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct PtyScene {
    std::string program = "console_probe";  // in build/bin
    std::vector<std::string> args;
    unsigned short rows = 24;
    unsigned short columns = 80;
    // The terminal echoes control keys as "^C" and the like (ECHOCTL), as
    // most shells leave it; off in the plain cooked mode of the tests.
    bool echoControl = false;
    // Standard input a pipe carrying pipedInput instead of the terminal; the
    // pipe ends after it unless keepInputOpen.
    bool inputPiped = false;
    std::string pipedInput;
    bool keepInputOpen = false;
    // Standard output: the terminal, a pipe the session reads, or a pipe
    // whose reader has gone (as in "program | head -1" once head has ended).
    enum class Output { terminal, pipe, brokenPipe };
    Output output = Output::terminal;
    // Standard error into the pipe PipedOutput reads instead of the
    // terminal (as "2> log" sends it to a file), standard output left as
    // output says.
    bool errorPiped = false;
    // NAME=value settings added to the environment of a plain xterm (no
    // display, no multiplexer).
    std::vector<std::string> environment;
    // The program runs as a job in the background of its terminal that may
    // not read it (SIGTTIN ignored, as in a job whose shell has gone): each
    // read of the terminal fails with EIO.
    bool background = false;
    // The program runs as a job of a shell with job control: in a process
    // group of its own, in the foreground. When the job stops, the "shell"
    // writes "[stopped: raw]" or "[stopped: cooked]" (the mode the job left
    // the terminal in) and gives the terminal its cooked mode, as a shell
    // does; Kill(SIGCONT) is then its fg. Otherwise the program leads its
    // session, an orphaned process group the kernel does not stop.
    bool jobControl = false;
    // Called with everything the program wrote on the terminal so far, after
    // each read; the bytes it returns are sent back, as a terminal answers,
    // answerDelay later (a terminal over a slow link).
    std::function<std::string(const std::string& screen)> answer;
    std::chrono::milliseconds answerDelay{0};
    // The terminal stays open after the program, as the shell that started
    // it holds it: what the program left unread there is the shell's next
    // input (LeftForTheShell).
    bool shellHoldsTerminal = false;
};

class PtySession {
public:
    explicit PtySession(PtyScene scene);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Sends the bytes as typed keys.
    void Send(std::string_view keys);
    // Sends the keys, then reads for a moment while the program takes them.
    void Type(std::string_view keys, std::chrono::milliseconds pause = std::chrono::milliseconds(60));
    // Reads until the condition holds on the screen; false when the program
    // ended first or a long patience ran out (it guards against hangs only).
    bool PlayUntil(const std::function<bool(const std::string&)>& done);
    // Reads until the text has appeared on the screen, or on the output pipe.
    bool PlayUntilShown(std::string_view text);
    // Reads until the program ends; its exit code (128 + signal for a
    // signal), or -1 when the patience ran out.
    int Finish();
    bool Ended();
    // Changes the window size, as a user resizing the terminal window does.
    void Resize(unsigned short rows, unsigned short columns);
    // Sends the program the signal, as kill does (a job: its process group).
    void Kill(int signal);
    // Whether the terminal is in raw mode (the program's line editor in
    // charge), read until it is or the program ended.
    bool AwaitRaw();
    // Whether the terminal's mode is the cooked mode it had before the
    // program was started.
    bool TerminalRestored() const;

    const std::string& Screen() const { return screen_; }
    const std::string& PipedOutput() const { return piped_; }
    // Once the program has ended (and every delayed answer is sent): the
    // bytes waiting in the terminal's input, which the shell would read
    // next. Only with shellHoldsTerminal; a note saying so while the
    // program still runs.
    std::string LeftForTheShell();

private:
    [[noreturn]] void Child(int slave, int input, int output);
    void Read(int timeoutMs);
    void AwaitRawMode();
    void SendDueAnswers();

    struct DelayedAnswer {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };

    PtyScene scene_;
    int master_ = -1;
    int shellSlave_ = -1;  // the terminal as the shell holds it
    int pipeOutput_ = -1;
    int inputOpen_ = -1;  // the input pipe while it is kept open
    pid_t pid_ = -1;
    bool exited_ = false;
    bool keysSent_ = false;
    int status_ = 0;
    termios before_{};
    std::string screen_;
    std::string piped_;
    std::vector<DelayedAnswer> delayed_;
};

// The rows a terminal of the given size shows after the bytes, each without
// its trailing blanks: printable UTF-8 (a CJK or Hangul character takes two
// columns), CR, LF, BS, a row filled to its end wrapping at the next
// character, and the cursor movements and erasures (CSI A, B, C, D, G, H, J,
// K); other sequences are skipped.
std::vector<std::string> ScreenRows(std::string_view bytes, int rows, int columns);

// The words of a text (its runs of bytes between blanks and line ends): a
// message broken between words into rows has the words it had in one line,
// and one a terminal wrapped within a word has not.
std::vector<std::string> WordsOf(std::string_view text);
std::vector<std::string> WordsOf(const std::vector<std::string>& rows);

}  // namespace testing_support
