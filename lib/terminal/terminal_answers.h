// What a terminal answers to the graphics queries of the terminal image
// driver: the kitty graphics query and the primary device attributes (see
// escape_sequences.h), read byte by byte from the terminal, with the keys
// typed meanwhile kept apart.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

struct TerminalAnswers {
    bool graphicsAnswered = false;  // an answer to the graphics query came
    bool kittyGraphics = false;     // ... and it was "OK"
    bool attributesAnswered = false;
    bool sixel = false;             // attribute 4 among the device attributes
    std::string typed;              // every other byte, in order: typed keys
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

// The terminal multiplexer the program runs in, by TMUX, STY and TERM.
enum class Multiplexer { none, tmux, screen };
Multiplexer DetectMultiplexer();

}  // namespace terminal
