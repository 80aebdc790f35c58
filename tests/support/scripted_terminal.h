// Terminals a test scripts, for the line editor and the console in-process:
// keys that arrive in bursts (a person's pauses between them, or a paste's
// moments), a width, a kind, job control; standard output, the echo and
// standard error kept as text. Also piped input, for the console's other way.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace testing_support {

// Bytes that arrive together, after a pause of afterMs (-1: a person's pause,
// longer than any wait for the rest of a key; 0: at once, the rest of a
// paste or keys typed ahead). The terminal may be resized to the given width
// before they do, or the program stopped and continued, the shell writing
// its words on the job meanwhile.
struct Burst {
    std::string bytes;
    int columns = 0;  // the new width, or 0: unchanged
    int afterMs = -1;
    bool stoppedBefore = false;
};

// What a shell writes on its terminal while a job is stopped and continued.
inline constexpr std::string_view kShellWords = "\r\n[1]+  Stopped\r\n$ fg\r\nprobe\r\n";

// A keyboard that delivers the bursts in order. A read with a time limit
// reaches the next burst only when it waits at least its pause; a read
// without one always does; after the last comes the ending. Ctrl+Z stops
// the program where the shell has job control.
class ScriptedKeyboard : public virtual console::KeyboardTerminal {
public:
    ScriptedKeyboard(std::vector<Burst> bursts, int columns) : bursts_(std::move(bursts)), columns_(columns) {}

    int ReadByte(int timeoutMs) override;
    void Echo(std::string_view bytes) override { echo += bytes; }
    int Columns() override { return columns_; }
    void Suspend() override;
    bool IsDumb() override { return dumb; }
    bool UsesCp866() override { return cp866; }

    // Drops the rest of the burst being read and the bursts that come at
    // once after it; a burst after a pause is typed after the drop.
    void DropTypedAhead();

    std::string echo;
    bool dumb = false;
    bool cp866 = false;
    bool jobControl = true;
    int suspended = 0;
    int ending = -2;  // terminal::kEnd

private:
    int Resume();

    std::vector<Burst> bursts_;
    int current_ = -1;  // the burst being read
    std::size_t at_ = 0;
    bool resumed_ = false;
    int columns_;
};

// The console's terminal: the keys typed as bursts, or piped input. The echo
// shares standard output unless echoElsewhere, and a terminal's line end is
// written as CR LF, as output processing does; the locale is UTF-8 (or
// CP866 with cp866: text then passes as it is).
class ScriptedConsole : public ScriptedKeyboard, public console::ConsoleTerminal {
public:
    // Keys typed at a terminal.
    ScriptedConsole(std::vector<Burst> keys, int columns) : ScriptedKeyboard(std::move(keys), columns), typed_(true) {}
    // Standard input a pipe that carries the bytes; standard output a
    // terminal only with outputIsTerminal.
    static ScriptedConsole Piped(std::string input, int columns = 80) {
        return ScriptedConsole(Pipe{}, std::move(input), columns);
    }

    void Echo(std::string_view bytes) override;
    bool LinesAreTyped() override { return typed_; }
    bool OutputIsTerminal() override { return typed_ ? !echoElsewhere : outputIsTerminal; }
    bool ErrorShownAtTerminal() override { return errorShownAtTerminal; }
    bool EchoSharesOutput() override { return typed_ && !echoElsewhere; }
    void Write(std::string_view utf8) override;
    void Flush() override {}
    void WriteError(std::string_view bytes) override { errors += bytes; }
    std::ptrdiff_t ReadInput(char* buffer, std::size_t size) override;
    void DiscardTypedAhead() override {
        ++discarded;
        DropTypedAhead();
    }
    std::string InLocale(std::string_view utf8) override { return std::string(utf8); }
    bool KeysCanBeAwaited() override { return typed_; }
    void Break() override;

    // What the screen shows, row by row (the screen model's rows).
    std::vector<std::string> Rows(int rows = 24);
    // Whether the screen (standard output, or the echo beside it) holds the
    // text, a line end read as a blank: a message broken between words at
    // the terminal's width is found whole.
    bool Said(std::string_view text) const;

    bool echoElsewhere = false;  // standard output redirected, the echo on the terminal
    bool outputIsTerminal = false;
    bool errorShownAtTerminal = false;
    std::string output;  // standard output (with the echo when it shares it)
    std::string errors;  // standard error
    int discarded = 0;

private:
    struct Pipe {};
    ScriptedConsole(Pipe, std::string input, int columns)
        : ScriptedKeyboard({}, columns), typed_(false), input_(std::move(input)) {}

    bool typed_;
    std::string input_;
    std::size_t inputAt_ = 0;
};

// A dialogue run in-process on the terminal: the console started on it (as
// the program "probe"), the dialogue called, its record taken, and the
// console put back on the process's terminal.
struct DialogueRun {
    std::vector<base::DialogueAnswer> transcript;
};
template <typename Dialogue>
DialogueRun RunDialogue(ScriptedConsole& terminal, Dialogue dialogue, int realRangeError = 205) {
    console::StartConsole(terminal, {"probe", realRangeError});
    dialogue();
    DialogueRun run{console::DialogueTranscript()};
    console::StartConsole({"probe", realRangeError});
    return run;
}

}  // namespace testing_support

namespace base {
// How a test's failure shows an answer: the question, then its values.
void PrintTo(const DialogueAnswer& answer, std::ostream* out);
}  // namespace base

namespace testing_support {

// The answers as the test writes them: question, then its values.
std::vector<base::DialogueAnswer> Answers(std::vector<std::pair<std::string, std::vector<std::string>>> answers);

}  // namespace testing_support
