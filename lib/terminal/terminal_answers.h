// What a terminal answers to the graphics queries of the terminal image
// driver: the kitty graphics query and the primary device attributes (see
// escape_sequences.h), asked through the controlling terminal and read byte
// by byte from it, with the keys typed meanwhile kept apart; and the end of
// a device attributes reply found in bytes that arrive late.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

// How long the answers to the graphics queries may take: a terminal that
// stays silent costs this once, at start-up.
constexpr int kAnswerTimeoutMs = 400;
// How long after the queries went out answers that come late (a slow link)
// are still awaited, to be read and dropped, before the controlling
// terminal is closed or the terminal given back.
constexpr int kLateAnswerPatienceMs = 1000;

struct TerminalAnswers {
    bool graphicsAnswered = false;  // an answer to the graphics query came
    bool kittyGraphics = false;     // ... and it was "OK"
    bool attributesAnswered = false;
    bool sixel = false;  // attribute 4 among the device attributes
    std::string typed;   // every other byte, in order: typed keys
};

// Reads the answers out of the bytes that arrive: "ESC _ G ... ESC \" (the
// graphics answer) and "ESC [ ? ... c" (the device attributes). Any other
// byte, other escape sequences (a cursor key) included, goes to typed.
class AnswerScanner {
public:
    void Feed(unsigned char byte);
    // No more bytes will come: a sequence still open was typed.
    void Finish();
    const TerminalAnswers& Answers() const { return answers_; }

private:
    enum class State { text, escape, control, applicationCommand, applicationEscape };
    void EndControlSequence();
    void EndApplicationCommand();

    State state_ = State::text;
    std::string sequence_;  // the open escape sequence, from its Esc
    TerminalAnswers answers_;
};

// The end of a device attributes reply, "ESC [ ? parameters c", found in
// bytes fed one at a time, with no memory but its state: for the answers
// read late, which a signal handler may read too.
class AttributesReplyEnd {
public:
    // Whether the byte ends a device attributes reply.
    bool Feed(unsigned char byte);

private:
    enum class State : unsigned char { text, escape, control, parameters };
    State state_ = State::text;
};

// The terminal multiplexer the program runs in, by TMUX, STY and TERM.
enum class Multiplexer { none, tmux, screen };
Multiplexer DetectMultiplexer();

// Sends the graphics queries to the open controlling terminal (the kitty
// graphics query, through tmux's pass-through inside tmux, then the device
// attributes request) and reads the answers for at most kAnswerTimeoutMs.
// Terminals answer in order, so the device attributes reply ends the wait;
// inside tmux, which answers that one itself, the graphics answer is awaited
// too. A device attributes reply that has not come by then is left to the
// reading of late answers (ExpectAttributesReply in terminal.h).
TerminalAnswers AskGraphicsSupport(Multiplexer multiplexer);

// The sequence as the terminal must receive it from inside the multiplexer:
// through tmux's pass-through inside tmux, else as it is.
std::string Outward(Multiplexer multiplexer, std::string_view sequence);

}  // namespace terminal
