// What a terminal answers to the graphics queries of the terminal image
// driver: the kitty graphics query and the primary device attributes, read
// byte by byte from the terminal, with the keys typed meanwhile kept apart.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// The query the driver sends: a kitty graphics query of a 1 x 1 RGB image
// (id 31, direct data), which a kitty terminal answers "OK", and the primary
// device attributes request, which every terminal of this kind answers and
// which therefore marks the end of the answers.
inline constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kAttributesRequest = "\x1b[c";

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

// The sequence as tmux passes it to the terminal outside:
// "ESC P tmux; ... ESC \" with every Esc of the sequence doubled.
std::string TmuxPassThrough(std::string_view sequence);

}  // namespace screen
